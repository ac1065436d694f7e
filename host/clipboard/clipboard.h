// The clipboard: one owner opens it at a time, empties it and puts data; anyone asks what it holds. Metafile
// pictures stay in the program's own clipboard; text goes to the desktop's clipboard through the display (UTF-8,
// LF line ends), so emptying empties both, and text another program put there is there to be read.
#pragma once
#include <cstdint>
#include <string>

struct HostWindow;

enum HostClipFormat : uint32_t {
  HostCfText = 1,          // UTF-8 text of the desktop's clipboard, with CR LF line ends (the desktop's LF)
  HostCfMetafilePict = 3,  // a HostMetafilePict
};

// A metafile picture: the mapping mode, the extents and the number of a memory metafile (HostMetafileHandle),
// which the clipboard owns once the picture is put and frees when it is emptied.
struct HostMetafilePict {
  int32_t mappingMode;
  int32_t xExt;
  int32_t yExt;
  uint32_t metafile;
};
static_assert(sizeof(HostMetafilePict) == 16);

// OpenClipboard; false while it is open.
bool HostOpenClipboard(HostWindow* owner);
// CloseClipboard; false when it was not open.
bool HostCloseClipboard();
// EmptyClipboard: only while open.
bool HostEmptyClipboard();
// SetClipboardData: only while open; a copy of the bytes is kept (text up to its first NUL). A metafile picture
// must name a live metafile and be 16 bytes.
bool HostSetClipboardData(uint32_t format, const void* data, uint32_t size);
// IsClipboardFormatAvailable.
bool HostIsClipboardFormatAvailable(uint32_t format);
// GetClipboardData: only while open; the bytes stay valid until the clipboard is emptied or closed. Text comes
// with its terminating NUL counted in *size.
const void* HostGetClipboardData(uint32_t format, uint32_t* size);

// The native edit controls' text (CF_TEXT in the program's 8-bit set, CR LF line ends) goes through a codec to
// and from the clipboard's UTF-8, which the platform installs; without one the bytes pass as they are.
struct HostClipTextCodec {
  std::string (*toUtf8)(const char* text, uint32_t length);
  std::string (*fromUtf8)(const char* utf8, uint32_t length);
};
void HostClipboardSetTextCodec(const HostClipTextCodec* codec);  // null: none
// Open, empty, put the 8-bit text, close; false when the clipboard is held by someone else.
bool HostClipboardPutText8(const char* text, uint32_t length);
// The clipboard's text in the 8-bit set; false when there is none or the clipboard is held.
bool HostClipboardGetText8(std::string* text);
