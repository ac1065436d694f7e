#include "host/files/file_search.h"

bool HostSearchFile(const char*, char* outPath, int outSize) {
  if (outSize > 0) outPath[0] = 0;
  return false;
}
