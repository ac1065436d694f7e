/*
 * Keeps one process-wide text beside a flag, so a stored empty text differs from none.
 */
#include "host/window/clip_text_standin.h"

#include <string>

namespace {

struct Held {
  bool has = false;
  std::string text;
};

Held& State() {
  static Held* held = new Held;
  return *held;
}

}  // namespace

void HostClipTextStandinPut(const char* text, int32_t length) {
  State().has = true;
  // Null text or a length of zero or less stores an empty text.
  State().text.assign(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
}

bool HostClipTextStandinHas() { return State().has; }
const char* HostClipTextStandinGet() { return State().has ? State().text.c_str() : nullptr; }

void HostClipTextStandinClear() { State() = Held{}; }
