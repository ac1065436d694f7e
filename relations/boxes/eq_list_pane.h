// EquationListPane: a window's vertical list of equation boxes below its owner's header, one of them current.
// It turns key events into editor codes, feeds them to the current box, reads the codes the box leaves as list
// commands (9 next, 2 previous, 27 leave, 13/141 return), lays out, scrolls, blinks the caret, copies and
// pastes. Stored key texts (a document, the graph's fill, Paste) go through EqListFeedStoredKeys: a key a box
// cannot take never stops the list or runs Return, and every box the text names is built again.
#pragma once
#include <cstdint>

#include "controls/scroller.h"

struct ControlRecord;
struct EquationBox;
struct EquationListPane;
struct KeyRecord;
struct TimerEntry;
struct WindowRecord;

// The owner's callbacks; any may be null. mayEdit, when given, is asked before palette keys are fed.
struct EqListOwnerOps {
  void (*onEdited)(EquationListPane* pane);
  void (*onHeaderLayout)(EquationListPane* pane);
  const char* (*onReturn)(EquationListPane* pane, const char* keys);  // the rest (a pointer into keys) or null
  void (*onValidity)(EquationListPane* pane);
  void (*onFontSize)(EquationListPane* pane);
  bool (*mayEdit)(EquationListPane* pane);
};

struct EquationListPane {
  uint8_t active;
  uint8_t keysElsewhere;
  TimerEntry* blinkTimer;
  WindowRecord* window;
  int16_t current;  // -1: none
  uint16_t count;
  uint16_t capacity;
  EquationBox** boxes;
  uint8_t growWidth;
  uint8_t growHeight;
  uint8_t shrinkWidth;
  uint8_t shrinkHeight;
  int16_t headerHeight;
  int16_t headerWidth;  // the header's natural width: the window is made at least as wide
  Scroller scroller;
  void* owner;
  TimerEntry* notifyTimer;
  EqListOwnerOps ops;
  ControlRecord* controls;  // the panel of the boxes' controls
  uint8_t blinkOn;
  uint8_t editHandlerInstalled;
};

// The quiet flag: while set, changing the current box does not call onEdited.
void EqListSetQuiet(bool quiet);
bool EqListIsQuiet();

void EqListCreate(EquationListPane** out, WindowRecord* window, int16_t headerHeight, const EqListOwnerOps* ops,
                  void* owner);
void EqListFree(EquationListPane* pane);
EquationListPane* EqListOfWindow(WindowRecord* window);

// Typed keys: the rest that neither the boxes nor the list commands used, or null.
const char* EqListFeedKeys(EquationListPane* pane, const char* keys);
// A stored key text: keys a box's field does not take are dropped up to that box's end (the next 9, 2 or 27).
const char* EqListFeedStoredKeys(EquationListPane* pane, const char* keys);
char* EqListKeyText(EquationListPane* pane);  // the list layer of the key text; free with StrFree
EquationBox* EqListCurrentBox(EquationListPane* pane);
void EqListLeaveBox(EquationListPane* pane);
void EqListMakeCurrent(EquationListPane* pane, int16_t index);
void EqListRelayout(EquationListPane* pane, bool recheck);
void EqListSetFontSize(EquationListPane* pane, uint16_t points);
uint16_t EqListAverageFontSize(EquationListPane* pane);
void EqListSetActive(EquationListPane* pane, bool active);
void EqListSetKeysElsewhere(EquationListPane* pane, bool elsewhere);
int16_t EqListFirstInvalid(EquationListPane* pane);
int16_t EqListSelectFirstInvalid(EquationListPane* pane);
// 2 copy, 4 paste, 8 install and 16 remove the Edit-menu updater (the Edit menu's handler protocol).
void EqListEditCommand(EquationListPane* pane, uint16_t code);
void EqListKeyDown(EquationListPane* pane, KeyRecord* key);
void EqListMouseDown(EquationListPane* pane, uint16_t flags, int16_t x, int16_t y);
// The palette buttons' way in: the owner's mayEdit first, then the keys are fed.
void EqListFeedPaletteKeys(EquationListPane* pane, const char* keys);
