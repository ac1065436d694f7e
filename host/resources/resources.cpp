/*
 * Answers string and raw-resource lookups from one of two sources: the table compiled into the
 * program when the module is null, or a library file read whole into memory.
 * HostLoadResourceLibrary reads the file, has PeResourcesOpen locate the tree in those bytes and
 * hands over a module that HostFreeResourceLibrary must end. Strings are copied out, while
 * HostFindResource gives pointers into the module's own bytes.
 */
#include "host/resources/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "host/resources/pe_resources.h"
#include "res/res_strings.h"

// A loaded library: its whole file, and the resource tree that points into it.
struct HostModule {
  // The tree and the bytes found through it point into this vector, so it must not be resized or
  // replaced once PeResourcesOpen has run.
  std::vector<uint8_t> file;
  PeResources resources;
};

namespace {

// A resource library holds texts and small images; anything larger is not one, and is not read in.
constexpr off_t kMaxLibraryBytes = 64 * 1024 * 1024;

// A binary search, so kResStrings must stay sorted by ascending id; an id in a gap lands on the
// next larger entry, which the equality check turns into null.
const ResStringEntry* FindProgramString(int id) {
  const ResStringEntry* end = kResStrings + kResStringCount;
  const ResStringEntry* it =
      std::lower_bound(kResStrings, end, id, [](const ResStringEntry& e, int key) { return e.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

int CopyOut(const char* text, int length, char* buffer, int bufferSize) {
  // Without a buffer the full length comes back; with one, the text is cut to leave room for the
  // NUL: length 10 into 8 bytes copies and returns 7.
  if (bufferSize <= 0) return length;
  int n = std::min(length, bufferSize - 1);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 to the program's 8-bit set, one byte per code point; a surrogate pair is one code point.
int LibraryString(const HostModule* module, int id, char* buffer, int bufferSize) {
  PeBytes units{};
  // The range is checked before the cast, which would otherwise fold 65537 onto string 1.
  if (id < 0 || id > 0xFFFF || !PeResourcesFindString(&module->resources, static_cast<uint16_t>(id), &units)) {
    return -1;
  }
  uint32_t count = units.size / 2;
  auto unitAt = [&](uint32_t i) { return static_cast<uint16_t>(units.data[2 * i] | (units.data[2 * i + 1] << 8)); };
  int length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = unitAt(i);
    // Skipping the low half makes D83D DE00 a single '?'; an unpaired half also gives one '?'.
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) ++i;
    if (bufferSize > 0) {
      if (length >= bufferSize - 1) break;
      buffer[length] = unit < 256 ? static_cast<char>(unit) : '?';
    }
    ++length;
  }
  if (bufferSize > 0) buffer[length] = 0;
  return length;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The size cap also keeps the later narrowing to uint32_t exact.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxLibraryBytes;
  if (ok) {
    out->resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < out->size()) {
      // One read may return less than asked, so the next continues at `done`; an interrupted call
      // is retried.
      ssize_t n = read(fd, out->data() + done, out->size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n == 0 || errno != EINTR) {
        ok = false;  // the file shrank or cannot be read
      }
    }
  }
  close(fd);
  return ok;
}

}  // namespace

int HostLoadString(const HostModule* module, int id, char* buffer, int bufferSize) {
  if (bufferSize > 0) buffer[0] = 0;
  if (module) return LibraryString(module, id, buffer, bufferSize);
  const ResStringEntry* entry = FindProgramString(id);
  if (!entry) return -1;
  return CopyOut(entry->text, entry->length, buffer, bufferSize);
}

HostModule* HostLoadResourceLibrary(const char* path) {
  auto module = std::make_unique<HostModule>();
  if (!ReadWholeFile(path, &module->file)) return nullptr;
  if (!PeResourcesOpen(module->file.data(), static_cast<uint32_t>(module->file.size()), &module->resources)) {
    return nullptr;
  }
  return module.release();
}

void HostFreeResourceLibrary(HostModule* module) { delete module; }

bool HostFindResource(const HostModule* module, uint16_t type, uint16_t id, HostResourceBytes* out) {
  *out = HostResourceBytes{};
  PeBytes bytes{};
  if (!module || !PeResourcesFind(&module->resources, type, id, &bytes)) return false;
  *out = HostResourceBytes{bytes.data, bytes.size};
  return true;
}
