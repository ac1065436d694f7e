/*
 * Holds two constant tables, palettes and buttons, read through index accessors. A button row
 * pairs a sample, with a, x and y as operands, with a key text that leaves them out: a^2 goes with
 * ^2. Some literals are split after a hex escape because a following letter a would be read as
 * another hex digit.
 */
#include "relations/boxes/eq_palettes.h"

namespace {

// The third number is a run length in kButtons and the fourth its start: 0 + 9 = 9, 9 + 6 = 15, up
// to 45 + 8 = 53. Inserting a button shifts every later start.
constexpr EqPalette kPalettes[EqPaletteCount] = {
    {1049, 6, 9, 0, 2},  {1050, 6, 6, 9, 2},   {1051, 6, 6, 15, 2}, {1052, 6, 8, 21, 2},
    {1053, 4, 4, 29, 2}, {1054, 6, 12, 33, 1}, {1055, 6, 8, 45, 2},
};

// \n is the return code 10; \x60 the root key; \\ the subscript key.
constexpr EqPaletteButton kButtons[EqPaletteButtonCount] = {
    {2, "`\nx\n", "`\n"},
    {2, "`3\nx\n", "`3\n"},
    {2, "`x\ny\n", "`"},
    {2, "a^2", "^2"},
    {2, "a^3", "^3"},
    {2, "a^x", "^"},
    {2, "logx", "log"},
    {2, "lnx", "ln"},
    {2, "log\\x\ny", "log\\"},
    {2, "_x\ny\n", "_"},
    {2, "a\xaax", "\xaa"},
    {2, "\xabx", "\xab"},
    {3, "min(x,y)", "min("},
    {3, "max(x,y)", "max("},
    {2, "a!", "!"},
    {2, "\xf1", "\xf1"},
    {2, "\xf0", "\xf0"},
    {2, "\xe1", "\xe1"},
    {2, "\xe2", "\xe2"},
    {2, "\xe4", "\xe4"},
    {2, "\xe5", "\xe5"},
    {3, "Arc", "Arc"},
    {3, "arc", "arc"},
    {3, "sinhx", "sinh"},
    {3, "coshx", "cosh"},
    {3, "tanhx", "tanh"},
    {3, "cothx", "coth"},
    {3, "cschx", "csch"},
    {3, "sechx", "sech"},
    {2, "\xfbx", "\xfb"},
    {2, "\xfb" "a\xfd", "\xfd"},
    {2, "\xdbx", "\xdb"},
    {2, "\xdb" "a\xdd", "\xdd"},
    {2, "a=x", "="},
    {2, "a>x", ">"},
    {2, "a<x", "<"},
    {2, "a=/x", "=/"},
    {2, "a>/x", ">/"},
    {2, "a</x", "</"},
    {2, "a\xbdx", "\xbd"},
    {2, "a\xbex", "\xbe"},
    {2, "a\xbcx", "\xbc"},
    {2, "a\xbd/x", "\xbd/"},
    {2, "a\xbe/x", "\xbe/"},
    {2, "a\xbc/x", "\xbc/"},
    {3, "Arc", "Arc"},
    {3, "arc", "arc"},
    {2, "sinx", "sin"},
    {2, "cosx", "cos"},
    {2, "tanx", "tan"},
    {2, "cscx", "csc"},
    {2, "secx", "sec"},
    {2, "cotx", "cot"},
};

}  // namespace

const EqPalette& EqPaletteAt(int16_t index) { return kPalettes[index]; }
// The index counts through the whole table, not within a palette: the third button of the run
// starting at 9 is 11.
const EqPaletteButton& EqPaletteButtonAt(int16_t index) { return kButtons[index]; }
