/*
 * Builds one window of controls at fixed positions and hands it back shown. Small helpers create a
 * button or a box, set its text and state, and pass it through a last step that fits its size and
 * shows it; controls with a size chosen here are resized and shown directly. Content is set before
 * the fit, so that the fit can take it into account. The window comes to the front last, and
 * closing it ends the main loop, which is the caller's to run.
 */
#include "tools/kit_demo/kit_gallery.h"

#include <initializer_list>

#include "controls/bitmap_control.h"
#include "controls/busy_indicator.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/edit_field.h"
#include "controls/panel.h"
#include "controls/picture_button.h"
#include "controls/progress_bar.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/stack_box.h"
#include "controls/toggle_button.h"
#include "controls/up_down_arrows.h"
#include "controls/window_helpers.h"
#include "platform/events/event_step.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

namespace {

// Call this after the text, picture or state is set: the fit is made once here and not repeated
// later. It returns the same control, so that a creation can be wrapped in it.
ControlRecord* Shown(ControlRecord* c) {
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

// A filled diamond as the drawn buttons' face.
void Face(ControlRecord*, int32_t, Rect16 r, bool) {
  // The right and bottom edges are exclusive, hence the - 1 on those corners: a rectangle from 0,
  // 0 to 11, 11 gives the points (5,0), (10,5), (5,10) and (0,5).
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  const Point16 p[4] = {{cx, r.top}, {static_cast<int16_t>(r.right - 1), cy}, {cx, static_cast<int16_t>(r.bottom - 1)}, {r.left, cy}};
  DrawPolygonFill(4, p);
}

ControlRecord* Button(WindowRecord* w, int16_t x, int16_t y, const char* text, bool isDefault, bool enabled) {
  ControlRecord* b = ControlCreate(PushButton, w, x, y);
  PushButtonSetText(b, text);
  PushButtonSetDefault(b, isDefault);
  if (!enabled) ControlDisable(b);
  return Shown(b);
}

ControlRecord* Box(ControlOps* ops, WindowRecord* w, int16_t x, int16_t y, const char* text, uint8_t value, bool enabled) {
  ControlRecord* c = ControlCreate(ops, w, x, y);
  // The class also picks the setters, and whatever is not CheckBox is treated as a radio button,
  // so ops must be one of these two.
  if (ops == CheckBox) {
    CheckBoxSetText(c, text);
    CheckBoxSetValue(c, value, false);
  } else {
    RadioButtonSetText(c, text);
    RadioButtonSetValue(c, value, false);
  }
  if (!enabled) ControlDisable(c);
  return Shown(c);
}

}  // namespace

WindowRecord* KitGalleryShow() {
  WindowRecord* w = WindowCreateAt(nullptr, "Control kit", 0, 20, 380, 520, 330);
  // The captureless lambda first becomes a WindowNotifyFn and is then cast to the general handler
  // type that WindowSetHandler takes.
  WindowSetHandler(w, WindowSlotClosing, reinterpret_cast<WindowHandlerFn>(static_cast<WindowNotifyFn>(
                                            [](WindowRecord*) { EventQuitMainLoop(); })));
  Button(w, 10, 10, "OK", true, true);
  Button(w, 60, 10, "Cancel", false, true);
  Button(w, 130, 10, "Two\nlines", false, true);
  Button(w, 190, 10, "Disabled", false, false);

  ControlRecord* edit = ControlCreate(EditField, w, 10, 60);
  EditFieldSetText(edit, "Edit field");
  ControlResize(edit, 150, 0);
  ControlShow(edit);
  ControlRecord* lines = ControlCreate(EditField, w, 170, 60);
  // The mode is set before the text, which holds a line break, and the size is fixed so that the
  // long first paragraph has a width of 130 to wrap at.
  EditFieldSetMultiline(lines, true);
  EditFieldSetText(lines, "A multi-line field wraps its paragraphs at its width.\nSecond line");
  ControlResize(lines, 130, 70);
  ControlShow(lines);

  Box(CheckBox, w, 10, 100, "Check box on", 1, true);
  Box(CheckBox, w, 10, 122, "Check box off", 0, true);
  Box(CheckBox, w, 10, 144, "Disabled", 1, false);
  Box(RadioButton, w, 10, 170, "Radio on", 1, true);
  Box(RadioButton, w, 10, 192, "Radio off", 0, true);

  // Only the size tells the two scroll bars apart in direction: 130 by 16 lies flat, 16 by 120
  // stands upright. The maximum is set before the position, so 3 and 7 fall in a range that
  // already reaches 10.
  ControlRecord* h = ControlCreate(ScrollBar, w, 170, 140);
  ControlResize(h, 130, 16);
  ScrollBarSetMax(h, 10);
  ScrollBarSetPos(h, 3);
  ControlShow(h);
  ControlRecord* v = ControlCreate(ScrollBar, w, 310, 60);
  ControlResize(v, 16, 120);
  ScrollBarSetMax(v, 10);
  ScrollBarSetPos(v, 7);
  ControlShow(v);

  ControlRecord* progress = ControlCreate(ProgressBar, w, 170, 170);
  ControlResize(progress, 130, 9);
  ProgressBarSetValue(progress, 40);
  ControlShow(progress);
  ControlRecord* busy = Shown(ControlCreate(BusyIndicator, w, 170, 190));
  // Stepped by hand, so that a picture written without running the main loop shows the indicator
  // after some movement.
  for (int i = 0; i < 6; ++i) BusyIndicatorStep(busy);
  ControlRecord* busy2 = ControlCreate(BusyIndicator, w, 210, 185);
  // This one keeps the size given here, so it is shown directly; Shown would fit it again.
  ControlResize(busy2, 20, 20);
  BusyIndicatorSetStyle(busy2, 2);
  ControlShow(busy2);

  Shown(ControlCreate(UpDownArrows, w, 340, 60));
  ControlRecord* picture = ControlCreate(PictureButton, w, 370, 60);
  // Face ignores the value and the flag it is passed, so the picture buttons and toggles share one
  // diamond and differ only by what the controls themselves draw.
  PictureButtonSetContent(picture, Face, nullptr, 0);
  Shown(picture);
  ControlRecord* emphasis = ControlCreate(PictureButton, w, 400, 60);
  PictureButtonSetContent(emphasis, Face, nullptr, 0);
  PictureButtonSetEmphasis(emphasis, true);
  Shown(emphasis);
  ControlRecord* off = ControlCreate(ToggleButton, w, 370, 100);
  ToggleButtonSetContent(off, Face, nullptr, 0);
  Shown(off);
  ControlRecord* on = ControlCreate(ToggleButton, w, 400, 100);
  ToggleButtonSetContent(on, Face, nullptr, 0);
  ToggleButtonSetState(on, true);
  Shown(on);

  for (int i = 0; i < 3; ++i) {
    // The icons stand 40 apart, at x 340, 380 and 420, with images 128, 129 and 130.
    ControlRecord* icon = ControlCreate(BitmapControl, w, static_cast<int16_t>(340 + 40 * i), 150);
    BitmapControlSetImage(icon, static_cast<uint16_t>(128 + i));
    Shown(icon);
  }

  ControlRecord* caption = ControlCreate(CaptionBox, w, 10, 225);
  CaptionBoxSetText(caption, "A framed caption box chooses a size for its words.");
  Shown(caption);

  ControlRecord* row = ControlCreate(StackBox, w, 250, 230);
  for (const char* label : {"Stack", "box", "row"}) {
    // The buttons all start at 0, 0 in the row and leave their placing to it. The row itself is
    // fitted after the loop, when it has children to measure.
    ControlRecord* b = ControlCreateInAt(PushButton, row, 0, 0);
    PushButtonSetText(b, label);
    Shown(b);
  }
  Shown(row);
  ControlRecord* panel = ControlCreate(Panel, w, 250, 270);
  // 4, 4 counts from the panel's corner, not the window's. The panel is fitted after its check box
  // for the same reason as the row.
  ControlRecord* inPanel = ControlCreateInAt(CheckBox, panel, 4, 4);
  CheckBoxSetText(inPanel, "In a panel");
  Shown(inPanel);
  Shown(panel);

  WindowShowFront(w);
  return w;
}
