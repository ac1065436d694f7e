// Keys every view panel's key tool starts from: an arrow key moves the mouse pointer by one pixel, a letter or
// digit without Alt or Ctrl switches to the panel it names. The tools are installed on the view's pane.
#pragma once

struct ControlRecord;
struct KeyRecord;
struct ViewWindow;

// True when the key was one of them.
bool ViewSharedKeys(ViewWindow* view, const KeyRecord* key);
// The key tool of panels that have no keys of their own.
void ViewSharedKeyTool(ControlRecord* pane, KeyRecord* key);
// The view whose pane this is.
ViewWindow* ViewOfPane(ControlRecord* pane);
