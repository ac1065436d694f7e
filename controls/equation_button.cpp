/*
 * Puts small one-bit equation pictures on picture buttons, with the bitmaps held in one cache
 * keyed by picture id. CtlAddEquationButton fills the cache entry first, from the bitmap resource
 * or else from EqTextToPicture, and then gives the button the id as its user value. At paint time
 * Draw goes from that id back to the bitmap, so buttons with the same id share the first picture
 * made, even if their texts differ.
 */
#include "controls/equation_button.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/kit_services.h"
#include "controls/picture_cache.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/picture.h"

PictureCache* EquationButtonCache = nullptr;

namespace {

// The reference taken by the get is given back at once, so painting leaves the count as it was.
// The pointer stays good because the cache still holds the bitmap.
BitmapPort* CachedPicture(ControlRecord* c) {
  const auto id = static_cast<uint32_t>(PictureButtonUserValue(c));
  if (!EquationButtonCache) return nullptr;
  BitmapPort* b = PictureCacheGet(EquationButtonCache, id);
  if (b) PictureCacheRelease(EquationButtonCache, id);
  return b;
}

void Draw(ControlRecord* c, int32_t, Rect16 content, bool pressed) {
  BitmapPort* b = CachedPicture(c);
  if (!b) return;
  Rect16 src;
  BmpBounds(b, &src);
  // Centres without scaling: a bitmap 20 wide in content from 0 to 38 starts at (0 + 38 - 20) / 2
  // = 9 and ends at 29.
  const int16_t left = static_cast<int16_t>((content.left + content.right - b->width) / 2);
  const int16_t top = static_cast<int16_t>((content.top + content.bottom - b->height) / 2);
  const Rect16 dst{top, left, static_cast<int16_t>(top + b->height), static_cast<int16_t>(left + b->width)};
  bool look3D = false;
  PictureButtonGet3D(c, &look3D);
  // The picture through itself as mask: black ink, white on the flat look's black pressed face.
  PortUseStyle(StyleScratchA);
  PortSetForeColor(!look3D && pressed ? Color16{0xffff, 0xffff, 0xffff} : Color16{0, 0, 0});
  PortBlitMasked(&b->port, &b->port, src, src, dst);
}

// The size depends on the look alone, not on the picture, so a larger bitmap reaches past the
// content equally on both sides.
void Size(ControlRecord* c, int32_t, int16_t* w, int16_t* h) {
  bool look3D = false;
  PictureButtonGet3D(c, &look3D);
  *w = look3D ? 38 : 32;
  *h = look3D ? 24 : 18;
}

}  // namespace

Picture* EqTextToPicture(uint16_t mode, const char* text) {
  const KitServices& kit = Kit();
  if (!kit.typesetLabelNew) return nullptr;
  // Saved before the label is made, since the steps below change the port and the style; the
  // restore at the end is reached with or without a bitmap.
  PortState saved;
  PortSaveState(&saved);
  int16_t w = 0, h = 0;
  TypesetLabel* label = kit.typesetLabelNew(12, mode, text, &w, &h);
  // A label of no size still gives a picture: one white pixel.
  w = std::max<int16_t>(w, 1);
  h = std::max<int16_t>(h, 1);
  Picture* picture = nullptr;
  BitmapPort* b = BmpNewMono(w, h);
  if (b) {
    PortSetBitmap(b);
    PortUseStyle(StyleInverse);
    // Covers the whole bitmap, so pixels the label does not touch come out white.
    DrawRectFillXY(0, 0, w, h);
    kit.typesetLabelDraw(label, 0, 0);
  }
  kit.typesetLabelFree(label);
  if (b) {
    MetafilePort* port = PictBeginRecording(w, h, 0);
    PortUseStyle(StyleStandard);
    Rect16 bounds;
    BmpBounds(b, &bounds);
    PortBlit(&b->port, bounds, bounds, TransferCopy);
    picture = PictEndRecording(port);
    BmpFree(b);
  }
  PortRestoreState(&saved);
  return picture;
}

ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    KitActionFn onClick, void* data) {
  if (!EquationButtonCache) EquationButtonCache = PictureCacheNew();
  // Going through uint16_t keeps negative ids in 16 bits: -1 becomes key 65535, the same number
  // the resource loader gets.
  const auto id = static_cast<uint32_t>(static_cast<uint16_t>(pictureId));
  if (PictureCacheReferences(EquationButtonCache, id) == 0) {
    BitmapPort* b = BmpLoadMonoResource(static_cast<uint16_t>(pictureId));
    if (!b) b = PictRenderToBitmap(EqTextToPicture(mode, text), false);
    // When neither source gives a bitmap nothing is added: the button paints blank, and the next
    // button with this id tries again.
    if (b) PictureCacheAdd(EquationButtonCache, id, b);
  }
  ControlRecord* c = ControlCreateIn(PictureButton, parent);
  PictureButtonSetContent(c, Draw, Size, static_cast<int32_t>(id));
  PictureButtonSetAction(c, onClick);
  c->userData = data;
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}
