// STAND-IN until the kit's dialog-building functions, pop-ups, slider and colour picker land: the builders the
// equation boxes and the relation window call, with their names and arguments, over the classes already built.
// A pop-up is a push button showing its current text whose click picks the next item; the slider is a drawn
// track without dragging; the colour picker a swatch whose click picks the next basic colour.
#pragma once
#include <cstdint>

#include "controls/check_box.h"
#include "controls/control_record.h"
#include "controls/edit_field.h"
#include "platform/graphics/draw_style.h"

constexpr int16_t FontSizeCount = 11;
extern const int16_t FontSizes[FontSizeCount];

using PopupChangeFn = void (*)(ControlRecord* ctl, int16_t index);
using NumberPopupChangeFn = void (*)(ControlRecord* ctl, uint32_t n);
using ColorChangeFn = void (*)(ControlRecord* ctl, ColorStyle style);
using SliderGroupChangeFn = void (*)(void* owner, int16_t value);
using ButtonClickFn = void (*)(ControlRecord* ctl);

ControlRecord* CtlAddRow(ControlRecord* parent, uint16_t crossAlign);
ControlRecord* CtlAddColumn(ControlRecord* parent, uint16_t crossAlign);
ControlRecord* CtlAddCheckBox(ControlRecord* parent, const char* title, bool checked, ToggleChangeFn onChange,
                              void* data);
ControlRecord* CtlAddEditField(ControlRecord* parent, const char* text, EditFocusFn onFocus, EditDoneFn onDone,
                               EditResizeFn onResize, void* data);
ControlRecord* CtlAddLabel(ControlRecord* parent, const char* text);
void ItemLabelSetTextFit(ControlRecord* label, const char* text);
const char* ItemLabelText(ControlRecord* label);

// Row [label, pop-up]; returns the row.
ControlRecord* CtlAddLabelledPopup(ControlRecord* parent, const char* label, int16_t count, const char* const* strings,
                                   int16_t current, PopupChangeFn onChange, void* data);
void LabelledPopupSetCurrent(ControlRecord* row, int16_t index);
// A pop-up of the font sizes in a row with its label; returns the pop-up.
ControlRecord* CtlAddSizePopup(ControlRecord* parent, bool longList, int16_t size, bool labelFirst, const char* label,
                               NumberPopupChangeFn onChange, void* data);
void NumberPopupSetValue(ControlRecord* ctl, uint32_t n);
uint32_t NumberPopupValue(ControlRecord* ctl);

// Row [picker, label].
ControlRecord* CtlAddColorChooser(ControlRecord* parent, bool colourMode, const char* label, ColorChangeFn onChange,
                                  void* data);
void ColorChooserSetStyle(ControlRecord* row, ColorStyle style);
void ColorChooserGetStyle(ControlRecord* row, ColorStyle* out);
void ColorChooserSetColorMode(ControlRecord* row, bool colourMode);
ControlRecord* LabelledFirstChild(ControlRecord* row);
void LabelledSetText(ControlRecord* row, const char* text);

// Column [slider, number pop-up of the presets].
ControlRecord* CtlAddSliderGroup(ControlRecord* parent, int16_t min, int16_t value, int16_t max, int16_t presetCount,
                                 const int16_t* presets, SliderGroupChangeFn onChange, void* owner);
void SliderGroupSetValue(ControlRecord* group, int16_t value);
void SliderGroupResize(ControlRecord* group, int16_t w, int16_t h);

// A picture button showing the equation text typeset at 12 points.
ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    ButtonClickFn onClick, void* data);

void BusyCursorBegin();
void BusyCursorEnd();
