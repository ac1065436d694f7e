// Drives modal dialogs as a user would, from the headless display's waits: a script of steps, each naming the
// caption of the window it expects on top and acting on it with injected keys and clicks. A step runs when the
// display waits with no input left, so the dialogs have settled. What was seen is kept for the test to check:
// the caption of each step's window and, for a message box, its text.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/window/dialog.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "host/window/list_box_control.h"
#include "host/window/window.h"

class DialogDriver {
 public:
  using Act = std::function<void(HostWindow* top)>;

  DialogDriver() { HostHeadlessOnWait(&Hook, this); }
  ~DialogDriver() { HostHeadlessOnWait(nullptr, nullptr); }

  void Step(const std::string& caption, Act act) { steps_.push_back({caption, std::move(act)}); }
  bool AllDone() const { return next_ == steps_.size() && mismatch_.empty(); }
  const std::string& Mismatch() const { return mismatch_; }
  // "caption" for each step taken, "caption: text" for a window with one static (a message box).
  const std::vector<std::string>& Seen() const { return seen_; }

  // The topmost shown top-level window.
  static HostWindow* Top() {
    for (HostWindow* w = HostGetTopWindow(nullptr); w; w = HostGetWindow(w, HostGwHwndNext))
      if (HostIsWindowVisible(w)) return w;
    return nullptr;
  }
  static std::string TextOf(HostWindow* w) {
    char text[1024] = {0};
    HostSendMessage(w, HostWmGetText, sizeof text, reinterpret_cast<HostLParam>(text));
    return text;
  }
  // The text of a window's only static child, or "".
  static std::string StaticText(HostWindow* w) {
    std::string found;
    int statics = 0;
    for (HostWindow* c = HostGetTopWindow(w); c; c = HostGetWindow(c, HostGwHwndNext)) {
      char cls[32];
      HostGetClassName(c, cls, sizeof cls);
      if (std::string(cls) == "static") {
        ++statics;
        found = TextOf(c);
      }
    }
    return statics == 1 ? found : "";
  }

  // A combo box's entries, in order.
  static std::vector<std::string> ComboEntries(HostWindow* dialog, int32_t id) {
    std::vector<std::string> entries;
    const auto n = static_cast<int32_t>(HostSendDlgItemMessage(dialog, id, HostCbGetCount, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      char text[512] = {0};
      HostSendDlgItemMessage(dialog, id, HostCbGetLbText, static_cast<HostWParam>(i), reinterpret_cast<HostLParam>(text));
      entries.emplace_back(text);
    }
    return entries;
  }

  static void Key(uint8_t vk, bool shift = false, bool alt = false) {
    if (shift) HostHeadlessKey(HostVkShift, true);
    if (alt) HostHeadlessKey(HostVkMenu, true);
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
    if (alt) HostHeadlessKey(HostVkMenu, false);
    if (shift) HostHeadlessKey(HostVkShift, false);
  }
  // Types text on the US layout: letters, digits, space and . / - _ * ?
  static void Type(const std::string& text) {
    for (char c : text) {
      if (c >= 'a' && c <= 'z') Key(static_cast<uint8_t>(c - 'a' + 'A'));
      else if (c >= 'A' && c <= 'Z') Key(static_cast<uint8_t>(c), true);
      else if (c >= '0' && c <= '9') Key(static_cast<uint8_t>(c));
      else if (c == ' ') Key(HostVkSpace);
      else if (c == '.') Key(HostVkOemPeriod);
      else if (c == '/') Key(HostVkOem2);
      else if (c == '?') Key(HostVkOem2, true);
      else if (c == '-') Key(HostVkOemMinus);
      else if (c == '_') Key(HostVkOemMinus, true);
      else if (c == '*') Key('8', true);
      else ADD_FAILURE() << "cannot type " << c;
    }
  }
  // Selects the name field's text and types over it.
  static void Retype(const std::string& text) {
    Key(HostVkHome);
    Key(HostVkEnd, true);
    Key(HostVkDelete);
    Type(text);
  }
  static void ClickAt(HostPoint p, bool twice = false) {
    HostHeadlessMouseMove(p.x, p.y);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      HostHeadlessMouseButton(0, true, p.x, p.y);
      HostHeadlessMouseButton(0, false, p.x, p.y);
    }
  }
  static void ClickControl(HostWindow* dialog, int32_t id, bool twice = false) {
    HostRect r{};
    HostGetWindowRect(HostGetDlgItem(dialog, id), &r);
    ClickAt(HostPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, twice);
  }
  // A press on the list's item that holds `text` (it must be in view).
  static void ClickListItem(HostWindow* dialog, int32_t id, const std::string& text, bool twice = false) {
    HostWindow* list = HostGetDlgItem(dialog, id);
    const auto count = static_cast<int32_t>(HostSendMessage(list, HostLbGetCount, 0, 0));
    const auto top = static_cast<int32_t>(HostSendMessage(list, HostLbGetTopIndex, 0, 0));
    const auto height = static_cast<int32_t>(HostSendMessage(list, HostLbGetItemHeight, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
      char item[512];
      HostListBoxText(list, i, item, sizeof item);
      if (text != item) continue;
      HostPoint p{4, (i - top) * height + height / 2};
      HostClientToScreen(list, &p);
      ClickAt(p, twice);
      return;
    }
    ADD_FAILURE() << "no item " << text << " in list " << id;
  }

 private:
  struct Entry {
    std::string caption;
    Act act;
  };

  static void Hook(void* data) {
    auto* self = static_cast<DialogDriver*>(data);
    if (HostHeadlessInputPending() || self->next_ >= self->steps_.size() || !self->mismatch_.empty()) return;
    HostWindow* top = Top();
    const std::string caption = top ? TextOf(top) : "(none)";
    const Entry& step = self->steps_[self->next_];
    if (caption != step.caption) {
      self->mismatch_ = "step " + std::to_string(self->next_) + ": expected \"" + step.caption + "\", saw \"" +
                        caption + "\" " + StaticText(top);
      return;
    }
    const std::string text = StaticText(top);
    self->seen_.push_back(text.empty() ? caption : caption + ": " + text);
    ++self->next_;
    step.act(top);
  }

  std::vector<Entry> steps_;
  size_t next_ = 0;
  std::vector<std::string> seen_;
  std::string mismatch_;
};
