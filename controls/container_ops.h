// The class operations that the panel and the stack box share: both keep their ContainerCore at the head of
// their class data, route the mouse and keys to their children through it, hit only where a child is, and
// hide, show and dispose their children with themselves.
#pragma once

#include "controls/container_core.h"
#include "controls/control_record.h"

inline ContainerCore* ContainerCoreOf(ControlRecord* c) { return static_cast<ContainerCore*>(c->classData); }

// HitTest, MouseDown, MouseMove, MouseUp, MouseLeave, KeyDown (a key no hovered child takes goes to the
// window), Hide and Show.
void ContainerOpsInstall(ControlOps* ops);
// A 1-pixel frame round the bounds in the standard style when framed, then the children that need redraw.
void ContainerDrawFramed(ControlRecord* c, bool framed);
// Disposes the children, then frees the class data.
void ContainerDisposeWithChildren(ControlRecord* c);
// The inner rectangle: the bounds, 2 pixels in on every side when framed.
void ContainerSetInnerFramed(ControlRecord* c, bool framed);
ControlRecord* ContainerChild(ControlRecord* c, uint32_t index);
uint32_t ContainerChildCount(ControlRecord* c);
