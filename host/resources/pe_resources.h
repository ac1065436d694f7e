// The resource tree of a resource-only PE file held in memory, read as data: no code in the file is ever run.
// Nothing in the file is trusted: every offset, count and size is checked against the file before it is used,
// so a damaged file is refused when opened or answers "absent" to a lookup, and never reads outside the bytes.
// Resources are looked up by numeric type and id; the bytes found point into the caller's copy of the file.
#pragma once
#include <cstdint>

struct PeResources {
  const uint8_t* file;
  uint32_t fileSize;
  uint32_t sectionTable;  // file offset of the section headers
  uint32_t sectionCount;
  uint32_t treeOffset;    // file offset of the root directory of the resource tree
  uint32_t treeSize;      // bytes of the tree that lie in the file from there
};

struct PeBytes {
  const uint8_t* data;
  uint32_t size;
};

constexpr uint16_t PeTypeString = 6;

// False when the bytes are not a PE file with a readable resource tree. The file must outlive `out`.
bool PeResourcesOpen(const uint8_t* file, uint32_t fileSize, PeResources* out);

// The bytes of resource (type, id): its first language when it has several.
bool PeResourcesFind(const PeResources* pe, uint16_t type, uint16_t id, PeBytes* out);

// String `id` of the string blocks as UTF-16 little-endian code units (size in bytes, not aligned); false when
// the string is absent or empty.
bool PeResourcesFindString(const PeResources* pe, uint16_t id, PeBytes* units);
