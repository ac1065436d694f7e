#include "host/window/dialog_template.h"

#include <sstream>

#include "host/resources/resources.h"
#include "host/window/messages.h"
#include "host/window/ui_resources.h"

namespace {

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kMaxItems = 255;

// A quoted text, or the rest of the line when it is not quoted.
std::string QuotedOrRest(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  if (rest.size() >= 2 && rest.front() == '"') {
    size_t end = rest.rfind('"');
    if (end > 0) return rest.substr(1, end - 1);
  }
  return rest;
}

uint32_t StyleWords(std::istringstream& in, bool* modalFrame) {
  uint32_t style = 0;
  std::string word;
  while (in >> word) {
    if (word == "popup") style |= HostWsPopup;
    else if (word == "child") style |= HostWsChild;
    else if (word == "border") style |= HostWsBorder;
    else if (word == "caption") style |= HostWsCaption;
    else if (word == "sysmenu") style |= HostWsSysMenu;
    else if (word == "visible") style |= HostWsVisible;
    else if (word == "thickframe") style |= HostWsThickFrame;
    else if (word == "modalframe") *modalFrame = true;
  }
  return style;
}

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
  void Align4() { at = (at + 3) & ~3u; }
  // A UTF-16 string, made 8-bit: code points up to 255 as that byte, others '?'.
  std::string String() {
    std::string s;
    for (;;) {
      uint16_t c = Word();
      if (!ok || c == 0) return s;
      if (s.size() < 4096) s.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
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

bool DialogTemplateFromText(const char* text, DialogTemplate* out) {
  if (!text) return false;
  *out = DialogTemplate{};
  out->style = HostWsPopup | HostWsBorder;
  std::istringstream lines(text);
  std::string line;
  bool named = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "dialog") {
      named = true;
    } else if (word == "style") {
      out->style = StyleWords(in, &out->modalFrame);
    } else if (word == "caption") {
      out->caption = QuotedOrRest(in);
    } else if (word == "font") {
      in >> out->pointSize;
      out->fontName = QuotedOrRest(in);
    } else if (word == "size") {
      in >> out->cx >> out->cy;
    } else if (word == "rect") {
      in >> out->x >> out->y >> out->cx >> out->cy;
    } else if (out->items.size() < kMaxItems) {
      DialogItemTemplate item{word, HostWsChild | HostWsVisible, 0, 0, 0, 0, 0, ""};
      std::string align;
      in >> item.id >> align >> item.x >> item.y >> item.cx >> item.cy;
      if (!in) return false;
      if (align == "center") item.style |= HostSsCenter;
      item.text = QuotedOrRest(in);
      out->items.push_back(item);
    }
  }
  return named && out->cx > 0 && out->cy > 0;
}

bool DialogTemplateFromBytes(const uint8_t* data, uint32_t size, DialogTemplate* out) {
  if (!data) return false;
  Reader r{data, size};
  *out = DialogTemplate{};
  const uint32_t style = r.Dword();
  if ((style & 0xFFFF0000u) == 0xFFFF0000u) return false;  // extended template
  const uint32_t exStyle = r.Dword();
  const uint16_t count = r.Word();
  out->x = r.Short();
  out->y = r.Short();
  out->cx = r.Short();
  out->cy = r.Short();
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
    item.id = static_cast<int16_t>(r.Word());
    item.className = r.StringOrOrdinal(&ordinal);
    if (ordinal) item.className = ClassOfOrdinal(ordinal);
    item.text = r.StringOrOrdinal(&ordinal);
    const uint16_t extra = r.Word();
    r.at += extra;
    if (!r.ok || r.at > size) return false;
    out->items.push_back(item);
  }
  return r.ok;
}

bool DialogTemplateLoad(const HostModule* module, uint16_t id, DialogTemplate* out) {
  if (!module) return DialogTemplateFromText(UiResourceText("dialog", id), out);
  HostResourceBytes bytes{};
  if (!HostFindResource(module, HostResDialog, id, &bytes)) return false;
  return DialogTemplateFromBytes(bytes.data, bytes.size, out);
}
