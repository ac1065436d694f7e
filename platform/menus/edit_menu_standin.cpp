/*
 * Holds one edit handler and a mask of enabled operations, telling handlers when they are replaced
 * or become current.
 */
#include "platform/menus/edit_menu_standin.h"

namespace {

EditHandler gHandler{nullptr, nullptr};
uint16_t gMask = 0;

}  // namespace

void EditMenuSetHandler(const EditHandler* handler, EditHandler* old) {
  const EditHandler previous = gHandler;
  if (previous.fn) previous.fn(previous.data, EditHandlerRemoved);
  if (old) *old = previous;
  // A handler without a function counts as none, so it also clears the mask.
  if (handler && handler->fn) {
    gHandler = *handler;
  } else {
    gHandler = EditHandler{nullptr, nullptr};
    EditMenuEnable(0);
  }
  if (gHandler.fn) gHandler.fn(gHandler.data, EditHandlerInstalled);
}

// Keeps the three command bits: 13 becomes 5.
void EditMenuEnable(uint16_t mask) { gMask = mask & 7; }
uint16_t EditMenuEnabledMask() { return gMask; }
bool EditMenuIsEditItem(const void*) { return false; }

void EditMenuRunForTest(uint16_t operation) {
  if (gHandler.fn) gHandler.fn(gHandler.data, operation);
}
