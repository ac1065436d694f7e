// Pictures of the lists, pop-ups, sliders, colour pickers, axes diagrams and the progress window on the headless
// screen, compared pixel for pixel with small reference images in pixels/ (fake fonts: every glyph a box, the
// same on every machine). Set CURVIX_UPDATE_REFERENCES=1 to write the images again from the current drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/axes_diagram.h"
#include "controls/stack_box.h"
#include "controls/color_picker.h"
#include "controls/icon_grid.h"
#include "controls/list_box.h"
#include "controls/picture_cache.h"
#include "controls/popup_menu.h"
#include "controls/progress_window.h"
#include "controls/slider.h"
#include "host/kernel/clock.h"
#include "host/raster/device.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/surface.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "host/window/window.h"
#include "kit_fixture.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_style.h"

namespace {

std::string ReferencePath(const std::string& name) {
  return std::string(CURVIX_TEST_DATA_DIR) + "/controls/pixels/" + name + ".ppm";
}

// The screen inside r (screen pixels), as a new surface.
HostSurface* Capture(HostRect r) {
  HostDisplayFlush();
  const HostSurface* screen = HostScreen()->surface;
  HostSurface* out = HostSurfaceNew(r.right - r.left, r.bottom - r.top, screen->format);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) HostSurfaceSetPixel(out, x - r.left, y - r.top, HostSurfaceGetPixel(screen, x, y));
  return out;
}

void ExpectPicture(const std::string& name, HostRect r) {
  SCOPED_TRACE(name);
  HostSurface* now = Capture(r);
  const std::string path = ReferencePath(name);
  if (std::getenv("CURVIX_UPDATE_REFERENCES")) {
    ASSERT_TRUE(HostSurfaceWriteFile(now, path.c_str()));
    HostSurfaceFree(now);
    return;
  }
  HostSurface* want = HostSurfaceReadFile(path.c_str());
  if (!want || want->width != now->width || want->height != now->height) {
    ADD_FAILURE() << (want ? "reference of another size: " : "missing reference ") << path;
    HostSurfaceWriteFile(now, (path + ".actual.ppm").c_str());
    if (want) HostSurfaceFree(want);
    HostSurfaceFree(now);
    return;
  }
  int32_t differ = 0, firstX = -1, firstY = -1;
  for (int32_t y = 0; y < now->height; ++y)
    for (int32_t x = 0; x < now->width; ++x)
      if (HostSurfaceGetPixel(want, x, y) != HostSurfaceGetPixel(now, x, y) && differ++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
  if (differ) HostSurfaceWriteFile(now, (path + ".actual.ppm").c_str());
  HostSurfaceFree(want);
  HostSurfaceFree(now);
}

class KitListPixels : public KitTest {
 protected:
  // A rectangle of the test window's content, in screen pixels.
  HostRect Area(int16_t x, int16_t y, int16_t w, int16_t h) const {
    HostPoint p{x, y};
    HostClientToScreen(window_->window, &p);
    return HostRect{p.x, p.y, p.x + w, p.y + h};
  }
  static HostRect WindowArea(WindowRecord* w, int32_t margin) {
    HostRect r{};
    HostGetWindowRect(w->window, &r);
    return HostRect{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
  }
  static std::vector<ItemWord> Texts(const std::vector<const char*>& texts) {
    std::vector<ItemWord> out;
    for (const char* t : texts) out.push_back(ItemText(t));
    return out;
  }
};

TEST_F(KitListPixels, PopupMenuAndItsOpenList) {
  ControlRecord* c = ControlCreate(PopupMenu, window_, 20, 20);
  std::vector<ItemWord> items = Texts({"One", "Two", nullptr, "Three"});
  PopupMenuSetItems(c, 4, items.data());
  PopupMenuSetCurrent(c, 1);
  ControlSizeToFit(c);
  ControlShow(c);
  ControlRecord* off = ControlCreate(PopupMenu, window_, 20, 60);
  PopupMenuSetItems(off, 4, items.data());
  ControlSizeToFit(off);
  ControlDisable(off);
  ControlShow(off);
  Settle();
  ExpectPicture("popup_closed", Area(10, 10, 80, 80));
  Press(30, 26);
  MoveTo(30, 44);  // over "Three"
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  Settle();
  ExpectPicture("popup_open", WindowArea(list->window, 2));
  Release(30, 44);
}

TEST_F(KitListPixels, ScrollingOpenList) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("Item " + std::to_string(i));
  std::vector<ItemWord> items;
  for (const std::string& n : names) items.push_back(ItemText(n.c_str()));
  ControlRecord* c = ControlCreate(PopupMenu, window_, 20, 20);
  PopupMenuSetItems(c, 60, items.data());
  PopupMenuSetCurrent(c, 3);
  ControlSizeToFit(c);
  ControlShow(c);
  Settle();
  Press(30, 26);
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->scrolling);
  Settle();
  HostRect r = WindowArea(list->window, 1);
  r.bottom = r.top + 90;  // the top arrow zone and the first rows
  ExpectPicture("popup_scrolling_top", r);
  HostRect b = WindowArea(list->window, 1);
  b.top = b.bottom - 40;
  ExpectPicture("popup_scrolling_bottom", b);
  Release(5, 5);
}

