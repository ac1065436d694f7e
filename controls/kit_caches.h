// The kit's picture caches of one platform run (icon images, masks and halos, slider knobs, equation buttons):
// the platform's shut-down frees every bitmap, so each start-up begins them empty.
#pragma once

void KitPictureCachesStart();
