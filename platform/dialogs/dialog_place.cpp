#include "platform/dialogs/dialog_place.h"

#include "host/window/window.h"
#include "host/window/window_pos.h"

void DialogPlaceCentred(HostWindow* dialog) {
  const HostRect screen = HostScreenRect();
  HostRect r{};
  HostGetWindowRect(dialog, &r);
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  const int32_t x = screen.left + (screen.right - screen.left - width) / 2;
  const int32_t y = screen.top + (screen.bottom - screen.top - height) / 3;
  HostSetWindowPos(dialog, nullptr, x, y < screen.top ? screen.top : y, 0, 0, HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate);
}