TEST_F(KitListPixels, ListBoxWithASelection) {
  ControlRecord* c = ControlCreate(ListBox, window_, 20, 20);
  std::vector<ItemWord> items = Texts({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"});
  ListBoxSetItems(c, 5, items.data());
  ControlResize(c, 70, 60);
  ListBoxSetItemAlign(c, 1);
  ListBoxSelectItem(c, 1);
  ControlShow(c);
  Settle();
  ExpectPicture("list_box", Area(15, 15, 80, 70));
}

TEST_F(KitListPixels, SlidersFlatAnd3D) {
  ControlRecord* flat = ControlCreate(Slider, window_, 20, 20);
  static_cast<SliderData*>(flat->classData)->look3D = 0;
  SliderSetMax(flat, 4);
  SliderSetValue(flat, 1);
  ControlSizeToFit(flat);
  ControlShow(flat);
  ControlRecord* deep = ControlCreate(Slider, window_, 50, 20);
  SliderSetValue(deep, 2);
  ControlSizeToFit(deep);
  ControlShow(deep);
  Settle();
  ExpectPicture("sliders", Area(15, 15, 65, 75));
}

TEST_F(KitListPixels, ColourSwatchAndGrid) {
  ControlRecord* c = ControlCreate(ColorPicker, window_, 120, 120);
  ControlSizeToFit(c);
  ColorPickerSetColor(c, Color16{0xffff, 0, 0});
  ControlShow(c);
  ControlRecord* pattern = ControlCreate(ColorPicker, window_, 140, 120);
  ControlSizeToFit(pattern);
  ColorPickerSetColorMode(pattern, false);
  ColorPickerSetStyle(pattern, ColorStyle{Color16{0, 0, 0}, 20, {0, 0}});
  ControlShow(pattern);
  Settle();
  ExpectPicture("colour_swatches", Area(115, 115, 45, 25));
  Press(125, 125);
  WindowRecord* grid = ColorPickerOpenGrid(c);
  ASSERT_NE(grid, nullptr);
  MoveTo(125 + 16, 125);  // hover the next cell: the ring takes its colour
  Settle();
  ExpectPicture("colour_grid", WindowArea(grid, 1));
  Release(5, 5);
}

TEST_F(KitListPixels, AxesAndPolarDiagrams) {
  ControlRecord* box = ControlCreate(StackBox, window_, 10, 10);
  ControlRecord* a = CtlAddAxesDiagram(box);
  ControlRecord* p = CtlAddPolarDiagram(box);
  ControlSizeToFit(box);
  ControlShow(box);
  Settle();
  ExpectPicture("axes_diagrams", Area(10, 10, static_cast<int16_t>(box->width), static_cast<int16_t>(box->height)));
  (void)a;
  (void)p;
}

TEST_F(KitListPixels, IconCellsFlatAnd3D) {
  ControlRecord* box = ControlCreate(StackBox, window_, 10, 10);
  StackBoxSetLayout(box, true, StackAlignStart);
  ControlRecord* flat = CtlAddIconCell(box, 128, nullptr, nullptr);
  ToggleButtonSet3D(flat, false);
  ControlRecord* on = CtlAddIconCell(box, 129, nullptr, nullptr);
  ToggleButtonSetState(on, true);
  CtlAddIconCell(box, 999, nullptr, nullptr);  // no such image: a blank cell
  ControlSizeToFit(box);
  ControlShow(box);
  Settle();
  ExpectPicture("icon_cells", Area(10, 10, static_cast<int16_t>(box->width), static_cast<int16_t>(box->height)));
}

// A test icon of odd size: its mask ('#') has single pixels at the bitmap's corners (the halo is cut there),
// a ring whose hole is wide enough to keep background in its middle, a small ring whose one-pixel hole the
// halo fills, and dots one pixel apart whose halos join.
constexpr const char* kIconMask[] = {
    "#.................#",
    "...................",
    "...#######.........",
    "...#.....#....###..",
    "...#.....#....#.#..",
    "...#.....#....###..",
    "...#.....#.........",
    "...#######.........",
    "...................",
    ".......#.#.#.......",
    "...................",
    "...................",
    "#................##",
};
constexpr int16_t kIconW = 19, kIconH = 13;
constexpr HostColor kIconLeft = HostRgb(0xff, 0, 0), kIconRight = HostRgb(0, 0, 0xff);
constexpr HostColor kOutsideMask = HostRgb(0xff, 0, 0xff);  // the image outside its mask: must never show

bool InMask(int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < kIconW && y < kIconH && kIconMask[y][x] == '#';
}
bool InHalo(int32_t x, int32_t y) {
  for (int32_t i = -1; i <= 1; ++i)
    for (int32_t j = -1; j <= 1; ++j)
      if (InMask(x + i, y + j)) return true;
  return false;
}
HostColor IconColour(int32_t x, int32_t y) {
  if (!InMask(x, y)) return kOutsideMask;
  return x < kIconW / 2 ? kIconLeft : kIconRight;
}

// The icon's colour picture and its mask, put into the icon caches under id as if loaded from resources; the
// halo is left for the cell to grow from the mask.
void CacheTestIcon(uint32_t id) {
  InitIconCaches();
  BitmapPort* image = BmpNew(kIconW, kIconH, true);
  BitmapPort* mask = BmpNewMono(kIconW, kIconH);
  HostSurface* is = HostBitmapSurface(image->bitmap);
  HostSurface* ms = HostBitmapSurface(mask->bitmap);
  for (int16_t y = 0; y < kIconH; ++y)
    for (int16_t x = 0; x < kIconW; ++x) {
      HostSurfaceSetPixel(is, x, y, IconColour(x, y));
      HostSurfaceSetPixel(ms, x, y, InMask(x, y) ? HostBlack : HostWhite);
    }
  PictureCacheAdd(IconImageCache, id, image);
  PictureCacheAdd(IconMaskCache, id, mask);
}

HostColor ScreenColour(Color16 c) {
  return HostRgb(static_cast<uint8_t>(c.red >> 8), static_cast<uint8_t>(c.green >> 8),
                 static_cast<uint8_t>(c.blue >> 8));
}

// The 3-D face of an icon cell, off and on: the halo (the mask grown by one pixel, cut at the bitmap's edge)
// in the face colour, then the picture through its mask, centred; everywhere else the cell is as a blank
// cell of the same state draws it. Checked pixel by pixel against that rule and against a reference image.
TEST_F(KitListPixels, IconCell3DFaceThroughMaskAndHalo) {
  constexpr uint32_t kId = 700;  // no image resource of this id
  CacheTestIcon(kId);
  ControlRecord* box = ControlCreate(StackBox, window_, 10, 10);
  StackBoxSetLayout(box, true, StackAlignStart);
  ControlRecord* cells[2][2];  // [on][masked]
  for (int on = 0; on < 2; ++on)
    for (int masked = 0; masked < 2; ++masked) {
      ControlRecord* c = CtlAddIconCell(box, masked ? static_cast<int16_t>(kId) : 999, nullptr, nullptr);
      ToggleButtonSet3D(c, true);
      ToggleButtonSetState(c, on != 0);
      cells[on][masked] = c;
    }
  ControlSizeToFit(box);
  ControlShow(box);
  Settle();
  const HostColor face = ScreenColour(ColorUiFace);
  for (int on = 0; on < 2; ++on) {
    SCOPED_TRACE(on ? "on" : "off");
    auto capture = [&](ControlRecord* c) {
      Rect16 b;
      ControlBounds(c, &b);
      return Capture(Area(b.left, b.top, static_cast<int16_t>(b.right - b.left), static_cast<int16_t>(b.bottom - b.top)));
    };
    HostSurface* got = capture(cells[on][1]);
    HostSurface* blank = capture(cells[on][0]);
    ASSERT_EQ(got->width, blank->width);
    const int32_t ox = (got->width - kIconW) / 2, oy = (got->height - kIconH) / 2;
    int32_t differ = 0, faceShown = 0, firstX = -1, firstY = -1;
    for (int32_t y = 0; y < got->height; ++y)
      for (int32_t x = 0; x < got->width; ++x) {
        const int32_t ix = x - ox, iy = y - oy;
        HostColor want = HostSurfaceGetPixel(blank, x, y);
        if (InMask(ix, iy)) {
          want = IconColour(ix, iy);
        } else if (ix >= 0 && iy >= 0 && ix < kIconW && iy < kIconH && InHalo(ix, iy)) {
          faceShown += want != face;  // the halo shows against this face
          want = face;
        }
        if (HostSurfaceGetPixel(got, x, y) != want && differ++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
    if (on) EXPECT_GT(faceShown, 0) << "the on face hides the halo: the check proves nothing";
    HostSurfaceFree(got);
    HostSurfaceFree(blank);
  }
  ExpectPicture("icon_cell_halo", Area(10, 10, static_cast<int16_t>(box->width), static_cast<int16_t>(box->height)));
}

TEST_F(KitListPixels, ProgressWindow) {
  ProgressBegin("Smoothly blending layers", 200);
  HostClockAdvance(3000);
  ProgressStep(50);
  HostClockAdvance(1000);
  ProgressStep(30);
  ProgressWindow* w = ProgressCurrent();
  ASSERT_NE(w->window, nullptr);
  ExpectPicture("progress_window", WindowArea(w->window, 1));
  ProgressEnd();
}

}  // namespace
