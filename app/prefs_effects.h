// The effects of the preferences on the rest of the program: one step per panel that hands the panel's part of
// the record to the setters of the lower layers, which never read the record themselves. A step runs after its
// panel is read (start-up, Cancel, Factory Defaults) and after each change in the Preferences window.
#pragma once
#include <cstdint>

struct ByteStream;

void PrefsApplyPanel(uint16_t panel);  // panels 0 to 12; others do nothing
void PrefsApplyAll();                  // every panel, 12 down to 0
// Every panel from 12 down to 0 read from stream (null: factory defaults), each followed by its step, then the
// password record (null: none).
void PrefsReadAndApply(ByteStream* stream);
// Every panel's factory defaults with their steps; the password, the redirect byte and the two Access
// settings are kept.
void PrefsFactoryDefaultsApply();

// Whether an equation face of the record was not installed at the last Equations step (it was replaced by
// the default face); the start-up warning reads it.
bool PrefsFontsMissing();

// The default picture size of viewSize: 32 x viewSize square, or the monitor-dependent size choice.
void PrefsViewSizePixels(int16_t viewSize, int32_t* width, int32_t* height);
// A size choice on this screen.
void PrefsSizeChoicePixels(int16_t choice, int32_t* width, int32_t* height);

// Tests: forget the monitor options last applied, so the next Memory step rebuilds the monitor.
void PrefsEffectsResetForTest();
