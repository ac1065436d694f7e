// Controls of the Preferences window bound to fields of the preferences record. A change stores the new value
// in the field, runs the control's after-change hook (if any) and then the effects step of the panel the
// control belongs to. Each binding lives with its control and is freed when the control goes.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct ControlRecord;

using PrefHookFn = void (*)(ControlRecord* c);

// A check box bound to a byte field (0 or 1).
ControlRecord* PrefAddCheck(ControlRecord* parent, const char* label, uint8_t* field, uint16_t panel,
                            PrefHookFn hook = nullptr);
// A labelled pop-up (null names are separators) bound to a 16-bit unsigned or signed field holding the item
// index; returns the pop-up (its row is the parent).
ControlRecord* PrefAddPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* names,
                            uint16_t* field, uint16_t panel, PrefHookFn hook = nullptr);
ControlRecord* PrefAddSignedPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* names,
                                  int16_t* field, uint16_t panel, PrefHookFn hook = nullptr);
// The pop-ups of the value tables: the 7 intervals, the 12 tick delay choices, the first `count` memory sizes,
// the 11 size choices (the separator included) and the first 7 (monitor dependent) of them.
ControlRecord* PrefAddIntervalPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel);
ControlRecord* PrefAddTickDelayPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel);
ControlRecord* PrefAddMemoryPopup(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel,
                                  int16_t count);
ControlRecord* PrefAddSizeChoicePopup(ControlRecord* parent, const char* label, int16_t* field, uint16_t panel,
                                      bool monitorOnly);
// A font size pop-up with arrows bound to a 16-bit unsigned field, kept within low .. high.
ControlRecord* PrefAddSizeArrows(ControlRecord* parent, const char* label, uint16_t* field, uint16_t panel,
                                 int32_t low, int32_t high);
// A colour picker with its label bound to a Color16; a pair of pickers bound to two.
ControlRecord* PrefAddColour(ControlRecord* parent, const char* label, Color16* field, uint16_t panel);
ControlRecord* PrefAddColourPair(ControlRecord* parent, const char* label, Color16* first, Color16* second,
                                 uint16_t panel);
