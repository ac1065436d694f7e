#include "host/clipboard/clipboard.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/metafile/metafile.h"
#include "host/window/screen_backend.h"

namespace {

struct Clipboard {
  bool open = false;
  bool hasPicture = false;
  HostMetafilePict picture{};
  std::string text;  // the desktop's text, as read while the clipboard is open
};

Clipboard& State() {
  static Clipboard c;
  return c;
}

void DropPicture(Clipboard& c) {
  if (c.hasPicture) HostMetafileFree(HostMetafileFromHandle(c.picture.metafile));
  c.hasPicture = false;
  c.picture = HostMetafilePict{};
}

}  // namespace

bool HostOpenClipboard(HostWindow* /*owner*/) {
  Clipboard& c = State();
  if (c.open) return false;
  c.open = true;
  return true;
}

bool HostCloseClipboard() {
  Clipboard& c = State();
  if (!c.open) return false;
  c.open = false;
  c.text.clear();
  return true;
}

bool HostEmptyClipboard() {
  Clipboard& c = State();
  if (!c.open) return false;
  DropPicture(c);
  c.text.clear();
  DisplaySetClipboardText("");
  return true;
}

bool HostSetClipboardData(uint32_t format, const void* data, uint32_t size) {
  Clipboard& c = State();
  if (!c.open || !data) return false;
  if (format == HostCfText) {
    std::string text(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
    DisplaySetClipboardText(text.c_str());
    return true;
  }
  if (format != HostCfMetafilePict || size != sizeof(HostMetafilePict)) return false;
  HostMetafilePict picture;
  std::memcpy(&picture, data, sizeof picture);
  if (!HostMetafileFromHandle(picture.metafile)) return false;
  if (c.hasPicture && c.picture.metafile != picture.metafile) DropPicture(c);
  c.picture = picture;
  c.hasPicture = true;
  return true;
}

bool HostIsClipboardFormatAvailable(uint32_t format) {
  if (format == HostCfText) return DisplayHasClipboardText();
  return format == HostCfMetafilePict && State().hasPicture;
}

const void* HostGetClipboardData(uint32_t format, uint32_t* size) {
  Clipboard& c = State();
  *size = 0;
  if (!c.open) return nullptr;
  if (format == HostCfMetafilePict) {
    if (!c.hasPicture) return nullptr;
    *size = sizeof c.picture;
    return &c.picture;
  }
  if (format != HostCfText || !DisplayClipboardText(&c.text)) return nullptr;
  *size = static_cast<uint32_t>(c.text.size() + 1);
  return c.text.c_str();
}
