/*
 * Loads cursors, remembers the current one and keeps the show count, passing visible changes on to
 * the display. HostLoadCursor builds each cursor once and returns the same pointer afterwards. The
 * maps own the cursors and drop none of them, so pointers handed out stay valid, even across
 * CursorReset.
 */
#include "host/window/cursor.h"

#include <map>
#include <memory>
#include <string>

#include "host/window/screen_backend.h"
#include "host/window/ui_resources.h"
#include "host/window/window_manager.h"

namespace {

struct SystemCursor {
  uint32_t id;
  const char* name;
};

constexpr SystemCursor kSystem[] = {
    {HostIdcArrow, "arrow"},       {HostIdcIbeam, "ibeam"},         {HostIdcWait, "wait"},
    {HostIdcCross, "cross"},       {HostIdcSizeNwse, "size-nwse"},  {HostIdcSizeNesw, "size-nesw"},
    {HostIdcSizeWe, "size-we"},    {HostIdcSizeNs, "size-ns"},      {HostIdcSizeAll, "size-all"},
};

struct Cursors {
  std::map<std::pair<const HostModule*, uint32_t>, std::unique_ptr<HostCursor>> loaded;
  std::map<uint32_t, std::unique_ptr<HostCursor>> system;
  // Keyed by address, which works because loaded cursors are not freed or moved.
  std::map<const HostCursor*, std::string> names;
  HostCursor* current = nullptr;
  int32_t showCount = 0;
};

Cursors& State() {
  static Cursors* c = new Cursors;
  return *c;
}

std::unique_ptr<HostCursor> FromImage(const UiImage& image, uint32_t id) {
  auto c = std::make_unique<HostCursor>();
  c->resourceId = id;
  c->width = image.width;
  c->height = image.height;
  c->hotX = image.hotX;
  c->hotY = image.hotY;
  c->pixels.resize(image.colors.size());
  for (size_t i = 0; i < image.colors.size(); ++i)
    c->pixels[i] = image.inverted[i] ? 3 : image.clear[i] ? 0 : image.colors[i] == HostBlack ? 1 : 2;
  State().names[c.get()] = "resource " + std::to_string(id);
  return c;
}

}  // namespace

HostCursor* HostLoadCursor(const HostModule* module, uint32_t id) {
  Cursors& s = State();
  if (!module) {
    // Without a module the system ids come first; any other id falls through to the program's text
    // resources, cached under a null module.
    for (const SystemCursor& sc : kSystem) {
      if (sc.id != id) continue;
      auto& slot = s.system[id];
      if (!slot) {
        slot = std::make_unique<HostCursor>(HostCursor{id, 0, 32, 32, 0, 0, {}});
        s.names[slot.get()] = sc.name;
      }
      return slot.get();
    }
  }
  auto key = std::make_pair(module, id);
  if (auto it = s.loaded.find(key); it != s.loaded.end()) return it->second.get();
  // Checked before the cast to 16 bits, which would otherwise turn 0x10001 into id 1.
  if (id > 0xFFFF) return nullptr;
  UiImage image;
  const bool ok = module ? UiImageFromLibrary(module, true, static_cast<uint16_t>(id), &image)
                         : UiImageFromText(UiResourceText("cursor", static_cast<int>(id)), &image);
  // A failed load leaves no cache entry, so the next call tries again.
  if (!ok) return nullptr;
  auto& slot = s.loaded[key];
  slot = FromImage(image, id);
  return slot.get();
}

HostCursor* HostSetCursor(HostCursor* cursor) {
  Cursors& s = State();
  HostCursor* previous = s.current;
  if (cursor == previous) return previous;
  s.current = cursor;
  DisplaySetCursor(cursor);
  return previous;
}

HostCursor* HostGetCursor() { return State().current; }

// Calls nest: the cursor shows while the count is 0 or more. From 0, two hides give -1 and -2, and
// it takes two shows to bring it back. The display is told only when the sign changes.
int32_t HostShowCursor(bool show) {
  Cursors& s = State();
  const bool wasShown = s.showCount >= 0;
  s.showCount += show ? 1 : -1;
  const bool shown = s.showCount >= 0;
  if (shown != wasShown) DisplayShowCursor(shown);
  return s.showCount;
}

bool HostGetCursorPos(HostPoint* out) {
  if (!out) return false;
  *out = WmCursorPos();
  return true;
}

bool HostSetCursorPos(int32_t x, int32_t y) {
  WmSetCursorPos(HostPoint{x, y});
  DisplaySetCursorPos(x, y);
  return true;
}

// The text belongs to the names map and must not be freed by the caller.
const char* HostCursorName(const HostCursor* cursor) {
  if (!cursor) return "none";
  auto it = State().names.find(cursor);
  return it == State().names.end() ? "unknown" : it->second.c_str();
}

void CursorReset() {
  Cursors& s = State();
  s.current = nullptr;
  s.showCount = 0;
}
