// Key codes of the equation field and their classes: one byte per key, tested against a 26-bit mask of classes.
// Every parsing decision of the field and every glyph choice of the typesetter is stated with these classes;
// a key outside every class (edit codes, '$', '!', '%', ',', ':') answers false for every mask.
#pragma once
#include <cstdint>

// Keys with a meaning of their own (ordinary printable keys mean themselves).
enum EqKey : uint8_t {
  EqKeyEnd = 0,           // end of a key string
  EqKeyCaretMark = 1,     // the caret's place in the structure; never stored
  EqKeyPrevBox = 2,       // Shift+Tab
  EqKeyEndMarker = 3,     // completeness test; never stored
  EqKeyLeft4 = 5,         // Shift+Left (133 with Ctrl)
  EqKeyRight4 = 6,        // Shift+Right (134 with Ctrl)
  EqKeyBackspace = 8,
  EqKeyNextBox = 9,       // Tab
  EqKeyLineFeed = 10,     // acts as return
  EqKeyReturn = 13,
  EqKeyEscape = 27,
  EqKeyLeft = 28,
  EqKeyRight = 29,
  EqKeyUp = 30,           // simple exponent
  EqKeyDown = 31,         // opens a subscript
  EqKeyHash = 35,         // acts as return
  EqKeyDollar = 36,       // begins an escape that runs to the next dollar sign
  EqKeyBackslash = 92,    // opens a subscript like 31
  EqKeyBackquote = 96,    // root
  EqKeyDelete = 127,
  EqKeyCtrlLeft4 = 133,
  EqKeyCtrlRight4 = 134,
  EqKeyClear = 136,       // Ctrl+Backspace
  EqKeyStart = 156,       // Ctrl+Left: caret to the start
  EqKeyFinish = 157,      // Ctrl+Right: caret to the end
  EqKeyFullExp = 158,     // Ctrl+Up: full exponent closed by return
  EqKeyDegree = 167,
  EqKeyTimes = 170,
  EqKeyPlusMinus = 171,
  EqKeyDot = 174,         // times, drawn as a dot
  EqKeyDivide = 175,
  EqKeyInfinity = 184,
  EqKeyLessEq = 188,
  EqKeyElementOf = 189,   // equality shown as an element-of sign
  EqKeyGreaterEq = 190,
  EqKeyFloorOpen = 219,
  EqKeyFloorClose = 221,
  EqKeyFullExpCaret = 222,  // Ctrl+'^': stored as 158
  EqKeyCeilOpen = 251,
  EqKeyCeilClose = 253,
  EqKeyClear2 = 255,      // Ctrl+Delete
};

// Class bits.
enum EqKeyClassBit : uint32_t {
  EqClassLetter = 1u << 0,       // A-Z, a-z
  EqClassDigit = 1u << 1,        // 0-9
  EqClassRelational = 1u << 2,   // < = > 188 190 (not 189)
  EqClassSign = 3u << 3,         // + - 171 (two bits: a key is in the class when either is in the mask)
  EqClassTimes = 1u << 5,        // * / 170 174 175
  EqClassQuote = 1u << 6,        // " ' 167
  EqClassCaret = 1u << 7,        // ^
  EqClassReturn = 1u << 8,       // 10 13 35
  EqClassOpenParen = 1u << 9,
  EqClassCloseParen = 1u << 10,
  EqClassOpenSquare = 1u << 11,
  EqClassCloseSquare = 1u << 12,
  EqClassOpenBrace = 1u << 13,
  EqClassCloseBrace = 1u << 14,
  EqClassBar = 1u << 15,
  EqClassPoint = 1u << 16,
  EqClassBackspace = 1u << 17,
  EqClassEndMarker = 1u << 18,
  EqClassTemplate = 1u << 19,    // _ and backquote (fraction, root)
  EqClassOpenFloorCeil = 1u << 20,
  EqClassCloseFloorCeil = 1u << 21,
  EqClassGreek = 1u << 22,       // an ASCII letter with bit 7 set, and 184
  EqClassTilde = 1u << 23,
  EqClassDown = 1u << 24,        // 31
  EqClassCaretMark = 1u << 25,   // 1
};

// Keys that can start a factor (an implicit product); '|' and the caret mark cannot.
constexpr uint32_t EqMaskFactorStart = EqClassLetter | EqClassDigit | EqClassOpenParen | EqClassOpenSquare |
                                       EqClassOpenBrace | EqClassPoint | EqClassTemplate | EqClassOpenFloorCeil |
                                       EqClassGreek | EqClassTilde;
// Keys after which a run of letters ends as a name.
constexpr uint32_t EqMaskNameTerminator = EqClassRelational | EqClassTimes | EqClassQuote | EqClassCaret |
                                          EqClassReturn | EqClassCloseParen | EqClassCloseSquare |
                                          EqClassCloseBrace | EqClassEndMarker;

bool EqKeyClass(uint8_t key, uint32_t mask);
uint32_t EqKeyClasses(uint8_t key);  // every class bit of the key

bool EqKeyIsGreek(uint8_t key);      // an ASCII letter with bit 7 set (not 184)
bool EqKeyIsNameLetter(uint8_t key); // ASCII letter, Greek letter or 184
bool EqKeyIsReturn(uint8_t key);     // 10, 13, 35
bool EqKeyIsPostfix(uint8_t key);    // ! 167 ' " %
