/*
 * Turns a list of resources into the bytes of a one-section PE file, together with a map of file
 * offsets to its parts. The builder works in two passes: the first sorts the resources into a tree
 * and gives each directory, data entry and data block its offset from the tree's root; the second
 * writes headers, directories and contents at those offsets. The buffer gets its final size
 * between the passes, because the little-endian put helpers overwrite bytes and never grow the
 * vector.
 */
#include "pe_image_builder.h"

#include <cstring>

namespace {

constexpr size_t kNewHeader = 0x40;
constexpr uint32_t kSectionRva = 0x1000;
// Offset n within the tree lies at address kSectionRva + n and at file offset kRawStart + n. The
// headers have to end before kRawStart: the 40-byte section row ends at 0x160 for PE32 and at
// 0x170 for PE32+.
constexpr size_t kRawStart = 0x200;

size_t Align(size_t n, size_t to) { return (n + to - 1) / to * to; }

std::string Key(const char* what, uint16_t type) { return std::string(what) + " " + std::to_string(type); }
std::string Key(const char* what, uint16_t type, uint16_t id) {
  return Key(what, type) + "/" + std::to_string(id);
}

}  // namespace

void PeTestPut16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PeTestPut32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  PeTestPut16(bytes, at, static_cast<uint16_t>(value));
  PeTestPut16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t PeTestGet32(const std::vector<uint8_t>& bytes, size_t at) {
  // Each byte is widened before its shift; a plain uint8_t would promote to int, where a top byte
  // of 0x80 or more shifted by 24 reaches the sign bit.
  return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
         (uint32_t{bytes[at + 3]} << 24);
}

