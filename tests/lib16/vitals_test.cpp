/*
 * These tests drive the library through its export table, with a table of fake host services
 * behind it. The services answer from gHost and note there what they were asked, so a test sets
 * figures, calls an export by ordinal and checks both the answer and the requests. The fixture
 * rebuilds gHost, installs the services and runs VitalsLibMain before each of its tests.
 * Registration through ordinal 2 comes before the memory total is read with function 1 of ordinal
 * 3, since that total is fixed at initialisation. The last test runs with no services at all.
 */
#include "lib16/vitals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The stand-in host: figures the tests set, and a record of what the library asked.
struct FakeHost {
  uint16_t resources = 0;
  uint32_t freeSpace = 0;
  bool pageSizeFails = false;
  uint16_t bx = 0;
  uint16_t cx = 0;
  bool infoFails = false;
  uint8_t info[VitalsDpmiInfoBytes] = {};
  std::vector<uint16_t> resourceArguments;
  std::vector<uint16_t> freeSpaceArguments;
  struct Box {
    uint16_t owner;
    std::string text;
    std::string caption;
    uint16_t style;
  };
  std::vector<Box> boxes;
  int infoCalls = 0;
};

FakeHost gHost;

// The entries are positional and must follow the member order of Win16Services. They are
// captureless lambdas, which convert to plain function pointers, so their state has to live in the
// global gHost.
const Win16Services kServices = {
    [](uint16_t which) -> uint16_t {
      gHost.resourceArguments.push_back(which);
      return gHost.resources;
    },
    [](uint16_t flags) -> uint32_t {
      gHost.freeSpaceArguments.push_back(flags);
      return gHost.freeSpace;
    },
    [](uint16_t owner, const char* text, const char* caption, uint16_t style) -> int16_t {
      gHost.boxes.push_back({owner, text, caption, style});
      return 1;
    },
    [](uint16_t* bx, uint16_t* cx) {
      // True means failure for this call and the next one. The outputs are left untouched here, so
      // the library has to go by the result.
      if (gHost.pageSizeFails) return true;
      *bx = gHost.bx;
      *cx = gHost.cx;
      return false;
    },
    [](uint8_t* buffer) {
      ++gHost.infoCalls;
      if (gHost.infoFails) {
        std::memset(buffer, 0x5A, VitalsDpmiInfoBytes);  // what a failed call may leave behind
        return true;
      }
      std::memcpy(buffer, gHost.info, VitalsDpmiInfoBytes);
      return false;
    },
};

// Stores the page count low byte first, whatever the byte order of the machine running the test:
// 0x999 becomes 99 09 00 00.
void SetPages(uint32_t pages) {
  for (int i = 0; i < 4; ++i) gHost.info[VitalsDpmiAddressSpaceOffset + i] = static_cast<uint8_t>(pages >> (8 * i));
}

// Calls an export by ordinal as the thunk does.
uint32_t Call(uint16_t ordinal, uint32_t first, uint32_t second) {
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. The
  // last line therefore tests the pointers again and answers 0 instead of calling through null.
  const VitalsExport* entry = VitalsExportByOrdinal(ordinal);
  EXPECT_NE(entry, nullptr);
  EXPECT_NE(entry->thunkEntry, nullptr);
  return entry && entry->thunkEntry ? entry->thunkEntry(first, second) : 0;
}

// The worker takes the function number in its second argument; the first is passed as 0.
uint32_t Proc(uint32_t function) { return Call(3, 0, function); }

class Vitals : public testing::Test {
 protected:
  void SetUp() override {
    // A new FakeHost also empties the request records, so nothing carries over from an earlier
    // test. The noise fill must come before SetPages, which writes its four bytes over it.
    gHost = FakeHost{};
    std::memset(gHost.info, 0xAA, sizeof gHost.info);  // the fields beside the one read are noise
    gHost.bx = 0x0001;
    gHost.cx = 4096;
    SetPages(0x100);
    VitalsSetServices(&kServices);
    // The 0x1234 passed here is the value that VitalsInstance is expected to give back.
    EXPECT_EQ(VitalsLibMain(0x1234, 0x20, 0x400, ""), 1);
  }
  void TearDown() override { VitalsSetServices(nullptr); }
};

TEST_F(Vitals, TheExportsByOrdinalAndTheModule) {
  struct Case {
    uint16_t ordinal;
    const char* name;
  };
  const Case cases[] = {{1, "WEP"}, {2, "VITALSINIT"}, {3, "VITALSPROC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordinal);
    const VitalsExport* entry = VitalsExportByOrdinal(c.ordinal);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, c.name);
    EXPECT_EQ(entry->ordinal, c.ordinal);
  }
  EXPECT_EQ(VitalsExportByOrdinal(0), nullptr);
  EXPECT_EQ(VitalsExportByOrdinal(4), nullptr);
  EXPECT_EQ(VitalsExportByOrdinal(1)->exitProcedure(0), 1);
  EXPECT_EQ(VitalsInstance(), 0x1234);
  EXPECT_STREQ(VitalsModuleName, "CURVIX16");
  EXPECT_STREQ(VitalsDescription, "16-bit Curvix Library");
  EXPECT_STREQ(VitalsFileName, "CURVIX16.DLL");
}

