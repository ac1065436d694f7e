// Key events to editor codes. A KeyRecord names the arrows by the key table (29 up, 30 right); the equation
// editors read 29 as right and 30 as up. This is the one place that swaps them; the Shift and Ctrl rules then
// act on the editor code (Shift+Right 6, Ctrl+Up 158, Ctrl+Return 141).
#pragma once
#include <cstdint>

struct KeyRecord;

// The editor code of one key event; 0 for a record without a character.
uint8_t KeyEventToCode(const KeyRecord& key);
