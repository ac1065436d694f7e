/*
 * Turns a key byte into a set of class bits by one lookup in a 256-entry table built at compile
 * time. The builder ORs bits in, and the predicates test a key's entry against a mask; the postfix
 * test compares key codes instead, because '!' and '%' have no class. Nothing here changes at run
 * time.
 */
#include "relations/field/eq_key_class.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> BuildClassTable() {
  std::array<uint32_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) {
    t[c] |= EqClassLetter;
    t[c | 0x80] |= EqClassGreek;
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    t[c] |= EqClassLetter;
    t[c | 0x80] |= EqClassGreek;
  }
  for (int c = '0'; c <= '9'; ++c) t[c] |= EqClassDigit;
  for (int c : {int{'<'}, int{'='}, int{'>'}, 188, 190}) t[c] |= EqClassRelational;
  for (int c : {int{'+'}, int{'-'}, 171}) t[c] |= EqClassSign;
  for (int c : {int{'*'}, int{'/'}, 170, 174, 175}) t[c] |= EqClassTimes;
  for (int c : {34, 39, 167}) t[c] |= EqClassQuote;
  t['^'] |= EqClassCaret;
  for (int c : {10, 13, 35}) t[c] |= EqClassReturn;
  t['('] |= EqClassOpenParen;
  t[')'] |= EqClassCloseParen;
  t['['] |= EqClassOpenSquare;
  t[']'] |= EqClassCloseSquare;
  t['{'] |= EqClassOpenBrace;
  t['}'] |= EqClassCloseBrace;
  t['|'] |= EqClassBar;
  t['.'] |= EqClassPoint;
  t[8] |= EqClassBackspace;
  t[3] |= EqClassEndMarker;
  for (int c : {int{'_'}, 96}) t[c] |= EqClassTemplate;
  for (int c : {219, 251}) t[c] |= EqClassOpenFloorCeil;
  for (int c : {221, 253}) t[c] |= EqClassCloseFloorCeil;
  // 184 lies outside the shifted letters (193 to 218 and 225 to 250), so it gets the Greek bit
  // separately; it then passes as a name letter, while EqKeyIsGreek leaves it out.
  t[184] |= EqClassGreek;
  t['~'] |= EqClassTilde;
  t[31] |= EqClassDown;
  t[1] |= EqClassCaretMark;
  return t;
}

constexpr std::array<uint32_t, 256> kClasses = BuildClassTable();

}  // namespace

bool EqKeyClass(uint8_t key, uint32_t mask) { return (kClasses[key] & mask) != 0; }

uint32_t EqKeyClasses(uint8_t key) { return kClasses[key]; }

bool EqKeyIsGreek(uint8_t key) { return key != EqKeyInfinity && (kClasses[key] & EqClassGreek) != 0; }

bool EqKeyIsNameLetter(uint8_t key) { return (kClasses[key] & (EqClassLetter | EqClassGreek)) != 0; }

bool EqKeyIsReturn(uint8_t key) { return (kClasses[key] & EqClassReturn) != 0; }

bool EqKeyIsPostfix(uint8_t key) {
  return key == '!' || key == EqKeyDegree || key == 39 || key == 34 || key == '%';
}
