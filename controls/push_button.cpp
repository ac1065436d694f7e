/*
 * Wraps a native button as a control: the operations pass size, position, visibility and enabling
 * on to the native window held in the link. The data also keeps its own copy of the label, from
 * which Resize works out a natural size. The action is reached in two ways, through Notify when
 * the native button reports something and through PushButtonPress when code triggers it; only the
 * second checks the enabled flag.
 */
#include "controls/push_button.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/text_block.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "platform/windows/native_window.h"

ControlOps* PushButton = nullptr;

namespace {

PushButtonData* Data(ControlRecord* c) { return static_cast<PushButtonData*>(c->classData); }
HostWindow* Native(ControlRecord* c) { return Data(c)->link.native; }

void Create(ControlRecord* c) {
  auto* d = static_cast<PushButtonData*>(MemAlloc(sizeof(PushButtonData)));
  *d = PushButtonData{};
  // An empty label is allocated at once, so measuring, replacing and disposing need no null case.
  d->label = StrDuplicate("");
  // The data is attached before the native window is made, so a handler reached from then on can
  // find it.
  c->classData = d;
  NativeCreate(c, &d->link, "button", NativeWsChild);
  NativeSubclassWith(&d->link, NativeSubclassProc);
}

void Dispose(ControlRecord* c) {
  PushButtonData* d = Data(c);
  NativeReleaseFont(&d->link);
  // The native window goes while the data still exists, because the link is part of that data.
  NativeDestroy(c, &d->link);
  StrFree(d->label);
  MemFree(d);
  c->classData = nullptr;
}

void SetStyle(ControlRecord* c, DrawStyle* style) { NativeSetStyle(c, &Data(c)->link, style, false); }

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  if (w == 0 || h == 0) {
    // The control's port is selected before the label is measured in it. Only a dimension given as
    // 0 is replaced: a label measuring 41 by 16 gives 60 by 25.
    ControlSelectPort(c);
    int16_t widest = 0, height = 0;
    TextMeasureLines(Data(c)->label, &widest, &height, nullptr);
    if (w == 0) w = static_cast<int16_t>(widest + 19);
    if (h == 0) h = static_cast<int16_t>(height + 9);
  }
  NativeResize(c, Native(c), w, h);
}

void Move(ControlRecord* c, int16_t x, int16_t y) { NativeMove(c, Native(c), x, y); }
void Show(ControlRecord* c) { NativeShow(Native(c)); }
void Hide(ControlRecord* c) { NativeHide(Native(c)); }
void Enable(ControlRecord* c) { NativeEnable(Native(c)); }
void Disable(ControlRecord* c) { NativeDisable(Native(c)); }
HostWindow* Handle(ControlRecord* c) { return Native(c); }
NativeWindowProc Previous(ControlRecord* c) { return Data(c)->link.previousProc; }

// Any notification of the native button runs the action.
void Notify(ControlRecord* c, uint16_t) {
  if (PushButtonActionFn action = Data(c)->action) action(c);
}

}  // namespace

void PushButtonInitClass() {
  ControlOpsOnce(&PushButton);
  PushButton->create = Create;
  PushButton->dispose = Dispose;
  PushButton->setStyle = SetStyle;
  PushButton->resize = Resize;
  PushButton->move = Move;
  PushButton->enable = Enable;
  PushButton->disable = Disable;
  PushButton->show = Show;
  PushButton->hide = Hide;
  PushButton->nativeHandle = Handle;
  PushButton->nativeProc = Previous;
  PushButton->nativeNotify = Notify;
}

void PushButtonSetText(ControlRecord* c, const char* text) {
  PushButtonData* d = Data(c);
  StrFree(d->label);
  d->label = StrDuplicate(text ? text : "");
  // The button keeps its size; a caller who wants it to fit the new label resizes it with 0 by 0.
  NativeWindowSetText(d->link.native, d->label);
}

void PushButtonSetDefault(ControlRecord* c, bool isDefault) {
  PushButtonData* d = Data(c);
  d->isDefault = isDefault ? 1 : 0;
  // The flag alone does not alter the native button, which has to be told its style by message.
  NativeSend(d->link.native, NativeBmSetStyle, isDefault ? NativeBsDefPushButton : NativeBsPushButton, 1);
}

void PushButtonSetAction(ControlRecord* c, PushButtonActionFn action) { Data(c)->action = action; }

void PushButtonPress(ControlRecord* c) {
  if ((c->flags & ControlEnabled) && Data(c)->action) Data(c)->action(c);
}
