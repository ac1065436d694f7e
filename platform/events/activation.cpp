#include "platform/events/activation.h"

#include "platform/memory/memory.h"
#include "platform/events/object_hooks.h"

namespace {

uint8_t gActive = 1;
CallbackList gListeners{CountedArray{0, nullptr}};

// The list holds listeners as hook functions; a function pointer converted to another type and back is the
// same function (the plain type between marks the conversion as intended).
using AnyFn = void (*)();
HookFn AsHook(ActivationFn fn) { return reinterpret_cast<HookFn>(reinterpret_cast<AnyFn>(fn)); }
ActivationFn AsListener(HookFn fn) { return reinterpret_cast<ActivationFn>(reinterpret_cast<AnyFn>(fn)); }

void CallListener(const CallbackPair* pair, void* context) {
  AsListener(pair->fn)(pair->data, *static_cast<const uint8_t*>(context));
}

}  // namespace

void AppAddActivationListener(ActivationFn fn, void* data) { CallbackListAdd(&gListeners, AsHook(fn), data); }

void AppRemoveActivationListener(ActivationFn fn, void* data) { CallbackListRemove(&gListeners, AsHook(fn), data); }

// Over a snapshot of the list: a listener that removes another (and frees its data) is safe, and one added
// during the broadcast is first called by the next.
void AppBroadcastActivation(uint8_t active) {
  gActive = active;
  CallbackListVisit(&gListeners, CallListener, &active);
}

uint8_t AppIsActive() { return gActive; }
