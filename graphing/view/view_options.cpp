/*
 * Runs a modal window that edits a CreateViewState in place. ViewOptionsDialog builds the size
 * list from the state's geometry, takes its current entry and then adds the controls, whose
 * callbacks write straight into the state. Size choices, the first one included, go through
 * ViewOptionsChooseSize, which keeps the geometry and the popup's text in step. Create and Cancel
 * hand the state to CreateViewCreate or CreateViewCancel, and Return and Escape press those same
 * buttons.
 */
#include "graphing/view/view_options.h"

#include <algorithm>

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "controls/window_helpers.h"
#include "graphing/view/create_view_dialog.h"
#include "platform/events/key_events.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint16_t kTitle = 380, kCreateText = 381, kCancelText = 382, kColourText = 383, kSizeFormat = 384;
constexpr uint16_t kSizeLabel = 385, kStartActiveText = 386;
constexpr uint16_t kSizesText = 1827;
constexpr int16_t kDefaultSizes[2] = {210, 125};
constexpr uint32_t kDialogFlags = WindowFlagModal | WindowFlagEraseWhite;

CreateViewState* StateOf(ControlRecord* c) { return static_cast<CreateViewState*>(c->userData); }

// The string is newly allocated, and the caller must release it with StrFree.
char* SizeText(const ViewGeometry& g) {
  return FormatNewString(StringListGet(kSizeFormat), static_cast<int32_t>(g.pictureWidth),
                         static_cast<int32_t>(g.pictureHeight));
}

void StartActiveChanged(ControlRecord* box, uint8_t value) { StateOf(box)->startActive = value ? 1 : 0; }
void ColourViewChanged(ControlRecord* box, uint8_t value) { StateOf(box)->geometry.colourView = value ? 1 : 0; }

// A chosen text selects its entry; the arrows step one entry, without wrapping.
void SizeStepped(ControlRecord* popup, const char* text, int16_t delta) {
  CreateViewState* state = StateOf(popup);
  int32_t index = state->sizes.current;
  if (delta == 0) {
    for (uint16_t i = 0; i < state->sizes.count; ++i) {
      char* entry = SizeText(state->sizes.entries[i]);
      const bool same = text && StrEqual(entry, text);
      StrFree(entry);
      if (same) index = i;
    }
  } else {
    index += delta;
  }
  ViewOptionsChooseSize(state, index);
}

void CreatePressed(ControlRecord* button) { CreateViewCreate(StateOf(button)); }
void CancelPressed(ControlRecord* button) { CreateViewCancel(StateOf(button)); }

void KeyDown(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  auto* state = static_cast<CreateViewState*>(w->userData);
  if (!state) return;
  // Sent through the button, so the key and a click take the same path.
  if (key->ch == KeyCodeReturn) PushButtonPress(state->create);
  else if (key->ch == KeyCodeEscape) PushButtonPress(state->cancel);
}

}  // namespace

// An empty list leaves the geometry as it was. Otherwise the index is clamped: with 5 entries, 7
// becomes 4 and -1 becomes 0.
void ViewOptionsChooseSize(CreateViewState* state, int32_t index) {
  if (state->sizes.count == 0) return;
  index = std::clamp<int32_t>(index, 0, state->sizes.count - 1);
  state->sizes.current = static_cast<uint16_t>(index);
  // Taking the entry overwrites the whole geometry, so the user's colour choice is set aside first
  // and put back after.
  const uint8_t colour = state->geometry.colourView;
  state->geometry = state->sizes.entries[index];
  state->geometry.colourView = colour;
  // ViewOptionsDialog chooses a size before it makes the popup, so there may be no text to update
  // yet.
  if (!state->sizePopup) return;
  char* text = SizeText(state->geometry);
  TextPopupSetText(state->sizePopup, text);
  StrFree(text);
}

void ViewOptionsDialog(CreateViewState* state) {
  int16_t sizes[2];
  DialogSizesFromText(StringListGet(kSizesText), kDefaultSizes, 2, sizes);
  state->optionsMode = 1;
  ViewSizeListBuild(&state->sizes, &state->geometry);
  ViewOptionsChooseSize(state, state->sizes.current);

  WindowRecord* w = WindowCreate(nullptr, StringListGet(kTitle), kDialogFlags);
  WindowSetSize(w, sizes[0], sizes[1]);
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(KeyDown)));
  ControlRecord* column = ControlCreate(StackBox, w, 0, 0);
  StackBoxSetFramed(column, false);
  StackBoxSetLayout(column, false, StackAlignCentre);
  CreateViewAttach(state, w, column);
  CtlAddCheckBox(column, StringListGet(kStartActiveText), state->startActive != 0, StartActiveChanged, state);
  // On a one-bit screen the colour choice is not offered.
  if (PortPixelDepth() > 1) {
    ControlRecord* colour =
        CtlAddCheckBox(column, StringListGet(kColourText), state->geometry.colourView != 0, ColourViewChanged, state);
    // Decided once, from the geometry the window opens with: a view that starts without colour
    // cannot be given it here, while clearing the box later leaves it enabled.
    ControlSetEnabled(colour, state->geometry.colourView != 0);
  }
  const uint16_t n = state->sizes.count;
  // One slot more than needed, so an empty list still asks for a block of non-zero size.
  auto* texts = static_cast<char**>(MemAlloc(static_cast<int32_t>((n + 1) * sizeof(char*))));
  for (uint16_t i = 0; i < n; ++i) texts[i] = SizeText(state->sizes.entries[i]);
  state->sizePopup = CtlAddSteppedPopup(column, StringListGet(kSizeLabel), static_cast<int16_t>(n), texts,
                                        n ? texts[state->sizes.current] : "", SizeStepped, state);
  for (uint16_t i = 0; i < n; ++i) StrFree(texts[i]);
  MemFree(texts);
  ControlRecord* row = CtlAddRow(column, StackAlignCentre);
  StackBoxSetSpacing(row, 8);
  state->cancel = CtlAddPushButton(row, StringListGet(kCancelText), false, CancelPressed, state);
  state->create = CtlAddPushButton(row, StringListGet(kCreateText), true, CreatePressed, state);
  ControlSizeToFit(row);
  ControlSizeToFit(column);
  // Centres the column in the window and never places it at a negative position: in a width of
  // 210, a column of 150 starts at 30 and one of 230 at 0.
  ControlMove(column, static_cast<int16_t>(std::max(0, (sizes[0] - column->width) / 2)),
              static_cast<int16_t>(std::max(0, (sizes[1] - column->height) / 2)));
  ControlShow(column);
  WindowCenter(w);
  WindowShow(w);
}
