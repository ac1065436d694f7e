/*
 * Decodes a classic binary dialog template into a DialogTemplate, whether the bytes come from the
 * program's own resources or from a module. DialogTemplateLoad finds the bytes and
 * DialogTemplateFromBytes walks them once, front to back, through a Reader. Fields carry no
 * offsets, so each must be read in order, even one whose value is dropped. A read past the end
 * clears the reader's ok flag, which is tested after the header and after each item.
 */
#include "host/window/dialog_template.h"


#include "host/resources/resources.h"
#include "host/window/messages.h"
#include "host/window/ui_resources.h"

namespace {

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kMaxItems = 255;
constexpr size_t kMaxText = 4096;

// Reads the classic template's little-endian fields, refusing anything past the end.
struct Reader {
  const uint8_t* data;
  uint32_t size;
  uint32_t at = 0;
  bool ok = true;

  uint16_t Word() {
    if (at + 2 > size) return ok = false, 0;
    uint16_t v = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return v;
  }
  uint32_t Dword() {
    uint32_t lo = Word();
    return lo | static_cast<uint32_t>(Word()) << 16;
  }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  // Counted from the start of the template: 42 becomes 44, and 44 stays.
  void Align4() { at = (at + 3) & ~3u; }
  // A UTF-16 string, made 8-bit: code points up to 255 as that byte, others '?'.
  std::string String() {
    std::string s;
    for (;;) {
      uint16_t c = Word();
      if (!ok || c == 0) return s;
      // Text past kMaxText is dropped but still read up to its terminator, so that the next field
      // starts at the right place.
      if (s.size() < kMaxText) s.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
  }
  // A string or an ordinal (0xFFFF then the number), or nothing (0).
  std::string StringOrOrdinal(uint16_t* ordinal) {
    *ordinal = 0;
    if (at + 2 > size) return ok = false, std::string();
    uint16_t first = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    if (first == 0) {
      at += 2;
      return std::string();
    }
    if (first == 0xFFFF) {
      at += 2;
      *ordinal = Word();
      return std::string();
    }
    return String();
  }
};

const char* ClassOfOrdinal(uint16_t ordinal) {
  switch (ordinal) {
    case 0x80: return "button";
    case 0x81: return "edit";
    case 0x82: return "static";
    case 0x83: return "listbox";
    case 0x84: return "scrollbar";
    case 0x85: return "combobox";
    default: return "";
  }
}

}  // namespace

bool DialogTemplateFromBytes(const uint8_t* data, uint32_t size, DialogTemplate* out) {
  if (!data) return false;
  Reader r{data, size};
  *out = DialogTemplate{};
  const uint32_t style = r.Dword();
  // These have 0xFFFF as their second word, which is the high half of this little-endian read.
  if ((style & 0xFFFF0000u) == 0xFFFF0000u) return false;  // extended template
  const uint32_t exStyle = r.Dword();
  const uint16_t count = r.Word();
  out->x = r.Short();
  out->y = r.Short();
  out->cx = r.Short();
  out->cy = r.Short();
  // The low half is dropped from the result, so the modal-frame and font bits are tested on the
  // local copy.
  out->style = style & ~0xFFFFu;
  out->modalFrame = (style & HostDsModalFrame) || (exStyle & 1);
  uint16_t ordinal = 0;
  r.StringOrOrdinal(&ordinal);  // menu
  r.StringOrOrdinal(&ordinal);  // class
  out->caption = r.String();
  if (style & kDsSetFont) {
    out->pointSize = r.Short();
    out->fontName = r.String();
  }
  if (!r.ok || count > kMaxItems || out->cx <= 0 || out->cy <= 0) return false;
  for (uint16_t i = 0; i < count; ++i) {
    r.Align4();
    DialogItemTemplate item{};
    item.style = r.Dword();
    r.Dword();  // extended style
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    // Sign-extended: a stored 0xFFFF becomes -1.
    item.id = static_cast<int16_t>(r.Word());
    item.className = r.StringOrOrdinal(&ordinal);
    // An ordinal outside the table leaves the class name empty, and the item is still kept.
    if (ordinal) item.className = ClassOfOrdinal(ordinal);
    item.text = r.StringOrOrdinal(&ordinal);
    const uint16_t extra = r.Word();
    // Creation data is skipped unread. This jump can pass the end without clearing ok, so the
    // check below also compares r.at with size.
    r.at += extra;
    if (!r.ok || r.at > size || item.cx < 0 || item.cy < 0) return false;
    out->items.push_back(item);
  }
  return r.ok;
}

bool DialogTemplateLoad(const HostModule* module, uint16_t id, DialogTemplate* out) {
  if (!module) {
    uint32_t size = 0;
    const uint8_t* bytes = UiResourceBytes("dialog", id, &size);
    return DialogTemplateFromBytes(bytes, size, out);
  }
  HostResourceBytes bytes{};
  if (!HostFindResource(module, HostResDialog, id, &bytes)) return false;
  return DialogTemplateFromBytes(bytes.data, bytes.size, out);
}
