// Surfaces to and from image files, for tests and inspection: a one-bit surface is written as a PBM, a colour
// one as a PPM. Reading checks the file as any outside input.
#pragma once

#include "host/raster/pnm.h"
#include "host/raster/surface.h"

PnmImage HostSurfaceToImage(const HostSurface* surface);
// A mono image becomes a one-bit surface, any other a colour one; null when the image is empty or too large.
HostSurface* HostSurfaceFromImage(const PnmImage& image);
bool HostSurfaceWriteFile(const HostSurface* surface, const char* path);
HostSurface* HostSurfaceReadFile(const char* path);  // null when the file is missing or not a valid image
