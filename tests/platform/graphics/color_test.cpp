/*
 * Checks colours in three layers: conversion between 16-bit channels and byte formats, colour
 * lists, and the reference-counted colour table. The table threads its entries onto two linked
 * lists, used and free, that start at usedHead and freeHead. Retaining a colour finds or adds its
 * entry, and releasing it lowers the count until the entry goes back to the free list. Compacting
 * moves the used entries to the front, so an index taken before it may no longer hold.
 */
#include <gtest/gtest.h>

#include "platform/graphics/color16.h"
#include "platform/graphics/color_list.h"
#include "platform/graphics/color_table.h"

namespace {

// The results are those of a division by 257 with the remainder dropped, not of taking the high
// byte: 0xFF00 is 65280 and gives 254, and 0x0100 gives 0.
TEST(Color16, ChannelsConvertToBytesAndBack) {
  struct Case {
    uint16_t channel;
    uint8_t byte;
  };
  const Case cases[] = {{0xFFFF, 255}, {0x8080, 128}, {0, 0}, {0x00FF, 0}, {0x0100, 0}, {0x0101, 1}, {0xFEFE, 254},
                        {0xFEFF, 254}, {0xFF00, 254}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.channel);
    EXPECT_EQ(ColorChannelToByte(k.channel), k.byte);
  }
  // Every byte must survive the trip through a channel, since colours are stored in byte formats
  // and read back.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ColorChannelToByte(ColorByteToChannel(static_cast<uint8_t>(b))), b);
  Color16 c{0xFFFF, 0x8080, 0x0101};
  uint32_t rgb;
  ColorToRGB(&c, &rgb);
  // Red sits in the lowest byte and blue in the third, so 0xFF, 0x80 and 0x01 read as 0x0180FF.
  EXPECT_EQ(rgb, 0x0180FFu);
  Color16 back;
  ColorFromRGB(&rgb, &back);
  // Equality holds because each channel of c is a byte repeated twice. A channel of 0xFF00 would
  // become byte 254 and come back different.
  EXPECT_TRUE(ColorEqual(&back, &c));
  uint8_t entry[4];
  ColorToPaletteEntry(&c, entry);
  EXPECT_EQ(entry[0], 255);
  EXPECT_EQ(entry[2], 1);
  EXPECT_EQ(entry[3], 0);
  uint8_t quad[4];
  ColorsToRgbQuads(1, &c, quad);
  EXPECT_EQ(quad[0], 1);  // blue first
  EXPECT_EQ(quad[2], 255);
}

TEST(Color16, StandardColoursAreTheBasicColoursAndSevenGreys) {
  ColorStandardInit();
  // The step is 65535 / 7, cut to 9362. The last grey is full white and not 7 * 9362 = 65534.
  const uint16_t greys[8] = {0, 9362, 18724, 28086, 37448, 46810, 56172, 65535};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // The index is read as three bits with red highest: 5 is binary 101, which is red and blue.
    EXPECT_EQ(StandardColors[i].red, (i & 4) ? 0xFFFF : 0);
    EXPECT_EQ(StandardColors[i].green, (i & 2) ? 0xFFFF : 0);
    EXPECT_EQ(StandardColors[i].blue, (i & 1) ? 0xFFFF : 0);
    EXPECT_EQ(StandardColors[8 + i].red, greys[i]);
    EXPECT_EQ(StandardColors[8 + i].blue, greys[i]);
  }
  EXPECT_TRUE(ColorListIsBlackWhite(&BlackWhiteList));
}

TEST(ColorList, SearchFromTheEndAndBlackWhiteInEitherOrder) {
  Color16 colours[3] = {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}};
  ColorList list{3, colours};
  // The colour stands at 0 and at 2, and the search from the end meets 2 first.
  EXPECT_EQ(ColorListIndexOf(&list, Color16{1, 1, 1}), 2);
  EXPECT_EQ(ColorListIndexOf(&list, Color16{3, 3, 3}), -1);
  Color16 wb[2] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}};
  ColorList whiteBlack{2, wb};
  EXPECT_TRUE(ColorListIsBlackWhite(&whiteBlack));
  // One unit in one channel is enough to fail, so the comparison has no tolerance.
  wb[1].blue = 1;
  EXPECT_FALSE(ColorListIsBlackWhite(&whiteBlack));
  ColorList* clone = ColorListClone(&list);
  EXPECT_EQ(clone->count, 3u);
  // The clone has an array of its own, so deleting it does not touch the array on the stack.
  EXPECT_NE(clone->colors, colours);
  ColorListDelete(clone);
  ColorListDelete(nullptr);
  ColorListFreeItems(nullptr);
}

TEST(ColorList, ScreenGridStopsAtTheWantedCountOrAtTheEndOfTheGrid) {
  ColorList some;
  // True means that the wanted count was reached, false that the grid ended first. The caller
  // frees the items in both cases.
  EXPECT_TRUE(ColorListFromScreenGrid(&some, 10));
  EXPECT_EQ(some.count, 10u);
  // Blue changes fastest over 8 levels, so entry 1 has blue level 1, which is 255 / 7 = 36. Eight
  // levels in three channels make the 512 colours below.
  EXPECT_EQ(some.colors[1].blue, ColorByteToChannel(255 / 7));
  ColorListFreeItems(&some);
  ColorList all;
  EXPECT_FALSE(ColorListFromScreenGrid(&all, 0xFFFF));  // a true-colour screen shows all 512 grid colours
  EXPECT_EQ(all.count, 512u);
  ColorListFreeItems(&all);
  ColorList screen;
  ColorListSystemPalette(&screen);  // no palette: the screen colours
  EXPECT_EQ(screen.count, 512u);
  ColorListFreeItems(&screen);
}

