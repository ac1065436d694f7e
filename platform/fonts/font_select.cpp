/*
 * Tracks which font spec the current context has selected, using the port's slot and one
 * remembered context. FontSelect counts the new spec, makes sure it has a font, selects it, and
 * only then lets go of the previous one. The native-control pair uses the same selection count
 * without touching a context.
 */
#include "platform/fonts/font_select.h"

#include "host/raster/dc.h"
#include "platform/graphics/draw_context.h"
#include "platform/fonts/font_spec.h"

namespace {

HostDc* gKeptDc;  // the context whose own font the slot keeps

void DropSelected(PortFontSlot* slot) {
  if (slot->selected) slot->selected->selectCount--;
  slot->selected = nullptr;
}

void ForgetInitial(PortFontSlot* slot) {
  slot->initialKept = false;
  slot->initialFont = nullptr;
  gKeptDc = nullptr;
}

void Deselect(PortFontSlot* slot, HostDc* dc) {
  if (!slot->initialKept) return;
  // The saved font belongs to gKeptDc alone; with another context current, it is just forgotten.
  if (dc && dc == gKeptDc) HostDcSelectFont(dc, slot->initialFont);
  ForgetInitial(slot);
  DropSelected(slot);
}

}  // namespace

void FontSelect(FontSpec* spec) {
  PortFontSlot* slot = PortFontState();
  HostDc* dc = PortCurrentDc();
  if (!spec) {
    Deselect(slot, dc);
    return;
  }
  if (!dc) return;
  // A context left without deselecting (a metafile keeps its fonts) no longer holds the slot's fonts.
  if (slot->initialKept && dc != gKeptDc) {
    ForgetInitial(slot);
    DropSelected(slot);
  }
  spec->selectCount++;
  FontSpecRealize(spec);
  if (!spec->font) {
    spec->selectCount--;
    return;
  }
  HostFont* previous = HostDcSelectFont(dc, spec->font);
  if (!slot->initialKept) {
    slot->initialFont = previous;
    slot->initialKept = true;
    gKeptDc = dc;
  }
  // Released only now, so the old font could not be trimmed while still in the context. Selecting
  // the same spec again takes its count from 1 to 2 and back to 1.
  DropSelected(slot);
  slot->selected = spec;
}

HostFont* FontSpecHoldForNative(FontSpec* spec) {
  if (!spec) return nullptr;
  spec->selectCount++;
  FontSpecRealize(spec);
  if (!spec->font) spec->selectCount--;
  return spec->font;
}

void FontSpecReleaseForNative(FontSpec* spec) {
  if (spec && spec->selectCount > 0) spec->selectCount--;
}
