/*
 * Builds the settings panels for text and formula items and applies their controls. The handler of
 * a setting finds its canvas from the control, takes the selected item of its own kind or null for
 * the defaults, calls the item's setter and ends in Changed. That leads to
 * TextFormulaPanelsRefresh, which hides the panel and builds it again from the new values, so
 * handlers read what they need from the control first. Showing a panel registers the canvas as a
 * settings listener and hiding it removes the canvas again.
 */
#include "app/text_formula_panels.h"

#include <initializer_list>

#include "app/formula_item.h"
#include "app/text_item.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/fonts/font_face.h"

namespace {

// The index is the value kept in an item's resolution and passed back to the popup: 2 stands for
// 144 dpi. A changed order would change what existing values mean.
constexpr const char* kResolutions[5] = {"36 dpi", "72 dpi", "144 dpi", "300 dpi", "600 dpi"};

ItemCanvas* CanvasOf(ControlRecord* c) { return CanvasSettingsCanvas(c); }

// The picked item of the kind shown, or null for the defaults.
CanvasItem* Picked(ItemCanvas* canvas, ItemKind* kind) {
  // A selected item of the other kind also gives null, and the setters then change the defaults
  // instead of that item.
  return canvas && canvas->selection && canvas->selection->kind == kind ? canvas->selection : nullptr;
}

void Changed(ItemCanvas* canvas, CanvasItem* item) {
  if (!item) SettingsListenersCall(TextFormulaPanelsRefresh);
  else TextFormulaPanelsRefresh(canvas);
}

// Text handlers.
void TextFace(ControlRecord* c, const char* name) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &TextItemKind);
  // TextItemSetFace ignores a null face, so a name that is not found leaves the face as it was and
  // the rebuilt panel shows it.
  TextItemSetFace(canvas, item, FontFaceFind(name));
  Changed(canvas, item);
}
void TextSize(ControlRecord* c, uint32_t n) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &TextItemKind);
  // Returns before Changed: a size out of range alters neither the values nor the panel.
  if (n < ItemFontSizeMin || n > ItemFontSizeMax) return;
  TextItemSetFontSize(canvas, item, static_cast<uint16_t>(n));
  Changed(canvas, item);
}
// One handler serves the three style boxes; userData holds the box's bit. Turning Italic (1) on
// with Bold (4) set gives 5, and turning Bold off then gives 1.
void TextStyleBit(ControlRecord* c, uint8_t on) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &TextItemKind);
  TextItemData* d = item ? static_cast<TextItemData*>(item->data) : TextItemDefaults();
  auto bit = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(c->userData));
  TextItemSetStyle(canvas, item, static_cast<uint16_t>(on ? d->style | bit : d->style & ~bit));
  Changed(canvas, item);
}
void TextJustify(ControlRecord* c, uint8_t on) {
  // Only the button turned on matters; handling one turned off would set the justification being
  // left.
  if (!on) return;
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &TextItemKind);
  TextItemSetJustification(canvas, item, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(c->userData)));
  Changed(canvas, item);
}
void TextTransparent(ControlRecord* c, uint8_t on) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &TextItemKind);
  TextItemSetTransparent(canvas, item, on != 0);
  Changed(canvas, item);
}
void EditText(ControlRecord* c) {
  ItemCanvas* canvas = CanvasOf(c);
  // The defaults have no text to edit, so without a picked item nothing opens.
  if (CanvasItem* item = Picked(canvas, &TextItemKind))
    TextWindowOpen(canvas, item, static_cast<TextItemData*>(item->data)->text);
}

// Formula handlers.
void FormulaSize(ControlRecord* c, uint32_t n) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &FormulaItemKind);
  if (n < ItemFontSizeMin || n > ItemFontSizeMax) return;
  FormulaItemSetFontSize(canvas, item, static_cast<uint16_t>(n));
  Changed(canvas, item);
}
void FormulaTransparent(ControlRecord* c, uint8_t on) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &FormulaItemKind);
  FormulaItemSetTransparent(canvas, item, on != 0);
  Changed(canvas, item);
}
void FormulaBitmap(ControlRecord* c, uint8_t on) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &FormulaItemKind);
  FormulaItemSetUseBitmap(canvas, item, on != 0);
  Changed(canvas, item);
}
void FormulaResolution(ControlRecord* c, int16_t index) {
  ItemCanvas* canvas = CanvasOf(c);
  CanvasItem* item = Picked(canvas, &FormulaItemKind);
  FormulaItemSetResolution(canvas, item, static_cast<uint16_t>(index));
  Changed(canvas, item);
}
void EditFormula(ControlRecord* c) {
  ItemCanvas* canvas = CanvasOf(c);
  if (CanvasItem* item = Picked(canvas, &FormulaItemKind)) {
    auto* d = static_cast<FormulaItemData*>(item->data);
    FormulaWindowOpen(canvas, item, d->fontSize, d->keyText, nullptr);
  }
}

