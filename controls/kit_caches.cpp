#include "controls/kit_caches.h"

#include <initializer_list>

#include "controls/equation_button.h"
#include "controls/icon_grid.h"
#include "controls/picture_cache.h"
#include "controls/slider.h"

void KitPictureCachesStart() {
  // The bitmaps of an earlier run are gone with it: only the entries are freed.
  for (PictureCache* cache : {IconImageCache, IconMaskCache, IconHaloCache, SliderKnobCache, EquationButtonCache}) {
    if (!cache) continue;
    KeyValueListFreeAll(&cache->entries);
    KeyValueListInit(&cache->entries);
  }
  InitIconCaches();
}
