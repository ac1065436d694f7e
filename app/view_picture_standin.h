// Stand-in for the view operations the picture save calls that the views do not have yet: the picture
// element's rectangle, drawing the picture into the current port, and the view's picture FileSpec. The view
// window's own module replaces this one; the names are the view's.
#pragma once
#include "platform/graphics/rect16.h"

struct FileSpec;
struct ViewWindow;

Rect16 ViewPictureElementRect(const ViewWindow* view);  // {0, 0, height, width} of the picture
void ViewDrawPictureInto(ViewWindow* view, Rect16 rect);
void ViewSetPictureFile(ViewWindow* view, FileSpec* spec);  // takes spec; the old one freed
FileSpec* ViewPictureFile(const ViewWindow* view);
void ViewPictureFileRelease(const void* view);  // the view goes: its FileSpec is freed
