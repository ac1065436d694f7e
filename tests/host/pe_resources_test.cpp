/*
 * Checks the resource reader against PE images built in memory, both whole and damaged. One
 * standard set of resources feeds each test, which copies the built bytes into an ExactCopy, opens
 * that copy and looks resources up in it. Damage comes in three forms: a table of named faults
 * with expected outcomes, cuts at each possible length, and seeded random bytes. What a lookup
 * finds has to lie inside the copy, so the copy must outlive the results.
 */
#include "host/resources/pe_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pe_image_builder.h"

namespace {

// A copy of the image in a block of exactly its size, so that any read past the end is caught.
struct ExactCopy {
  // A vector's own storage may have spare capacity that would hide an overrun. An empty image gets
  // a one-byte block with size 0, and the memcpy is skipped for it.
  explicit ExactCopy(const std::vector<uint8_t>& bytes)
      : data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]), size(static_cast<uint32_t>(bytes.size())) {
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  std::unique_ptr<uint8_t[]> data;
  uint32_t size;
};

// The list is out of type order, so the order of the data differs from that of the directories.
// String 1002 is index 10 of block 63, since (63 - 1) * 16 + 10 = 1002; it sits apart from block
// 1, so damage to that block leaves it readable. The damage table depends on type 2 being the
// lowest type and on 2/500 having a single language.
std::vector<PeTestResource> StandardResources() {
  return {
      {6, 1, 0, PeTestStringBlock({u"zero", u"", u"two", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
                                   u"fifteen"})},
      {6, 63, 0, PeTestStringBlock({u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"1 byte"})},
      {2, 500, 0, {1, 2, 3, 4, 5}},
      {5, 100, 0, {0xAA}},
      {5, 100, 0x409, {0xBB}},
      {3, 1, 0x409, {9, 9}},
  };
}

std::string BytesOf(const PeBytes& b) { return std::string(reinterpret_cast<const char*>(b.data), b.size); }

std::u16string UnitsOf(const PeBytes& b) {
  std::u16string s;
  // The size counts bytes, so "two" arrives as 6 bytes and gives 3 units. Comparing i + 1 with the
  // size avoids subtracting from a size of 0.
  for (uint32_t i = 0; i + 1 < b.size; i += 2) s += static_cast<char16_t>(b.data[i] | (b.data[i + 1] << 8));
  return s;
}

TEST(PeResources, FindsResourcesByTypeAndIdTakingTheFirstLanguage) {
  for (bool pe32Plus : {false, true}) {
    SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
    PeTestImage image = PeTestBuild(StandardResources(), pe32Plus);
    ExactCopy file(image.bytes);
    PeResources pe;
    ASSERT_TRUE(PeResourcesOpen(file.data.get(), file.size, &pe));
    struct Case {
      uint16_t type;
      uint16_t id;
      bool found;
      std::string bytes;
    };
    // 5/100 gives 0xAA because language 0 sorts before 0x409, while 3/1 has only 0x409 and still
    // has to be found. The misses sit next to a real id (499, 501), between real types (4) and at
    // both ends of the range.
    const Case cases[] = {
        {2, 500, true, "\x01\x02\x03\x04\x05"},
        {5, 100, true, "\xAA"},
        {3, 1, true, "\x09\x09"},
        {2, 501, false, ""},
        {2, 499, false, ""},
        {4, 500, false, ""},
        {0, 0, false, ""},
        {0xFFFF, 0xFFFF, false, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.type << "/" << c.id);
      PeBytes found{};
      ASSERT_EQ(PeResourcesFind(&pe, c.type, c.id, &found), c.found);
      if (c.found) {
        EXPECT_EQ(BytesOf(found), c.bytes);
      }
    }
  }
}