TEST_F(Vitals, TheWorkerAnswersEachFunction) {
  // This registration takes the total from the fixture's figures: 0x100 pages of 4096 bytes, or
  // 0x100000.
  EXPECT_EQ(Call(2, 0xDEAD, 0xBEEF), 1u) << "the arguments are ignored and registration succeeds";
  gHost.resources = 73;
  gHost.freeSpace = 0x00C00000;
  EXPECT_EQ(Proc(0), 73u);
  EXPECT_EQ(Proc(1), 0x100u * 4096);
  EXPECT_EQ(Proc(2), 0x00C00000u);
  // Comparing the whole vectors also proves that each service was asked once, so the other
  // functions did not call it.
  EXPECT_EQ(gHost.resourceArguments, std::vector<uint16_t>{VitalsGfsrSystemResources});
  EXPECT_EQ(gHost.freeSpaceArguments, std::vector<uint16_t>{0});
  EXPECT_TRUE(gHost.boxes.empty());

  // Function 1 keeps the figure of the initialisation while the host's figures change; the others follow.
  SetPages(0x999);
  gHost.cx = 8192;
  gHost.resources = 12;
  gHost.freeSpace = 5;
  // Registering again must not refresh the total. A new computation would give 0x999 * 8192
  // instead of 0x100 * 4096.
  EXPECT_EQ(Call(2, 0, 0), 1u);
  EXPECT_EQ(Proc(1), 0x100u * 4096);
  EXPECT_EQ(Proc(1), 0x100u * 4096);
  EXPECT_EQ(gHost.infoCalls, 1) << "computed once per load";
  EXPECT_EQ(Proc(0), 12u);
  EXPECT_EQ(Proc(2), 5u);
}

TEST_F(Vitals, AnUnknownFunctionShowsItsNumberAndAnswersZero) {
  struct Case {
    uint32_t function;
    const char* text;
  };
  // The number is printed as signed 32-bit, so 0xFFFFFFFF shows as -1 and 0x80000000 as the
  // longest text, with eleven characters for the number.
  const Case cases[] = {
      {3, "Unknown function (#3) specified in call to VITALS16.DLL"},
      {0xFFFFFFFF, "Unknown function (#-1) specified in call to VITALS16.DLL"},
      {0x7FFFFFFF, "Unknown function (#2147483647) specified in call to VITALS16.DLL"},
      {0x80000000, "Unknown function (#-2147483648) specified in call to VITALS16.DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    gHost.boxes.clear();
    EXPECT_EQ(Proc(c.function), 0u);
    ASSERT_EQ(gHost.boxes.size(), 1u);
    EXPECT_EQ(gHost.boxes[0].owner, 0);
    EXPECT_EQ(gHost.boxes[0].text, c.text);
    // Strictly less, so that the terminating zero fits in the message buffer too.
    EXPECT_LT(gHost.boxes[0].text.size(), VitalsMessageBytes);
    EXPECT_EQ(gHost.boxes[0].caption, "ERROR");
    EXPECT_EQ(gHost.boxes[0].style, VitalsMbIconHand);
  }
}

TEST_F(Vitals, TheTotalFromTheDpmiFigures) {
  struct Case {
    const char* title;
    bool pageSizeFails;
    bool infoFails;
    uint16_t bx;
    uint16_t cx;
    uint32_t pages;
    uint32_t total;
  };
  // The limit lies between two rows: 0xFFFFF * 4096 = 0xFFFFF000 still fits, while 0x100000 * 4096
  // is exactly 2^32 and gives 0xFFFFFFFF. A page count of 0xFFFFFFFF means no figure and gives 0,
  // but 0xFFFFFFFE is an ordinary count and saturates.
  const Case cases[] = {
      {"pages times CX", false, false, 0, 4096, 0x100, 0x100000},
      {"BX is not used", false, false, 0xFFFF, 4096, 0x100, 0x100000},
      {"an odd page size", false, false, 0, 1000, 12345, 12345000},
      {"the largest product that fits", false, false, 7, 4096, 0xFFFFF, 0xFFFFF000},
      {"a product past 32 bits saturates", false, false, 0, 4096, 0x100000, 0xFFFFFFFF},
      {"a far larger product saturates", false, false, 0, 0xFFFF, 0xFFFFFFFE, 0xFFFFFFFF},
      {"the page size call fails", true, false, 0, 4096, 0x100, 0},
      {"the free memory call fails", false, true, 0, 4096, 0x100, 0},
      {"both calls fail", true, true, 0, 4096, 0x100, 0},
      {"the page count is not available", false, false, 0, 4096, 0xFFFFFFFF, 0},
      {"no pages", false, false, 0, 4096, 0, 0},
      {"a page size of 0", false, false, 0, 0, 0x100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Loading again lets the total be computed afresh; without it the rows after the first would
    // see the first row's figure.
    EXPECT_EQ(VitalsLibMain(1, 0, 0, ""), 1);
    gHost.pageSizeFails = c.pageSizeFails;
    gHost.infoFails = c.infoFails;
    gHost.bx = c.bx;
    gHost.cx = c.cx;
    SetPages(c.pages);
    EXPECT_EQ(Call(2, 0, 0), 1u) << "registration succeeds whatever DPMI says";
    EXPECT_EQ(Proc(1), c.total);
  }
}

TEST(VitalsWithoutServices, EveryFunctionAnswersZero) {
  VitalsSetServices(nullptr);
  EXPECT_EQ(VitalsLibMain(1, 0, 0, ""), 1);
  EXPECT_EQ(VITALSINIT(0, 0), 1u);
  // Function 3 is an unknown one, so this also covers the path that would otherwise show a message
  // box.
  for (uint32_t function : {0u, 1u, 2u, 3u}) EXPECT_EQ(VITALSPROC(0, function), 0u) << function;
}

}  // namespace
