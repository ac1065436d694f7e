// Stand-in for the page window's functions the documents call, until the page window lands: no page can be
// made (as without a printer), so a document's pages are skipped by their chunk lengths.
#include "app/graph.h"
#include "app/page_pane.h"
#include "app/page_window.h"

PageWindow* GraphNewPage(Graph*, int16_t) { return nullptr; }
void PageWindowRename(PageWindow*, const char*) {}
void PageSetMagnification(PageWindow* page, double m) { page->magnification = m; }
void PageWindowRelayout(PageWindow*) {}
Point16 PageWindowScrollOffset(const PageWindow* page) {
  int16_t x = page->pane ? page->pane->x : 0;
  int16_t y = page->pane ? page->pane->y : 0;
  return Point16{static_cast<int16_t>(x - page->canvas.originX), static_cast<int16_t>(y - page->canvas.originY)};
}
void PageWindowSetScrollOffset(PageWindow* page, Point16 offset) {
  int16_t x = page->pane ? page->pane->x : 0;
  int16_t y = page->pane ? page->pane->y : 0;
  CanvasSetOrigin(&page->canvas, Point16{static_cast<int16_t>(x - offset.h), static_cast<int16_t>(y - offset.v)});
}
void PagePaneShowPrintable(ControlRecord*, bool) {}
