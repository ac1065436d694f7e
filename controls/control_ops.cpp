/*
 * Builds the class tables and supplies the default behaviour behind them. A table is made with the
 * base operations filled in, then the native ones, and a class's init function overwrites what it
 * needs; the generic code in control.cpp then calls through the entries without testing them for
 * null. Start-up registers the classes before anything can be created from their tables, and the
 * default looks are set by a separate call.
 */
#include "controls/control_ops.h"

#include "controls/alert.h"
#include "controls/bitmap_control.h"
#include "controls/busy_indicator.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/color_picker.h"
#include "controls/control.h"
#include "controls/edit_field.h"
#include "controls/kit_caches.h"
#include "controls/item_label.h"
#include "controls/kit_look.h"
#include "controls/list_box.h"
#include "controls/panel.h"
#include "controls/password_field.h"
#include "controls/picture_button.h"
#include "controls/popup_menu.h"
#include "controls/progress_bar.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/scrolling_list.h"
#include "controls/slider.h"
#include "controls/stack_box.h"
#include "controls/toggle_button.h"
#include "controls/up_down_arrows.h"
#include "platform/events/input_state.h"
#include "platform/memory/memory.h"

namespace {

// These empty bodies fill the slots a class leaves alone, so callers can call them
// unconditionally.
void OpNothing(ControlRecord*) {}
void OpMouse(ControlRecord*, uint16_t, int16_t, int16_t) {}
void OpPoint(ControlRecord*, int16_t, int16_t) {}
void OpChild(ControlRecord*, ControlRecord*) {}
void OpChildSize(ControlRecord*, ControlRecord*, int16_t, int16_t) {}
void OpNotify(ControlRecord*, uint16_t) {}
void OpScroll(ControlRecord*, uint16_t, uint16_t) {}
HostWindow* OpNoHandle(ControlRecord*) { return nullptr; }

// The kit's classes in their fixed order.
using ClassInitFn = void (*)();
constexpr ClassInitFn kKitClasses[] = {
    BusyIndicatorInitClass, ProgressBarInitClass, PushButtonInitClass, CheckBoxInitClass, RadioButtonInitClass,
    UpDownArrowsInitClass,  SliderInitClass,      ColorPickerInitClass, PopupMenuInitClass, ListBoxInitClass,
    ScrollingListInitClass, ItemLabelInitClass,   CaptionBoxInitClass, EditFieldInitClass, ScrollBarInitClass,
    PictureButtonInitClass, ToggleButtonInitClass, BitmapControlInitClass, StackBoxInitClass, PanelInitClass};

}  // namespace

void ControlOpSetStyle(ControlRecord* c, DrawStyle* style) {
  c->style = style;
  ControlInvalidate(c);
}

// Invalidates both the old and the new area, so what the control uncovers is redrawn too. Each
// zero is replaced on its own: 0 x 40 becomes 16 x 40.
void ControlOpResize(ControlRecord* c, int16_t width, int16_t height) {
  ControlInvalidate(c);
  c->width = width ? width : 16;
  c->height = height ? height : 16;
  ControlInvalidate(c);
}

// The first call marks the place being left, the second the new one; without the first the old
// image would remain.
void ControlOpMove(ControlRecord* c, int16_t x, int16_t y) {
  ControlInvalidate(c);
  c->x = x;
  c->y = y;
  ControlInvalidate(c);
}

void ControlOpInvalidate(ControlRecord* c) { ControlInvalidate(c); }

// A key the class does not handle goes back to the window's routing; the control itself is not
// passed along.
void ControlOpKeyDown(ControlRecord*, KeyRecord* key, int16_t x, int16_t y) { WindowRouteKeyDown(false, key, x, y); }
void ControlOpKeyUp(ControlRecord*, KeyRecord* key, int16_t x, int16_t y) { WindowRouteKeyUp(false, key, x, y); }

// The four native operations stay null here; ControlOpsNew fills three of them.
ControlOps* ControlBaseOps() {
  auto* ops = static_cast<ControlOps*>(MemAlloc(sizeof(ControlOps)));
  *ops = ControlOps{};
  ops->create = OpNothing;
  ops->dispose = OpNothing;
  ops->setStyle = ControlOpSetStyle;
  ops->hitTest = ControlHitBounds;
  ops->draw = OpNothing;
  ops->mouseEnter = OpNothing;
  ops->mouseLeave = OpNothing;
  ops->mouseDown = OpMouse;
  ops->mouseMove = OpPoint;
  ops->mouseUp = OpMouse;
  ops->keyDown = ControlOpKeyDown;
  ops->keyUp = ControlOpKeyUp;
  ops->resize = ControlOpResize;
  ops->move = ControlOpMove;
  ops->hide = OpNothing;
  ops->show = OpNothing;
  ops->enable = OpNothing;
  ops->disable = OpNothing;
  ops->childAdded = OpChild;
  ops->childRemoved = OpChild;
  // With these defaults a container ignores its children's requests: ControlResize and ControlMove
  // on a child change nothing until the class overrides them. A move has the same signature as a
  // resize, so one empty body serves both.
  ops->childResize = OpChildSize;
  ops->childMove = OpChildSize;
  return ops;
}

// The nativeProc entry is still null after this, so it must be tested before it is called.
ControlOps* ControlOpsNew() {
  ControlOps* ops = ControlBaseOps();
  ops->nativeNotify = OpNotify;
  ops->nativeScroll = OpScroll;
  ops->nativeHandle = OpNoHandle;
  return ops;
}

// Keeping one table means the cls pointers of existing controls stay valid when an init function
// runs again.
ControlOps* ControlOpsOnce(ControlOps** table) {
  if (!*table) *table = ControlOpsNew();
  return *table;
}

void ControlRegisterClasses() {
  for (ClassInitFn init : kKitClasses)
    if (init) init();
  PasswordFieldInitClass();
  KitPictureCachesStart();
  // The layers below show their alerts through hooks the kit fills.
  AlertInstallHooks();
}

void ControlSetDefaultLooks() {
  // A local, so its address is good only while these calls run.
  const KitLook look{1};
  PictureButtonSetDefaultLook(&look);
  ToggleButtonSetDefaultLook(&look);
  UpDownArrowsSetDefaultLook(&look);
  SliderSetDefaultLook(&look);
}
