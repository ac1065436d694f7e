/*
 * Keeps metafiles as byte vectors, each registered under a number in one process-wide table. They
 * are all built by Make: HostMetafileFromBytes, and through it HostMetafileReadFile, calls it
 * after wmf::CheckMetafile, while HostMetafileAdopt and HostMetafileCopy call it directly.
 * HostMetafileFree takes the number out of the table before deleting, so HostMetafileFromHandle
 * finds live metafiles only.
 */
#include "host/metafile/metafile.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "host/files/file_io.h"
#include "host/metafile/wmf_records.h"

struct HostMetafile {
  uint32_t handle;
  std::vector<uint8_t> bytes;
};

namespace {

struct Registry {
  uint32_t next = 1;
  std::unordered_map<uint32_t, HostMetafile*> live;
};

Registry& Metafiles() {
  static Registry r;
  return r;
}

HostMetafile* Make(const uint8_t* bytes, uint32_t size) {
  auto* metafile = new (std::nothrow) HostMetafile{};
  if (!metafile) return nullptr;
  metafile->bytes.assign(bytes, bytes + size);
  Registry& r = Metafiles();
  // Numbers start at 1, which leaves 0 for HostMetafileHandle to return for null.
  metafile->handle = r.next++;
  r.live[metafile->handle] = metafile;
  return metafile;
}

}  // namespace

HostMetafile* HostMetafileAdopt(const uint8_t* bytes, uint32_t size) { return Make(bytes, size); }

HostMetafile* HostMetafileFromBytes(const void* bytes, uint32_t size) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  // The check returns 0 to refuse the bytes and otherwise the length to keep, which replaces
  // `size`.
  uint32_t length = wmf::CheckMetafile(b, size);
  return length ? Make(b, length) : nullptr;
}

uint32_t HostMetafileSize(const HostMetafile* metafile) {
  return metafile ? static_cast<uint32_t>(metafile->bytes.size()) : 0;
}

const uint8_t* HostMetafileBytes(const HostMetafile* metafile) { return metafile ? metafile->bytes.data() : nullptr; }

HostMetafile* HostMetafileCopy(const HostMetafile* metafile) {
  return metafile ? Make(metafile->bytes.data(), static_cast<uint32_t>(metafile->bytes.size())) : nullptr;
}

bool HostMetafileFree(HostMetafile* metafile) {
  if (!metafile) return false;
  Metafiles().live.erase(metafile->handle);
  delete metafile;
  return true;
}

HostMetafile* HostMetafileReadFile(const char* path) {
  HostFile file = HostFileOpen(path, HostAccessRead, HostShareRead);
  if (file == HostNoFile) return nullptr;
  uint64_t size = 0;
  HostMetafile* metafile = nullptr;
  // A metafile header alone takes 18 bytes. The upper bound also makes the size fit the 32-bit
  // count of the read below.
  if (HostFileGetSize(file, &size) && size >= 18 && size <= HostMetafileMaxBytes) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    uint32_t done = 0;
    // A read that ends short counts as a failure and leaves the result null.
    if (HostFileRead(file, bytes.data(), static_cast<uint32_t>(size), &done) && done == size)
      metafile = HostMetafileFromBytes(bytes.data(), done);
  }
  HostFileClose(file);
  return metafile;
}

uint32_t HostMetafileHandle(const HostMetafile* metafile) { return metafile ? metafile->handle : 0; }

HostMetafile* HostMetafileFromHandle(uint32_t handle) {
  auto& live = Metafiles().live;
  auto it = live.find(handle);
  return it == live.end() ? nullptr : it->second;
}
