#include "platform/events/activation.h"

#include "platform/memory/memory.h"

namespace {

struct Listener {
  ActivationFn fn;
  void* data;
};

uint8_t gActive = 1;
Listener* gListeners = nullptr;
int32_t gCount = 0;

}  // namespace

void AppAddActivationListener(ActivationFn fn, void* data) {
  gListeners = static_cast<Listener*>(MemRealloc(gListeners, static_cast<int32_t>(sizeof(Listener) * (gCount + 1))));
  gListeners[gCount++] = Listener{fn, data};
}

void AppRemoveActivationListener(ActivationFn fn, void* data) {
  for (int32_t i = gCount - 1; i >= 0; --i) {
    if (gListeners[i].fn == fn && gListeners[i].data == data) {
      for (int32_t j = i; j + 1 < gCount; ++j) gListeners[j] = gListeners[j + 1];
      --gCount;
      return;
    }
  }
}

void AppBroadcastActivation(uint8_t active) {
  gActive = active;
  for (int32_t i = gCount - 1; i >= 0; --i) gListeners[i].fn(gListeners[i].data, active);
}

uint8_t AppIsActive() { return gActive; }