TEST(PeResources, StringsAreFoundByBlockAndIndex) {
  PeTestImage image = PeTestBuild(StandardResources());
  ExactCopy file(image.bytes);
  PeResources pe;
  ASSERT_TRUE(PeResourcesOpen(file.data.get(), file.size, &pe));
  struct Case {
    uint16_t id;
    bool found;
    std::u16string text;
  };
  // Id n belongs to block n / 16 + 1 at index n % 16: 15 is the last string of block 1, and 16
  // needs block 2, which the image lacks. An empty string counts as not found, which is why 1, 3
  // and 992 miss although their blocks exist.
  const Case cases[] = {
      {0, true, u"zero"},   {1, false, u""},   {2, true, u"two"},        {3, false, u""},
      {15, true, u"fifteen"}, {16, false, u""}, {1002, true, u"1 byte"}, {1001, false, u""},
      {1003, false, u""},   {992, false, u""}, {65535, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PeBytes units{};
    ASSERT_EQ(PeResourcesFindString(&pe, c.id, &units), c.found);
    if (c.found) {
      EXPECT_EQ(UnitsOf(units), c.text);
    }
  }
}

// Refused: the image does not open. Absent: it opens, the victim is not found and, when the damage is local,
// string 1002 in another block still is. Unharmed: it opens and the victim is found.
enum class Outcome { Refused, Absent, AbsentEverywhere, Unharmed };

// One row of the damage table. `apply` edits a freshly built image and may patch or shorten its
// bytes; the offsets in `at` stay as the builder recorded them. The victim fields are not read for
// Refused rows.
struct Damage {
  const char* name;
  std::function<void(PeTestImage&)> apply;
  Outcome outcome;
  int victimType;  // the resource (type, id) the damage reaches; type 0 means string `victimId`
  int victimId;
};

// Converts a file offset into one counted from the root, the form directory targets use. The key
// has to be one the builder records, as the map's operator[] yields 0 for an unknown name.
size_t TreeOffset(PeTestImage& image, const char* key) { return image.at[key] - image.at["root"]; }

// Entry `index` of the directory at file offset `directory`: its id field and its target field.
size_t EntryId(PeTestImage& image, const char* directory, size_t index) { return image.at[directory] + 16 + 8 * index; }
size_t EntryTarget(PeTestImage& image, const char* directory, size_t index) {
  return EntryId(image, directory, index) + 4;
}

// The rows assume the PE32 layout. With the file header at 0x44, the section count is at 0x46 and
// the optional header's size at 0x54. The resource entry ends 120 bytes into the optional header,
// so a size of 100 cuts it off. A tree size of 16 + 8 * 4 = 48 keeps the root and its four entries
// but nothing below them, which is why that row loses string 1002 too.
std::vector<Damage> Damages() {
  // `where` runs when the damage is applied, since offsets are known only once an image exists. It
  // is a plain function pointer, so the lambdas passed in cannot capture.
  auto put16 = [](size_t (*where)(PeTestImage&), uint16_t v) {
    return [=](PeTestImage& i) { PeTestPut16(i.bytes, where(i), v); };
  };
  auto put32 = [](size_t (*where)(PeTestImage&), uint32_t v) {
    return [=](PeTestImage& i) { PeTestPut32(i.bytes, where(i), v); };
  };
  using Img = PeTestImage&;
  // Types in the root are sorted: 2, 3, 5, 6; so the bitmap's type is entry 0.
  return {
      {"empty file", [](Img i) { i.bytes.clear(); }, Outcome::Refused, 0, 0},
      {"shorter than the old header", [](Img i) { i.bytes.resize(63); }, Outcome::Refused, 0, 0},
      {"no old header mark", [](Img i) { i.bytes[0] = 'X'; }, Outcome::Refused, 0, 0},
      {"new header pointer past the end", [](Img i) { PeTestPut32(i.bytes, 0x3C, uint32_t(i.bytes.size())); },
       Outcome::Refused, 0, 0},
      {"new header pointer near 4 GiB", put32([](Img) -> size_t { return 0x3C; }, 0xFFFFFFF0u), Outcome::Refused,
       0, 0},
      {"bad PE signature", [](Img i) { i.bytes[0x42] = 'X'; }, Outcome::Refused, 0, 0},
      {"optional header runs past the end", put16([](Img) -> size_t { return 0x54; }, 0xFFFF), Outcome::Refused,
       0, 0},
      {"optional header too short for the resource entry", put16([](Img) -> size_t { return 0x54; }, 100),
       Outcome::Refused, 0, 0},
      {"unknown optional header kind", put16([](Img i) { return i.at["optional"]; }, 0x107), Outcome::Refused, 0,
       0},
      {"too few data directories", put32([](Img i) { return i.at["optional"] + 92; }, 2), Outcome::Refused, 0, 0},
      {"huge data directory count", put32([](Img i) { return i.at["optional"] + 92; }, 0xFFFFFFFFu),
       Outcome::Unharmed, 2, 500},
      {"section size past the end but contents inside",
       put32([](Img i) { return i.at["sections"] + 16; }, 0x7FFFFFFF), Outcome::Unharmed, 2, 500},
      {"no resource tree", put32([](Img i) { return i.at["resourceDirectory"]; }, 0), Outcome::Refused, 0, 0},
      {"empty resource tree", put32([](Img i) { return i.at["resourceDirectory"] + 4; }, 0), Outcome::Refused, 0,
       0},
      {"resource tree outside every section", put32([](Img i) { return i.at["resourceDirectory"]; }, 0x9000),
       Outcome::Refused, 0, 0},
      {"resource tree size cuts the root", put32([](Img i) { return i.at["resourceDirectory"] + 4; }, 8),
       Outcome::Refused, 0, 0},
      {"no sections", put16([](Img) -> size_t { return 0x46; }, 0), Outcome::Refused, 0, 0},
      {"section table past the end", put16([](Img) -> size_t { return 0x46; }, 0xFFFF), Outcome::Refused, 0, 0},
      {"section data past the end", put32([](Img i) { return i.at["sections"] + 20; }, 0xFFFFF000u),
       Outcome::Refused, 0, 0},
      {"section size past the end",
       [](Img i) {
         // With the virtual size at 0, only the raw size is left to describe the section; the
         // earlier row with the same raw size keeps its virtual size of 500 and is expected to
         // open.
         PeTestPut32(i.bytes, i.at["sections"] + 8, 0);
         PeTestPut32(i.bytes, i.at["sections"] + 16, 0x7FFFFFFF);
       },
       Outcome::Refused, 0, 0},
      {"file cut inside the tree", [](Img i) { i.bytes.resize(i.at["root"] + 20); }, Outcome::Refused, 0, 0},
      {"huge root count", put16([](Img i) { return i.at["root"] + 14; }, 0xFFFF), Outcome::Refused, 0, 0},
      {"huge named count in the root", put16([](Img i) { return i.at["root"] + 12; }, 0xFFFF), Outcome::Refused,
       0, 0},
      {"resource tree size cuts the type directories",
       put32([](Img i) { return i.at["resourceDirectory"] + 4; }, 16 + 8 * 4), Outcome::AbsentEverywhere, 2, 500},
      {"huge count in a type directory", put16([](Img i) { return i.at["type 2"] + 14; }, 0xFFFF), Outcome::Absent,
       2, 500},
      {"type entry past the tree", put32([](Img i) { return EntryTarget(i, "root", 0); }, 0xFFFFFFFFu),
       Outcome::Absent, 2, 500},
      {"type entry leads to data",
       [](Img i) { PeTestPut32(i.bytes, EntryTarget(i, "root", 0), uint32_t(TreeOffset(i, "type 2"))); },
       Outcome::Absent, 2, 500},
      {"type entry is named", put32([](Img i) { return EntryId(i, "root", 0); }, 0x80000002u), Outcome::Absent, 2,
       500},
      {"id entry leads back to the root", put32([](Img i) { return EntryTarget(i, "type 2", 0); }, 0x80000000u),
       Outcome::Absent, 2, 500},
      {"id entry leads to its own directory",
       [](Img i) {
         // The directory's own entry then turns up at the language level, where its target is
         // still marked as a directory instead of leading to data.
         PeTestPut32(i.bytes, EntryTarget(i, "type 2", 0), 0x80000000u | uint32_t(TreeOffset(i, "type 2")));
       },
       Outcome::Absent, 2, 500},
      {"language entry leads back to the root", put32([](Img i) { return EntryTarget(i, "id 2/500", 0); },
                                                        0x80000000u),
       Outcome::Absent, 2, 500},
      {"language entry past the tree", put32([](Img i) { return EntryTarget(i, "id 2/500", 0); }, 0x7FFFFFF0u),
       Outcome::Absent, 2, 500},
      {"huge count in a language directory", put16([](Img i) { return i.at["id 2/500"] + 14; }, 0xFFFF),
       Outcome::Absent, 2, 500},
      {"data outside every section", put32([](Img i) { return i.at["entry 2/500"]; }, 0x50), Outcome::Absent, 2,
       500},
      {"huge data size", put32([](Img i) { return i.at["entry 2/500"] + 4; }, 0xFFFFFFFFu), Outcome::Absent, 2,
       500},
      {"data address and size wrap",
       [](Img i) {
         // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so an end found by plain addition would come out
         // below the start.
         PeTestPut32(i.bytes, i.at["entry 2/500"], 0xFFFFFFF0u);
         PeTestPut32(i.bytes, i.at["entry 2/500"] + 4, 0x20);
       },
       Outcome::Absent, 2, 500},
      {"data past the section's end", put32([](Img i) { return i.at["entry 2/500"] + 4; }, 0x1000),
       Outcome::Absent, 2, 500},
      {"string block cut short", put32([](Img i) { return i.at["entry 6/1"] + 4; }, 3), Outcome::Absent, 0, 0},
      {"string count runs past the block", put16([](Img i) { return i.at["data 6/1"]; }, 0xFFFF),
       Outcome::Absent, 0, 2},
  };
}

// Every lookup the tests know of, so a damaged image is walked everywhere; whatever is found lies in the file.
void LookUpEverything(const PeResources& pe, const ExactCopy& file) {
  auto inside = [&](const PeBytes& b) {
    // The size is compared first so that file.size - b.size cannot wrap below zero.
    return b.data >= file.data.get() && b.size <= file.size && b.data - file.data.get() <= file.size - b.size;
  };
  const uint16_t types[] = {0, 2, 3, 5, 6, 0xFFFF};
  const uint16_t ids[] = {0, 1, 63, 100, 500, 0xFFFF};
  for (uint16_t type : types) {
    for (uint16_t id : ids) {
      PeBytes b{};
      if (PeResourcesFind(&pe, type, id, &b)) {
        ASSERT_TRUE(inside(b));
      }
    }
  }
  for (uint16_t id : {0, 1, 2, 15, 1002, 65535}) {
    PeBytes b{};
    if (PeResourcesFindString(&pe, id, &b)) {
      ASSERT_TRUE(inside(b));
    }
  }
}

TEST(PeResources, DamagedImagesAreRefusedOrAnswerAbsent) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    PeTestImage image = PeTestBuild(StandardResources());
    d.apply(image);
    ExactCopy file(image.bytes);
    PeResources pe;
    bool opened = PeResourcesOpen(file.data.get(), file.size, &pe);
    ASSERT_EQ(opened, d.outcome != Outcome::Refused);
    if (!opened) continue;
    LookUpEverything(pe, file);
    PeBytes b{};
    bool victimFound = (d.victimType == 0)
                           ? PeResourcesFindString(&pe, static_cast<uint16_t>(d.victimId), &b)
                           : PeResourcesFind(&pe, static_cast<uint16_t>(d.victimType),
                                             static_cast<uint16_t>(d.victimId), &b);
    EXPECT_EQ(victimFound, d.outcome == Outcome::Unharmed);
    // String 1002 lives in block 63, which local damage has to leave readable; this holds for the
    // Unharmed rows as well.
    EXPECT_EQ(PeResourcesFindString(&pe, 1002, &b), d.outcome != Outcome::AbsentEverywhere);
  }
}