// The indexes of a table's list from a head.
std::vector<int> ListOf(const ColorTable* t, int16_t head) {
  std::vector<int> out;
  // A negative index ends a list. A link back to an earlier entry would keep this loop running
  // forever.
  for (int16_t i = head; i >= 0; i = t->entries[i].next) out.push_back(i);
  return out;
}

TEST(ColorTable, RetainReleaseAndCompactKeepTheListsRight) {
  ColorTable* t = ColorTableNew(8);
  EXPECT_EQ(ListOf(t, t->freeHead), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(ListOf(t, t->usedHead).empty());
  const Color16 a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0}, d{4, 0, 0}, e{5, 0, 0}, f{6, 0, 0};
  // Fills entries 0 to 5 in this order and leaves 6 and 7 free.
  for (const Color16& x : {a, b, c, d, e, f}) ColorTableRetain(t, x);
  EXPECT_EQ(ColorTableRetain(t, b), 1);  // an existing colour gains a reference
  EXPECT_EQ(ColorTableRefCount(t, 1), 2);
  EXPECT_EQ(ColorTableRelease(t, b), 1);
  EXPECT_EQ(ColorTableRefCount(t, 1), 1);  // still used
  // The release that frees the entry still returns its index, so -1 tells the caller that the
  // colour was not there at all.
  EXPECT_EQ(ColorTableRelease(t, b), 1);
  EXPECT_EQ(ColorTableRefCount(t, 1), 0);  // freed
  EXPECT_EQ(ColorTableRelease(t, b), -1);
  ColorTableRelease(t, a);
  ColorTableRelease(t, e);
  ColorTableRelease(t, f);
  // Used entries at 2, 3 (c, d); free heads pushed as released.
  EXPECT_EQ(ColorTableUsedCount(t), 2);
  EXPECT_EQ(ColorTableFreeCount(t), 6);
  // Moves c from entry 2 to 0 and d from 3 to 1, keeping their order, and puts the free list back
  // in ascending order.
  ColorTableCompact(t);
  EXPECT_EQ(ListOf(t, t->usedHead), (std::vector<int>{0, 1}));
  EXPECT_EQ(ListOf(t, t->freeHead), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  Color16 at;
  ColorTableColorAt(t, 0, &at);
  EXPECT_TRUE(ColorEqual(&at, &c));
  ColorTableColorAt(t, 1, &at);
  EXPECT_TRUE(ColorEqual(&at, &d));
  // The variable still holds d, so a red of 0 shows that an index out of range overwrites the
  // result.
  ColorTableColorAt(t, -1, &at);
  EXPECT_EQ(at.red, 0);
  ColorTableColorAt(t, 8, &at);
  EXPECT_EQ(at.red, 0);
  EXPECT_EQ(ColorTableRefCount(t, 99), 0);
  ColorTableDelete(t);
}

TEST(ColorTable, CompactMovesEntriesAtOneThreeAndFiveToTheFront) {
  ColorTable* t = ColorTableNew(8);
  Color16 colours[6];
  for (uint16_t i = 0; i < 6; ++i) {
    colours[i] = Color16{static_cast<uint16_t>(i + 1), 0, 0};
    ColorTableInsert(t, colours[i]);
  }
  // Leaves the colours at 1, 3 and 5, whose reds are 2, 4 and 6, or 2 * i + 2 after compacting.
  // The one at 3 gets a second reference and lands at entry 1, and the entry it left must then
  // count 0.
  for (int i : {0, 2, 4}) ColorTableRelease(t, colours[i]);
  ColorTableRetain(t, colours[3]);  // counts move with their colours
  ColorTableCompact(t);
  EXPECT_EQ(ListOf(t, t->usedHead), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ListOf(t, t->freeHead), (std::vector<int>{3, 4, 5, 6, 7}));
  for (int i = 0; i < 3; ++i) {
    Color16 at;
    ColorTableColorAt(t, i, &at);
    EXPECT_EQ(at.red, 2 * i + 2);
  }
  EXPECT_EQ(ColorTableRefCount(t, 1), 2);
  EXPECT_EQ(ColorTableRefCount(t, 3), 0);
  ColorTableDelete(t);
}

TEST(ColorTable, AFullTableRefusesAndCopiesResize) {
  ColorTable* t = ColorTableNew(2);
  EXPECT_TRUE(ColorTableAdd(t, Color16{1, 1, 1}));
  EXPECT_TRUE(ColorTableRetainOk(t, Color16{2, 2, 2}));
  EXPECT_EQ(ColorTableInsert(t, Color16{3, 3, 3}), -1);
  EXPECT_FALSE(ColorTableRetainOk(t, Color16{3, 3, 3}));
  EXPECT_FALSE(ColorTableReleaseOk(t, Color16{3, 3, 3}));
  ColorTableCompact(t);
  EXPECT_EQ(t->freeHead, -1);
  ColorTable* big = ColorTableNew(5);
  // The target takes on the source's capacity, so a table made for 5 ends with 2.
  ColorTableCopyTo(t, big);
  EXPECT_EQ(ColorTableCapacity(big), 2);
  EXPECT_EQ(ColorTableUsedCount(big), 2);
  ColorTable* clone = ColorTableClone(t);
  // Equal indexes show that the clone kept the entries at their positions.
  EXPECT_EQ(ColorTableRetain(clone, Color16{2, 2, 2}), ColorTableRetain(t, Color16{2, 2, 2}));
  ColorTableDelete(clone);
  ColorTableDelete(big);
  ColorTableDelete(t);
  ColorTableDelete(nullptr);
}

}  // namespace
