/*
 * Loads the caption into a local buffer and shows the box through one helper, so the two entry
 * points differ in their buttons and in whether the answer is read.
 */
#include "platform/dialogs/message_alert.h"

#include "host/resources/resources.h"
#include "host/window/message_box.h"
#include "platform/resources/resource_module.h"

namespace {

constexpr int kCaptionBufferSize = 256;  // strings of at most 255 characters

int32_t Show(uint16_t captionId, const char* text, uint32_t buttons) {
  // Zeroed first, so it is a terminated string even if the load writes nothing.
  char caption[kCaptionBufferSize] = {0};
  HostLoadString(ResModule(), captionId, caption, sizeof caption);
  return HostMessageBox(nullptr, text, caption, buttons | HostMbIconHand | HostMbTaskModal);
}

}  // namespace

void MessageAlertShow(uint16_t captionId, const char* text) { Show(captionId, text, HostMbOk); }

bool MessageAlertAskYesNo(uint16_t captionId, const char* text) {
  return Show(captionId, text, HostMbYesNo | HostMbDefButton2) == HostIdYes;
}
