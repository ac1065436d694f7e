// A resource library ("CXRES.DLL") as the program uses one: opened as data, every string list and getter
// loaded from it, the glyph map rebuilt from its string 1802, and its bitmaps and other resources looked up.
#include <cstdlib>
#include <map>

#include "host/raster/bitmap_resource.h"
#include "host/raster/gdi_objects.h"
#include "host/resources/resources.h"
#include "platform/graphics/dib.h"
#include "platform/resources/string_list.h"
#include "relations/typeset/glyph_map.h"
#include "res/res_bitmaps.h"
#include "res/res_strings.h"
#include "platform/graphics/bitmap_port.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/host/pe_image_builder.h"

namespace {

// Set only while LookUpEverything runs. The string loader takes its module from here, because it
// ignores the one it is handed.
const HostModule* gLibrary = nullptr;

int LoadFromLibrary(const HostModule*, int id, char* buffer, int bufferSize) {
  return HostLoadString(gLibrary, id, buffer, bufferSize);
}

// The program's strings with ids in [first, last], as string blocks of a library.
std::vector<PeTestResource> StringBlocks(int first, int last) {
  // Windows string tables hold 16 strings to a block, numbered from 1: id 1802 goes to block 1802
  // / 16 + 1 = 113, slot 1802 % 16 = 10.
  std::map<int, std::vector<std::u16string>> blocks;
  for (int i = 0; i < kResStringCount; ++i) {
    const ResStringEntry& e = kResStrings[i];
    if (e.id < first || e.id > last) continue;
    std::vector<std::u16string>& block = blocks[e.id / 16 + 1];
    // A block has all 16 slots even when the range covers few of them; the others stay empty. For
    // later ids of the same block this changes nothing.
    block.resize(16);
    // Going through uint8_t keeps a byte above 0x7F from being sign-extended where char is signed:
    // 0xE9 becomes 0x00E9, not 0xFFE9.
    for (int k = 0; k < e.length; ++k) block[e.id % 16] += static_cast<char16_t>(static_cast<uint8_t>(e.text[k]));
  }
  std::vector<PeTestResource> resources;
  for (const auto& [id, strings] : blocks)
    resources.push_back({HostResString, static_cast<uint16_t>(id), 0x409, PeTestStringBlock(strings)});
  return resources;
}

// The program's bitmaps, packed at the depth given.
std::vector<PeTestResource> Bitmaps(uint16_t depth, int count) {
  std::vector<PeTestResource> resources;
  for (int i = 0; i < kResBitmapCount && i < count; ++i) {
    HostBitmap* bitmap = HostLoadBitmap(nullptr, static_cast<uint16_t>(kResBitmaps[i].id), BmpResourceMaxSide, BmpResourceMaxSide);
    uint8_t* dib = DibFromBitmap(bitmap, 0, depth, nullptr, nullptr);
    HostBitmapFree(bitmap);
    // A bitmap that gives no DIB is left out. FuzzPackedDibBytes frees the block, so nothing is
    // released here.
    if (dib) resources.push_back({HostResBitmap, static_cast<uint16_t>(kResBitmaps[i].id), 0, FuzzPackedDibBytes(dib)});
  }
  return resources;
}

// Points the string loader at the module, walks the lookups, then undoes both the loader and the
// glyph map. The module must stay loaded until this returns.
void LookUpEverything(const HostModule* module) {
  gLibrary = module;
  StringListUseLoaderForTest(LoadFromLibrary);
  for (uint16_t k = 0; k < 610; ++k) StringListGet(k);
  for (uint16_t k = 0; k < 45; ++k) {
    StringGet1400(k);
    StringGet1600(k);
    StringGet1800(k);
    StringGet1900(k);
  }
  // Dropping any map kept so far makes GlyphMapGet build one from this library's strings.
  GlyphMapResetForTest();
  GlyphMapGet();
  for (int i = 0; i < kResBitmapCount; ++i)
    if (HostBitmap* bitmap = HostLoadBitmap(module, static_cast<uint16_t>(kResBitmaps[i].id), BmpResourceMaxSide, BmpResourceMaxSide)) HostBitmapFree(bitmap);
  HostResourceBytes bytes;
  for (uint16_t type : {HostResCursor, HostResIcon, HostResDialog, HostResGroupCursor, HostResGroupIcon})
    for (uint16_t id = 0; id < 8; ++id) HostFindResource(module, type, id, &bytes);
  // Nothing of this library may carry over into the next input, and the caller frees the module
  // next, so gLibrary must not keep pointing at it.
  StringListUseLoaderForTest(nullptr);
  GlyphMapResetForTest();
  gLibrary = nullptr;
}

}  // namespace

void FuzzSetUp() { FuzzDrawingSetUp(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  std::vector<std::vector<PeTestResource>> libraries = {
      StringBlocks(0, 0xFFFF),
      StringBlocks(100, 140),                    // the range strings only
      StringBlocks(1800, 1827),                  // the glyph map's list
      Bitmaps(1, 3),
  };
  // The two string ranges fall in different blocks, 9 (128 / 16 + 1) and 126 (2000 / 16 + 1), so
  // joining the lists gives no block id twice.
  std::vector<PeTestResource> mixed = StringBlocks(128, 138);
  for (const PeTestResource& r : StringBlocks(2000, 2007)) mixed.push_back(r);
  for (const PeTestResource& r : Bitmaps(8, 2)) mixed.push_back(r);
  libraries.push_back(mixed);
  for (const auto& resources : libraries) {
    seeds->push_back(PeTestBuild(resources, false).bytes);
    seeds->push_back(PeTestBuild(resources, true).bytes);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWriteTempFile("CXRES.DLL", data, size);
  HostModule* module = HostLoadResourceLibrary(path.c_str());
  // A refused file is an ordinary outcome for arbitrary bytes, not a failure.
  if (!module) return 0;
  LookUpEverything(module);
  HostFreeResourceLibrary(module);
  return 0;
}
