/*
 * Turns the line-based text form of a dialog into a DialogTemplate, and a DialogTemplate into
 * classic binary bytes. DialogTemplateFromText takes each line by its first word, and a word that
 * is no keyword is the class of a new item. DialogTemplateToBytes puts the fields out through a
 * Writer in the order the binary reader expects, so a change of order or width here needs the same
 * change there.
 */
#include "host/window/dialog_template_text.h"

#include <sstream>
#include <string>

#include "host/window/messages.h"

namespace {

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kMaxItems = 255;

struct StyleWord {
  const char* word;
  uint32_t set;
};

constexpr StyleWord kDialogWords[] = {
    {"popup", HostWsPopup},     {"child", HostWsChild},         {"border", HostWsBorder},
    {"caption", HostWsCaption}, {"sysmenu", HostWsSysMenu},     {"visible", HostWsVisible},
    {"thickframe", HostWsThickFrame},
};

constexpr StyleWord kItemWords[] = {
    {"tabstop", HostWsTabStop},       {"group", HostWsGroup},          {"border", HostWsBorder},
    {"vscroll", HostWsVScroll},       {"disabled", HostWsDisabled},    {"default", HostBsDefPushButton},
    {"noprefix", HostSsNoPrefix},     {"notify", HostLbsNotify},       {"dropdownlist", HostCbsDropDownList},
    {"autohscroll", HostEsAutoHScroll},
};

// Adds the word's bits to the style. The item's class is not looked at, so a word meant for one
// class sets its bits on any other too.
template <size_t N>
bool ApplyWord(const StyleWord (&table)[N], const std::string& word, uint32_t* style) {
  for (const StyleWord& w : table)
    if (word == w.word) {
      *style |= w.set;
      return true;
    }
  return false;
}

// A quoted text (up to the next quote) or, unquoted, one word.
bool Quoted(std::istringstream& in, std::string* out) {
  in >> std::ws;
  // An empty text "" succeeds, because getline counts the closing quote it takes out. A text
  // without a closing quote runs to the end of the line.
  if (in.peek() != '"') return static_cast<bool>(in >> *out);
  in.get();
  return static_cast<bool>(std::getline(in, *out, '"'));
}

// The classic template's fields, little-endian, each item on a 4-byte boundary.
struct Writer {
  std::vector<uint8_t> bytes;
  void Word(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Dword(uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void String(const std::string& s) {
    // Through unsigned char, a byte such as 0xE9 becomes 0x00E9 and not 0xFFE9. No text can then
    // begin with the 0xFFFF that marks an ordinal.
    for (unsigned char c : s) Word(c);
    Word(0);
  }
  void Align4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
};

uint16_t OrdinalOfClass(const std::string& name) {
  // The order is the encoding: "static" at index 2 becomes 0x82, which must agree with the
  // reader's ClassOfOrdinal.
  static const char* const kClasses[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
  for (uint16_t i = 0; i < 6; ++i)
    if (name == kClasses[i]) return static_cast<uint16_t>(0x80 + i);
  return 0;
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
      // The words replace the default popup and border, so a style line must name those again to
      // keep them.
      out->style = 0;
      while (in >> word)
        if (word == "modalframe") out->modalFrame = true;
        else if (!ApplyWord(kDialogWords, word, &out->style)) return false;
    } else if (word == "caption") {
      if (!Quoted(in, &out->caption)) return false;
    } else if (word == "font") {
      in >> out->pointSize;
      if (!in || !Quoted(in, &out->fontName)) return false;
    } else if (word == "size") {
      in >> out->cx >> out->cy;
    } else if (word == "rect") {
      in >> out->x >> out->y >> out->cx >> out->cy;
    } else {
      if (out->items.size() >= kMaxItems) return false;
      DialogItemTemplate item{word, HostWsChild | HostWsVisible, 0, 0, 0, 0, 0, ""};
      std::string align;
      in >> item.id >> align >> item.x >> item.y >> item.cx >> item.cy;
      if (!in || (align != "left" && align != "center") || !Quoted(in, &item.text)) return false;
      // Both alignments are accepted for every class, but "center" changes only a static.
      if (align == "center" && item.className == "static") item.style |= HostSsCenter;
      while (in >> word) {
        if (word == "hidden") item.style &= ~static_cast<uint32_t>(HostWsVisible);
        else if (!ApplyWord(kItemWords, word, &item.style)) return false;
      }
      out->items.push_back(item);
    }
  }
  // The dialog line only has to be present; its id is not read here. A template with no positive
  // size is refused, as the binary reader would refuse it.
  return named && out->cx > 0 && out->cy > 0;
}

std::vector<uint8_t> DialogTemplateToBytes(const DialogTemplate& t) {
  Writer w;
  const bool font = !t.fontName.empty();
  // The font bit must agree with the fields below: a reader takes the point size and face only
  // when it is set.
  w.Dword(t.style | (t.modalFrame ? HostDsModalFrame : 0) | (font ? kDsSetFont : 0));
  w.Dword(0);
  w.Word(static_cast<uint32_t>(t.items.size()));
  for (int16_t v : {t.x, t.y, t.cx, t.cy}) w.Word(static_cast<uint16_t>(v));
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  w.String(t.caption);
  if (font) {
    w.Word(static_cast<uint16_t>(t.pointSize));
    w.String(t.fontName);
  }
  for (const DialogItemTemplate& item : t.items) {
    w.Align4();
    w.Dword(item.style);
    w.Dword(0);
    for (int16_t v : {item.x, item.y, item.cx, item.cy}) w.Word(static_cast<uint16_t>(v));
    // Only the low 16 bits are stored, so -1 goes out as 0xFFFF and is read back as -1.
    w.Word(static_cast<uint16_t>(item.id));
    if (const uint16_t ordinal = OrdinalOfClass(item.className)) {
      w.Word(0xFFFF);
      w.Word(ordinal);
    } else {
      w.String(item.className);
    }
    w.String(item.text);
    w.Word(0);  // no creation data
  }
  return w.bytes;
}