TEST(PeResources, TruncationIsRefusedUntilTheSectionIsWhole) {
  // The section's raw data is padded past its contents; only the padding may be cut.
  PeTestImage image = PeTestBuild(StandardResources());
  // The section's virtual size holds the tree size before rounding: 512 + 500 = 1012 in a file of
  // 1024 bytes. Lengths 0 to 1011 have to be refused and 1012 to 1024 accepted.
  size_t contentsEnd = image.at["root"] + PeTestGet32(image.bytes, image.at["sections"] + 8);
  for (size_t length = 0; length <= image.bytes.size(); ++length) {
    SCOPED_TRACE(length);
    ExactCopy file(std::vector<uint8_t>(image.bytes.begin(), image.bytes.begin() + length));
    PeResources pe;
    bool whole = length >= contentsEnd;
    EXPECT_EQ(PeResourcesOpen(file.data.get(), file.size, &pe), whole);
    LookUpEverything(pe, file);  // a refused image answers absent to everything
    PeBytes b{};
    EXPECT_EQ(PeResourcesFind(&pe, 2, 500, &b), whole);
  }
}

TEST(PeResources, RandomlyDamagedImagesNeverReadOutsideTheFile) {
  PeTestImage image = PeTestBuild(StandardResources());
  // The fixed seed repeats the same damage on each run with a given standard library; the
  // distributions may give other values with another library.
  std::mt19937 random(1234);
  std::uniform_int_distribution<size_t> anywhere(0, image.bytes.size() - 1);
  std::uniform_int_distribution<size_t> inHeadersOrTree(0, image.at["data 6/1"]);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> changes(1, 6);
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> damaged = image.bytes;
    for (int n = changes(random); n > 0; --n) {
      // n counts down to 1, which is odd, so each round aims at least one write at the headers or
      // the tree.
      size_t at = (n % 2) ? inHeadersOrTree(random) : anywhere(random);
      // About a quarter of the writes use 0xFF, which makes huge counts, sizes and offsets more
      // frequent than evenly spread bytes would.
      damaged[at] = (byte(random) < 64) ? 0xFF : static_cast<uint8_t>(byte(random));
    }
    ExactCopy file(damaged);
    PeResources pe;
    PeResourcesOpen(file.data.get(), file.size, &pe);
    LookUpEverything(pe, file);
    // A failed ASSERT inside LookUpEverything returns from that helper alone, so the loop has to
    // check for it to stop at the first bad round.
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
