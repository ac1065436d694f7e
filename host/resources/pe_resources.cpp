#include "host/resources/pe_resources.h"

#include <algorithm>

namespace {

constexpr uint32_t kDosHeaderSize = 0x40;
constexpr uint32_t kNewHeaderPointer = 0x3C;
constexpr uint32_t kFileHeaderSize = 20;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kDirectoryHeaderSize = 16;
constexpr uint32_t kDirectoryEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kStringsPerBlock = 16;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// True when [offset, offset + length) lies within `size` bytes; 64-bit so no sum wraps.
bool Fits(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// The file offset of `rva` and the bytes of its section that follow it in the file. Only bytes the file holds
// count: the section's raw data cut to its virtual size. A section whose raw data runs past the end of the
// file maps nothing.
bool MapRva(const PeResources* pe, uint32_t rva, uint32_t* offset, uint32_t* available) {
  for (uint32_t i = 0; i < pe->sectionCount; ++i) {
    const uint8_t* header = pe->file + pe->sectionTable + i * kSectionHeaderSize;
    uint32_t virtualSize = U32(header + 8);
    uint32_t virtualAddress = U32(header + 12);
    uint32_t rawSize = U32(header + 16);
    uint32_t rawPointer = U32(header + 20);
    uint32_t extent = (virtualSize != 0) ? std::min(virtualSize, rawSize) : rawSize;
    if (!Fits(rawPointer, extent, pe->fileSize)) continue;
    if (rva < virtualAddress || uint64_t{rva} - virtualAddress >= extent) continue;
    uint32_t into = rva - virtualAddress;
    *offset = rawPointer + into;
    *available = extent - into;
    return true;
  }
  return false;
}

const uint8_t* Tree(const PeResources* pe, uint32_t at) { return pe->file + pe->treeOffset + at; }

// The entries of the directory at tree offset `at`: false when the header or any entry lies outside the tree.
bool ReadDirectory(const PeResources* pe, uint32_t at, uint32_t* firstEntry, uint32_t* count) {
  if (!Fits(at, kDirectoryHeaderSize, pe->treeSize)) return false;
  const uint8_t* header = Tree(pe, at);
  uint32_t n = uint32_t{U16(header + 12)} + U16(header + 14);
  uint64_t entries = uint64_t{at} + kDirectoryHeaderSize;
  if (!Fits(entries, uint64_t{n} * kDirectoryEntrySize, pe->treeSize)) return false;
  *firstEntry = static_cast<uint32_t>(entries);
  *count = n;
  return true;
}

// The tree offset of the subdirectory that entry `id` of the directory at `at` leads to. Named entries and
// entries that lead to data instead are passed over.
bool FindSubdirectory(const PeResources* pe, uint32_t at, uint16_t id, uint32_t* subdirectory) {
  uint32_t first = 0;
  uint32_t count = 0;
  if (!ReadDirectory(pe, at, &first, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = Tree(pe, first + i * kDirectoryEntrySize);
    uint32_t target = U32(entry + 4);
    if (U32(entry) == id && (target & kHighBit) != 0) {
      *subdirectory = target & ~kHighBit;
      return true;
    }
  }
  return false;
}

// The first entry of a language directory that leads to data.
bool FindFirstDataEntry(const PeResources* pe, uint32_t at, uint32_t* dataEntry) {
  uint32_t first = 0;
  uint32_t count = 0;
  if (!ReadDirectory(pe, at, &first, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t target = U32(Tree(pe, first + i * kDirectoryEntrySize) + 4);
    if ((target & kHighBit) == 0 && Fits(target, kDataEntrySize, pe->treeSize)) {
      *dataEntry = target;
      return true;
    }
  }
  return false;
}

}  // namespace

bool PeResourcesOpen(const uint8_t* file, uint32_t fileSize, PeResources* out) {
  *out = PeResources{};
  if (fileSize < kDosHeaderSize || file[0] != 'M' || file[1] != 'Z') return false;
  uint32_t signature = U32(file + kNewHeaderPointer);
  if (!Fits(signature, 4 + kFileHeaderSize, fileSize)) return false;
  const uint8_t* pe = file + signature;
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return false;
  const uint8_t* fileHeader = pe + 4;
  uint32_t sectionCount = U16(fileHeader + 2);
  uint32_t optionalSize = U16(fileHeader + 16);
  uint32_t optional = signature + 4 + kFileHeaderSize;
  if (optionalSize < 2 || !Fits(optional, optionalSize, fileSize)) return false;

  uint16_t magic = U16(file + optional);
  uint32_t countField = 0;
  if (magic == kMagicPe32) {
    countField = 92;
  } else if (magic == kMagicPe32Plus) {
    countField = 108;
  } else {
    return false;
  }
  if (!Fits(countField, 4, optionalSize)) return false;
  uint32_t directoryCount = U32(file + optional + countField);
  uint32_t resourceField = countField + 4 + kResourceDirectoryIndex * 8;
  if (directoryCount <= kResourceDirectoryIndex || !Fits(resourceField, 8, optionalSize)) return false;
  uint32_t resourceRva = U32(file + optional + resourceField);
  uint32_t resourceSize = U32(file + optional + resourceField + 4);
  if (resourceRva == 0 || resourceSize == 0) return false;

  uint32_t sectionTable = optional + optionalSize;
  if (sectionCount == 0 || !Fits(sectionTable, uint64_t{sectionCount} * kSectionHeaderSize, fileSize)) return false;
  PeResources image{file, fileSize, sectionTable, sectionCount, 0, 0};
  uint32_t available = 0;
  if (!MapRva(&image, resourceRva, &image.treeOffset, &available)) return false;
  image.treeSize = std::min(available, resourceSize);
  uint32_t first = 0;
  uint32_t count = 0;
  if (!ReadDirectory(&image, 0, &first, &count)) return false;
  *out = image;
  return true;
}

bool PeResourcesFind(const PeResources* pe, uint16_t type, uint16_t id, PeBytes* out) {
  *out = PeBytes{};
  // Exactly three levels (type, id, language), so a directory that leads back to one above it only ends the
  // walk early.
  uint32_t names = 0;
  uint32_t languages = 0;
  uint32_t dataEntry = 0;
  if (!FindSubdirectory(pe, 0, type, &names) || !FindSubdirectory(pe, names, id, &languages) ||
      !FindFirstDataEntry(pe, languages, &dataEntry)) {
    return false;
  }
  uint32_t dataRva = U32(Tree(pe, dataEntry));
  uint32_t dataSize = U32(Tree(pe, dataEntry) + 4);
  uint32_t offset = 0;
  uint32_t available = 0;
  if (!MapRva(pe, dataRva, &offset, &available) || dataSize > available) return false;
  *out = PeBytes{pe->file + offset, dataSize};
  return true;
}

bool PeResourcesFindString(const PeResources* pe, uint16_t id, PeBytes* units) {
  *units = PeBytes{};
  // A block holds 16 strings, each a 16-bit count of code units and then the units: string id is in block
  // id / 16 + 1 at index id % 16.
  PeBytes block{};
  if (!PeResourcesFind(pe, PeTypeString, static_cast<uint16_t>(id / kStringsPerBlock + 1), &block)) return false;
  uint32_t at = 0;
  for (uint32_t index = 0;; ++index) {
    if (!Fits(at, 2, block.size)) return false;
    uint32_t bytes = uint32_t{U16(block.data + at)} * 2;
    if (!Fits(at + 2, bytes, block.size)) return false;
    if (index == id % kStringsPerBlock) {
      if (bytes == 0) return false;
      *units = PeBytes{block.data + at + 2, bytes};
      return true;
    }
    at += 2 + bytes;
  }
}