std::vector<uint8_t> PeTestStringBlock(const std::vector<std::u16string>& strings) {
  std::vector<uint8_t> block;
  // An empty string still takes its two-byte count, so a block is at least 32 bytes; strings after
  // the sixteenth are dropped.
  for (size_t i = 0; i < 16; ++i) {
    std::u16string s = i < strings.size() ? strings[i] : u"";
    block.push_back(static_cast<uint8_t>(s.size()));
    block.push_back(static_cast<uint8_t>(s.size() >> 8));
    for (char16_t c : s) {
      block.push_back(static_cast<uint8_t>(c));
      block.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return block;
}

PeTestImage PeTestBuild(const std::vector<PeTestResource>& resources, bool pe32Plus) {
  // type -> id -> language -> index into resources; maps keep each directory's entries sorted.
  std::map<uint16_t, std::map<uint16_t, std::map<uint16_t, size_t>>> tree;
  for (size_t i = 0; i < resources.size(); ++i) {
    const PeTestResource& r = resources[i];
    // A repeated type, id and language replaces the earlier index, so the tree leads to the last
    // one; the earlier one's data entry and bytes still get space below.
    tree[r.type][r.id][r.language] = i;
  }

  // Lay out the tree: root, type directories, language directories, data entries, then the data.
  auto directorySize = [](size_t entries) { return 16 + 8 * entries; };
  size_t next = directorySize(tree.size());
  std::map<uint16_t, size_t> typeAt;
  for (auto& [type, ids] : tree) {
    typeAt[type] = next;
    next += directorySize(ids.size());
  }
  std::map<std::pair<uint16_t, uint16_t>, size_t> idAt;
  for (auto& [type, ids] : tree) {
    for (auto& [id, languages] : ids) {
      idAt[{type, id}] = next;
      next += directorySize(languages.size());
    }
  }
  std::vector<size_t> entryAt(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    entryAt[i] = next;
    next += 16;
  }
  std::vector<size_t> dataAt(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    dataAt[i] = next;
    // Five bytes at offset 480 end at 485, and the next block starts at 488. Padding after the
    // last block counts towards treeSize.
    next = Align(next + resources[i].bytes.size(), 4);
  }
  size_t treeSize = next;
  size_t rawSize = Align(treeSize, 0x200);

  PeTestImage image;
  std::vector<uint8_t>& b = image.bytes;
  b.assign(kRawStart + rawSize, 0);

  b[0] = 'M';
  b[1] = 'Z';
  PeTestPut32(b, 0x3C, kNewHeader);
  std::memcpy(&b[kNewHeader], "PE\0\0", 4);
  size_t fileHeader = kNewHeader + 4;
  const size_t optionalSize = pe32Plus ? 240 : 224;
  PeTestPut16(b, fileHeader, pe32Plus ? 0x8664 : 0x14C);
  PeTestPut16(b, fileHeader + 2, 1);  // one section
  PeTestPut16(b, fileHeader + 16, static_cast<uint16_t>(optionalSize));
  PeTestPut16(b, fileHeader + 18, 0x2102);  // executable image, 32-bit, library

  size_t optional = fileHeader + 20;
  image.at["optional"] = optional;
  PeTestPut16(b, optional, pe32Plus ? 0x20B : 0x10B);
  size_t countField = pe32Plus ? 108 : 92;
  PeTestPut32(b, optional + countField, 16);
  // Each data directory takes 8 bytes and the resource one has index 2, which puts it at optional
  // + 112 for PE32 and optional + 128 for PE32+.
  size_t resourceDirectory = optional + countField + 4 + 2 * 8;
  image.at["resourceDirectory"] = resourceDirectory;
  PeTestPut32(b, resourceDirectory, kSectionRva);
  PeTestPut32(b, resourceDirectory + 4, static_cast<uint32_t>(treeSize));

  size_t sections = optional + optionalSize;
  image.at["sections"] = sections;
  std::memcpy(&b[sections], ".rsrc\0\0\0", 8);
  PeTestPut32(b, sections + 8, static_cast<uint32_t>(treeSize));
  PeTestPut32(b, sections + 12, kSectionRva);
  PeTestPut32(b, sections + 16, static_cast<uint32_t>(rawSize));
  PeTestPut32(b, sections + 20, kRawStart);
  PeTestPut32(b, sections + 36, 0x40000040);  // initialised data, readable

  auto putDirectory = [&](size_t at, size_t idEntries) {
    PeTestPut16(b, kRawStart + at + 14, static_cast<uint16_t>(idEntries));
  };
  auto putEntry = [&](size_t directory, size_t index, uint32_t id, uint32_t target) {
    size_t at = kRawStart + directory + 16 + 8 * index;
    PeTestPut32(b, at, id);
    PeTestPut32(b, at + 4, target);
  };
  image.at["root"] = kRawStart;
  putDirectory(0, tree.size());
  size_t typeIndex = 0;
  for (auto& [type, ids] : tree) {
    putEntry(0, typeIndex++, type, 0x80000000u | static_cast<uint32_t>(typeAt[type]));
    image.at[Key("type", type)] = kRawStart + typeAt[type];
    putDirectory(typeAt[type], ids.size());
    size_t idIndex = 0;
    for (auto& [id, languages] : ids) {
      size_t languagesAt = idAt[{type, id}];
      putEntry(typeAt[type], idIndex++, id, 0x80000000u | static_cast<uint32_t>(languagesAt));
      image.at[Key("id", type, id)] = kRawStart + languagesAt;
      putDirectory(languagesAt, languages.size());
      size_t languageIndex = 0;
      for (auto& [language, index] : languages) {
        // The high bit stays clear here: it marks a target as a subdirectory, and a language entry
        // leads to a data entry.
        putEntry(languagesAt, languageIndex, language, static_cast<uint32_t>(entryAt[index]));
        if (languageIndex++ == 0) {
          image.at[Key("entry", type, id)] = kRawStart + entryAt[index];
          image.at[Key("data", type, id)] = kRawStart + dataAt[index];
        }
      }
    }
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    size_t entry = kRawStart + entryAt[i];
    // Unlike directory targets, which count from the root, a data entry holds an address, so the
    // section's address is added.
    PeTestPut32(b, entry, static_cast<uint32_t>(kSectionRva + dataAt[i]));
    PeTestPut32(b, entry + 4, static_cast<uint32_t>(resources[i].bytes.size()));
    PeTestPut32(b, entry + 8, 1252);
    std::copy(resources[i].bytes.begin(), resources[i].bytes.end(), b.begin() + kRawStart + dataAt[i]);
  }
  return image;
}