// The pointer field carries a small number, not an address; the handlers cast it back.
void Tag(ControlRecord* c, uintptr_t value) { c->userData = reinterpret_cast<void*>(value); }

void Register(ItemCanvas* canvas, ControlRecord* panel) {
  // Removing first keeps the canvas from being listed twice when a panel is shown without a hide
  // in between.
  SettingsListenersRemove(TextFormulaPanelsRefresh, canvas);
  SettingsListenersAdd(TextFormulaPanelsRefresh, canvas);
  CanvasShowSettingsPanel(canvas, panel);
}

}  // namespace

void TextItemShowSettings(ItemCanvas* canvas, CanvasItem* item) {
  ControlRecord* parent = canvas->config.panelParent;
  // A canvas without a panel parent gets no panel and is not registered for refreshes.
  if (!parent) return;
  const TextItemData* d = item ? static_cast<TextItemData*>(item->data) : TextItemDefaults();
  ControlRecord* panel = CtlAddRow(parent, StackAlignStart);
  ControlRecord* column = CtlAddColumn(panel, StackAlignStart);
  ControlRecord* font = CtlAddFontPopup(column, TextFace, nullptr);
  FontPopupSetName(font, d->face ? d->face->name : "Times");
  CtlAddSizePopupArrows(column, true, d->fontSize, true, "Font Size", TextSize, nullptr);
  ControlRecord* row = CtlAddRow(column, StackAlignStart);
  struct Style {
    const char* title;
    uint16_t bit;
  };
  for (Style s : {Style{"Bold", 4}, Style{"Italic", 1}, Style{"Outline", 2}})
    Tag(CtlAddCheckBox(row, s.title, (d->style & s.bit) != 0, TextStyleBit, nullptr), s.bit);
  // The tag equals the justification value: 0 left, 1 centre, 2 right.
  uintptr_t index = 0;
  for (const char* title : {"Left", "Center", "Right"}) {
    Tag(CtlAddRadioButton(row, title, d->justification == index, TextJustify, nullptr), index);
    ++index;
  }
  ControlSizeToFit(row);  // boxes keep their size as children come: the nested ones are fitted inside out
  ControlRecord* edit = CtlAddPushButton(column, "Edit Text", false, EditText, nullptr);
  ControlSetEnabled(edit, item != nullptr);
  ControlSizeToFit(column);
  CtlAddCheckBox(panel, "Transparent", d->transparent != 0, TextTransparent, nullptr);
  Register(canvas, panel);
}

void FormulaItemShowSettings(ItemCanvas* canvas, CanvasItem* item) {
  ControlRecord* parent = canvas->config.panelParent;
  if (!parent) return;
  const FormulaItemData* d = item ? static_cast<FormulaItemData*>(item->data) : FormulaItemDefaults();
  ControlRecord* panel = CtlAddColumn(parent, StackAlignStart);
  CtlAddSizePopupArrows(panel, true, d->fontSize, true, "Font Size", FormulaSize, nullptr);
  ControlRecord* edit = CtlAddPushButton(panel, "Edit Formula", false, EditFormula, nullptr);
  ControlSetEnabled(edit, item != nullptr);
  CtlAddCheckBox(panel, "Transparent", d->transparent != 0, FormulaTransparent, nullptr);
  CtlAddCheckBox(panel, "Use bitmap", d->useBitmap != 0, FormulaBitmap, nullptr);
  // The count must match kResolutions, and the stored resolution is the index picked at first.
  CtlAddLabelledPopup(panel, "Res:", 5, kResolutions, static_cast<int16_t>(d->resolution), FormulaResolution, nullptr);
  Register(canvas, panel);
}

void TextFormulaHideSettings(ItemCanvas* canvas) {
  SettingsListenersRemove(TextFormulaPanelsRefresh, canvas);
  CanvasHideSettingsPanel(canvas);
}

void TextFormulaPanelsRefresh(ItemCanvas* canvas) {
  if (!canvas->settingsPanel || !canvas->tool) return;
  // A selection decides the kind before the tool does, so item is null only when nothing is
  // selected and the panel shows the defaults of the tool's kind.
  ItemKind* kind = canvas->selection ? canvas->selection->kind : canvas->tool;
  CanvasItem* item = canvas->selection && canvas->selection->kind == kind ? canvas->selection : nullptr;
  // Other kinds leave before the hide, so their panels stay.
  if (kind != &TextItemKind && kind != &FormulaItemKind) return;
  TextFormulaHideSettings(canvas);
  if (kind == &TextItemKind) TextItemShowSettings(canvas, item);
  else FormulaItemShowSettings(canvas, item);
}
