#include "host/resources/resources.h"

#include <algorithm>
#include <cstring>

#include "res/res_strings.h"

namespace {

const ResStringEntry* FindProgramString(int id) {
  const ResStringEntry* end = kResStrings + kResStringCount;
  const ResStringEntry* it =
      std::lower_bound(kResStrings, end, id, [](const ResStringEntry& e, int key) { return e.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

int CopyOut(const char* text, int length, char* buffer, int bufferSize) {
  if (bufferSize <= 0) return length;
  int n = std::min(length, bufferSize - 1);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

}  // namespace

int HostLoadString(const HostModule* module, int id, char* buffer, int bufferSize) {
  if (bufferSize > 0) buffer[0] = 0;
  if (module) return -1;  // resource libraries are read by their own reader
  const ResStringEntry* entry = FindProgramString(id);
  if (!entry) return -1;
  return CopyOut(entry->text, entry->length, buffer, bufferSize);
}

HostModule* HostLoadResourceLibrary(const char*) { return nullptr; }
void HostFreeResourceLibrary(HostModule*) {}
