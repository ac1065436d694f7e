#include "controls/control_ops.h"

#include "controls/control.h"
#include "platform/events/input_state.h"
#include "platform/memory/memory.h"

namespace {

void OpNothing(ControlRecord*) {}
void OpMouse(ControlRecord*, uint16_t, int16_t, int16_t) {}
void OpPoint(ControlRecord*, int16_t, int16_t) {}
void OpChild(ControlRecord*, ControlRecord*) {}
void OpChildSize(ControlRecord*, ControlRecord*, int16_t, int16_t) {}
void OpNotify(ControlRecord*, uint16_t) {}
void OpScroll(ControlRecord*, uint16_t, uint16_t) {}
HostWindow* OpNoHandle(ControlRecord*) { return nullptr; }

// The kit's classes register here in this order as they are built: BusyIndicator, ProgressBar, PushButton,
// CheckBox, RadioButton, UpDownArrows, Slider, ColorPicker, PopupMenu, ListBox, ScrollingList, ItemLabel,
// CaptionBox, EditField, ScrollBar, PictureButton, ToggleButton, BitmapControl, StackBox, Panel.
using ClassInitFn = void (*)();
constexpr ClassInitFn kKitClasses[] = {nullptr};

}  // namespace

void ControlOpSetStyle(ControlRecord* c, DrawStyle* style) {
  c->style = style;
  ControlInvalidate(c);
}

void ControlOpResize(ControlRecord* c, int16_t width, int16_t height) {
  ControlInvalidate(c);
  c->width = width ? width : 16;
  c->height = height ? height : 16;
  ControlInvalidate(c);
}

void ControlOpMove(ControlRecord* c, int16_t x, int16_t y) {
  ControlInvalidate(c);
  c->x = x;
  c->y = y;
  ControlInvalidate(c);
}

void ControlOpInvalidate(ControlRecord* c) { ControlInvalidate(c); }

void ControlOpKeyDown(ControlRecord*, KeyRecord* key, int16_t x, int16_t y) { WindowRouteKeyDown(false, key, x, y); }
void ControlOpKeyUp(ControlRecord*, KeyRecord* key, int16_t x, int16_t y) { WindowRouteKeyUp(false, key, x, y); }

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
  ops->childResize = OpChildSize;
  ops->childMove = OpChildSize;
  return ops;
}

ControlOps* ControlOpsNew() {
  ControlOps* ops = ControlBaseOps();
  ops->nativeNotify = OpNotify;
  ops->nativeScroll = OpScroll;
  ops->nativeHandle = OpNoHandle;
  return ops;
}

void ControlRegisterClasses() {
  for (ClassInitFn init : kKitClasses)
    if (init) init();
}

void ControlSetDefaultLooks() {}
