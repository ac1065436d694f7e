// Page-canvas items over a graph on the headless display: a canvas offering the page's tools whose graph is
// the test's graph, helpers to write and read item lists as documents hold them, and a mono port to draw in.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "app/doc_context.h"
#include "app/formula_item.h"
#include "app/item_kinds.h"
#include "app/item_list_doc.h"
#include "app/text_item.h"
#include "app/view_item.h"
#include "app/doc_encoding.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "tests/app/graph_fixture.h"

// Owns everything its helpers make, so a test can return early from a failed ASSERT without
// leaking: the main canvas and its list, the extra canvases and theirs, and the port. A canvas
// that a test builds through MakeCanvas directly is not tracked and has to be destroyed by that
// test.
class PageItemsTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ItemKindInitAll();
    graph_ = AppNewGraph();
    gGraph = graph_;
    // The lambda captures nothing and answers with the static gGraph, so each canvas, whichever
    // helper made it, resolves to the same graph and finds the same views.
    PageCanvasSetGraphOf([](ItemCanvas*) { return gGraph; });
    MakeCanvas(&canvas_, &list_, PageToolOrder, 10);
  }
  void TearDown() override {
    if (port_) {
      // Deselected first, so that the current port never points at a freed bitmap.
      PortSetNone();
      BmpFree(port_);
    }
    for (ItemCanvas* c : extra_) {
      // The list pointer is fetched before CanvasDestroy and freed after it, because the canvas
      // works on a list it was only lent.
      CanvasItemList* l = c->config.items;
      CanvasDestroy(c);
      CanvasItemListFree(l);
      delete c;
    }
    CanvasDestroy(&canvas_);
    CanvasItemListFree(list_);
    PageCanvasSetGraphOf(nullptr);
    TextWindowSetOpenerForTest(nullptr);
    FormulaWindowSetOpenerForTest(nullptr);
    gGraph = nullptr;
    GraphTest::TearDown();
  }

  // The new list is handed back through the second argument and belongs to the caller. The count
  // must not exceed the length of the tools array, which carries no length of its own.
  static void MakeCanvas(ItemCanvas* canvas, CanvasItemList** list, const int16_t* tools, uint16_t count) {
    *list = CanvasItemListNew();
    CanvasConfig config{};
    config.toolCount = count;
    config.paletteColumns = 2;
    config.toolTypes = tools;
    config.items = *list;
    CanvasInit(canvas, &config);
  }
  ItemCanvas* NewPageCanvas() {
    auto* c = new ItemCanvas{};
    CanvasItemList* l;
    MakeCanvas(c, &l, PageToolOrder, 10);
    extra_.push_back(c);
    return c;
  }

  static std::vector<uint8_t> Write(ItemCanvas* canvas) {
    ByteStream* out = ByteStreamNew(64, 64);
    DocumentWriter writer{1, 0, out};
    DocWriteItems(&writer, canvas);
    // Copied out because the stream's buffer goes with ByteStreamFree.
    std::vector<uint8_t> bytes(out->data, out->data + out->length);
    ByteStreamFree(out);
    return bytes;
  }
  static bool Read(ItemCanvas* canvas, const std::vector<uint8_t>& bytes) {
    ByteStream* in = ByteStreamNew(0, 64);
    // An empty vector may have a null data pointer, so nothing is written for it and the reader
    // meets a stream of length 0.
    if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
    DocumentReader reader{in, 0};
    bool ok = DocReadItems(&reader, canvas);
    ByteStreamFree(in);
    return ok;
  }

  // Call it once per test: port_ holds a single port, and only that one is freed in TearDown.
  BitmapPort* MonoPort(int16_t w, int16_t h) {
    port_ = BmpNewMono(w, h);
    PortSetBitmap(port_);
    PortUseStyle(StyleInverse);
    // Filling in the inverse style clears the port to no ink. Rect16 runs top, left, bottom,
    // right, hence h before w.
    DrawRectFill(Rect16{0, 0, h, w});
    PortUseStyle(StyleStandard);
    return port_;
  }
  // Rows of the port holding ink, and columns.
  void InkExtent(int16_t* top, int16_t* bottom, int16_t* left, int16_t* right) const {
    Rect16 b;
    BmpBounds(port_, &b);
    *top = *left = 0x7FFF;
    *bottom = *right = -1;
    // On a port without ink, top and left stay 0x7FFF and bottom and right stay -1, so bottom <
    // top means blank.
    for (int16_t y = 0; y < b.bottom; ++y)
      for (int16_t x = 0; x < b.right; ++x)
        if (BmpTestPixel(port_, x, y)) {
          *top = std::min(*top, y);
          *bottom = std::max(*bottom, y);
          *left = std::min(*left, x);
          *right = std::max(*right, x);
        }
  }
  int32_t InkCount() const {
    Rect16 b;
    BmpBounds(port_, &b);
    int32_t n = 0;
    for (int16_t y = 0; y < b.bottom; ++y)
      for (int16_t x = 0; x < b.right; ++x) n += BmpTestPixel(port_, x, y);
    return n;
  }

  static inline Graph* gGraph = nullptr;
  Graph* graph_ = nullptr;
  ItemCanvas canvas_{};
  CanvasItemList* list_ = nullptr;
  std::vector<ItemCanvas*> extra_;
  BitmapPort* port_ = nullptr;
};

// Big-endian record bytes.
inline void PutU16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}
// The high half goes first: 0xFFFFFFF0 becomes FF FF FF F0.
inline void PutU32(std::vector<uint8_t>* b, uint32_t v) {
  PutU16(b, static_cast<uint16_t>(v >> 16));
  PutU16(b, static_cast<uint16_t>(v));
}
// Records hold left, top, right, bottom, unlike Rect16, which starts with top.
inline void PutRect(std::vector<uint8_t>* b, int16_t l, int16_t t, int16_t r, int16_t bo) {
  for (int16_t v : {l, t, r, bo}) PutU16(b, static_cast<uint16_t>(v));
}
// Writes neither a length nor a terminator. The caller puts the length in front, and may make it a
// false one.
inline void PutText(std::vector<uint8_t>* b, const char* s) {
  for (const char* p = s; *p; ++p) b->push_back(static_cast<uint8_t>(*p));
}
// Goes through the stream's own writer, so the tests need not know how a real is encoded.
inline void PutReal(std::vector<uint8_t>* b, double v) {
  ByteStream* s = ByteStreamNew(16, 16);
  StreamWriteReal(s, v);
  b->insert(b->end(), s->data, s->data + s->length);
  ByteStreamFree(s);
}
