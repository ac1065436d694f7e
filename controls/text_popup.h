// Pop-ups of texts and numbers. A text pop-up shows any text: a preset is shown in the list of presets, any
// other text as item 0 of [text, separator, presets]; picking an item reports its text. Number pop-ups list
// formatted values and report the number the chosen text starts with; size pop-ups list font sizes and may
// step with arrows (never below 6). The font pop-up lists the installed faces, sorted once for the run.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

using TextPopupChangeFn = void (*)(ControlRecord* c, const char* text);
using NumberPopupChangeFn = void (*)(ControlRecord* c, uint32_t n);
using SteppedPopupFn = void (*)(ControlRecord* popup, const char* text, int16_t delta);

struct TextPopupData {
  int16_t presetCount;
  int16_t shownCount;
  char** presets;
  char** shown;  // shown[0] the custom text, shown[1] null (a separator), then the presets
  int16_t index;
  uint8_t isPreset;
  TextPopupChangeFn onChange;
};

extern const int16_t FontSizes[11];
extern const int16_t FontSizesLong[17];

ControlRecord* CtlAddTextPopup(ControlRecord* parent, int16_t count, const char* const* strings, const char* text,
                               TextPopupChangeFn onChange, void* data);
ControlRecord* CtlAddTextPopupPlain(ControlRecord* parent, int16_t count, const char* const* strings,
                                    const char* text, TextPopupChangeFn onChange, void* data);
void TextPopupSetText(ControlRecord* c, const char* text);
void TextPopupSetTextNotify(ControlRecord* c, const char* text, bool notify);
void TextPopupChoose(ControlRecord* c, int16_t index);
void TextPopupSetChoices(ControlRecord* c, int16_t count, const char* const* strings, const char* text);
const char* TextPopupText(ControlRecord* c);
int16_t TextPopupPresetIndex(ControlRecord* c);
TextPopupData* TextPopupDataOf(ControlRecord* c);
void TextPopupItemChosen(ControlRecord* c, int16_t index);

ControlRecord* CtlAddNumberPopup(ControlRecord* parent, int16_t count, const int32_t* values, int32_t current,
                                 NumberPopupChangeFn onChange, void* data);
void NumberPopupSetValueNotify(ControlRecord* c, uint32_t n, bool notify);
void NumberPopupSetValue(ControlRecord* c, uint32_t n);
uint32_t NumberPopupValue(ControlRecord* c);
ControlRecord* CtlAddNumberSizePopup(ControlRecord* parent, bool isLong, int32_t size, NumberPopupChangeFn onChange,
                                     void* data);
ControlRecord* CtlAddSizePopup(ControlRecord* parent, bool isLong, int32_t size, bool labelFirst, const char* label,
                               NumberPopupChangeFn onChange, void* data);
ControlRecord* CtlAddSizePopupArrows(ControlRecord* parent, bool isLong, int32_t size, bool labelFirst,
                                     const char* label, NumberPopupChangeFn onChange, void* data);
void SizePopupStep(ControlRecord* popup, int16_t delta);
ControlRecord* CtlAddSteppedPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* strings,
                                  const char* text, SteppedPopupFn onStep, void* data);
ControlRecord* CtlAddFontPopup(ControlRecord* parent, TextPopupChangeFn onChange, void* data);
void FontPopupSetName(ControlRecord* c, const char* name);
ControlRecord* CtlAddLabelledFontPopup(ControlRecord* parent, const char* label, TextPopupChangeFn onChange, void* data);
