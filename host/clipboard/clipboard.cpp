/*
 * Offers an open, empty, set, get and close clipboard over two separate stores: a metafile picture
 * held in this process and text kept by the desktop. Setting, emptying and getting work only
 * between open and close, while asking for a format works at any time. Text is converted between
 * line endings on its way in and out, and the two Text8 functions wrap the whole sequence for
 * callers with their own encoding.
 */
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
  // The metafile behind this handle is owned here while hasPicture is set, and DropPicture frees
  // it.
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

// The desktop's texts end their lines with LF; the clipboard's text format has CR LF.
std::string ToDesktop(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  // Only a CR directly before LF is dropped, so a lone CR survives.
  for (size_t i = 0; i < length; ++i)
    if (!(text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string FromDesktop(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // An LF that already follows a CR gets no second one, so mixed endings come out uniform.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

bool HostOpenClipboard(HostWindow* /*owner*/) {
  Clipboard& c = State();
  // One holder at a time: a second open fails until the first is closed, whoever asks.
  if (c.open) return false;
  c.open = true;
  return true;
}

bool HostCloseClipboard() {
  Clipboard& c = State();
  if (!c.open) return false;
  c.open = false;
  // Ends the life of a text pointer from HostGetClipboardData. The picture stays for later
  // openings.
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
    const auto* text = static_cast<const char*>(data);
    // The length stops at the first null or at size, so the data need not be terminated. A picture
    // already held is kept.
    DisplaySetClipboardText(ToDesktop(text, strnlen(text, size)).c_str());
    return true;
  }
  if (format != HostCfMetafilePict || size != sizeof(HostMetafilePict)) return false;
  HostMetafilePict picture;
  // Copying the bytes makes no demand on the alignment of data.
  std::memcpy(&picture, data, sizeof picture);
  if (!HostMetafileFromHandle(picture.metafile)) return false;
  // A replaced picture's metafile is freed, but setting the same handle again must not free the
  // metafile that is being stored.
  if (c.hasPicture && c.picture.metafile != picture.metafile) DropPicture(c);
  c.picture = picture;
  c.hasPicture = true;
  return true;
}

bool HostIsClipboardFormatAvailable(uint32_t format) {
  if (format == HostCfText) return DisplayHasClipboardText();
  return format == HostCfMetafilePict && State().hasPicture;
}

// The result is borrowed, not owned by the caller. A text pointer lasts until the next text read,
// an empty or the close; size counts its terminating null and is 0 whenever null is returned.
const void* HostGetClipboardData(uint32_t format, uint32_t* size) {
  Clipboard& c = State();
  *size = 0;
  if (!c.open) return nullptr;
  if (format == HostCfMetafilePict) {
    if (!c.hasPicture) return nullptr;
    *size = sizeof c.picture;
    return &c.picture;
  }
  std::string desktop;
  if (format != HostCfText || !DisplayClipboardText(&desktop)) return nullptr;
  c.text = FromDesktop(desktop);
  *size = static_cast<uint32_t>(c.text.size() + 1);
  return c.text.c_str();
}

namespace {
HostClipTextCodec gCodec{nullptr, nullptr};
}  // namespace

void HostClipboardSetTextCodec(const HostClipTextCodec* codec) { gCodec = codec ? *codec : HostClipTextCodec{}; }

bool HostClipboardPutText8(const char* text, uint32_t length) {
  if (!HostOpenClipboard(nullptr)) return false;
  // This also drops a held picture, so the new text is left as the sole content.
  HostEmptyClipboard();
  const std::string utf8 = gCodec.toUtf8 ? gCodec.toUtf8(text, length) : std::string(text, length);
  HostSetClipboardData(HostCfText, utf8.c_str(), static_cast<uint32_t>(utf8.size() + 1));
  HostCloseClipboard();
  return true;
}

bool HostClipboardGetText8(std::string* text) {
  if (!HostOpenClipboard(nullptr)) return false;
  uint32_t size = 0;
  const auto* utf8 = static_cast<const char*>(HostGetClipboardData(HostCfText, &size));
  const bool has = utf8 && size > 0;
  // The null is left out of the length, so empty text has size 1 and still counts as present. The
  // copy must be made before closing, which clears the buffer; without text the caller's string
  // stays unchanged.
  if (has) *text = gCodec.fromUtf8 ? gCodec.fromUtf8(utf8, size - 1) : std::string(utf8, size - 1);
  HostCloseClipboard();
  return has;
}
