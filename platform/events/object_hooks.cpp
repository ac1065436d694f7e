/*
 * Implements listener lists and keyed properties on counted arrays, plus one broadcast list that
 * reuses the same record. Both kinds of list are searched from the end, so the newest match is
 * found first. CallbackListCallAll, CallbackListVisit and BroadcastSend share one walk, which
 * copies the pairs before the first call and looks each one up again in the live list before
 * calling it.
 */
#include "platform/events/object_hooks.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"
#include "platform/events/timer_queue.h"

namespace {

CallbackPair* Pairs(const CallbackList* list) { return static_cast<CallbackPair*>(list->pairs.data); }
FnProperty* Props(const FnPropertyList* list) { return static_cast<FnProperty*>(list->props.data); }

int32_t IndexOfPair(const CallbackList* list, HookFn fn, void* data) {
  for (uint32_t i = list->pairs.count; i-- > 0;) {
    if (Pairs(list)[i].fn == fn && Pairs(list)[i].data == data) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t IndexOfKey(const FnPropertyList* list, FnPropKey key) {
  for (uint32_t i = list->props.count; i-- > 0;) {
    if (Props(list)[i].key == key) return static_cast<int32_t>(i);
  }
  return -1;
}

// Calls every pair of the list as it was when the calls began, newest first. A listener may change the list:
// pairs it removed are skipped, pairs it added wait for the next round.
template <typename Call>
void ForEachNewestFirst(CallbackList* list, Call call) {
  // Up to 16 pairs are copied to the stack; a longer list costs one allocation, freed after the
  // last call. The copy is needed because a listener that adds or removes pairs changes the array
  // during the walk.
  constexpr uint32_t kInline = 16;
  uint32_t count = list->pairs.count;
  if (count == 0) return;
  CallbackPair inlinePairs[kInline];
  CallbackPair* snapshot =
      count <= kInline ? inlinePairs : static_cast<CallbackPair*>(MemAlloc(AllocSize(count, sizeof(CallbackPair))));
  std::memcpy(snapshot, Pairs(list), count * sizeof(CallbackPair));
  for (uint32_t i = count; i-- > 0;) {
    // With A, B and C added in that order, C runs first; if C removes A, B still runs, and then
    // the lookup for A gives -1 and A is skipped. The list is read before each call, so it has to
    // outlive the walk.
    if (IndexOfPair(list, snapshot[i].fn, snapshot[i].data) >= 0) call(snapshot[i]);
  }
  if (snapshot != inlinePairs) MemFree(snapshot);
}

// The broadcast list stores its listeners as hook functions and turns them back before the call.
// (A function pointer converted to another type and back is the same function; the plain type between marks
// the conversion as intended.)
using AnyFn = void (*)();
HookFn AsHook(BroadcastFn fn) { return reinterpret_cast<HookFn>(reinterpret_cast<AnyFn>(fn)); }
BroadcastFn AsBroadcast(HookFn fn) { return reinterpret_cast<BroadcastFn>(reinterpret_cast<AnyFn>(fn)); }

ObjectHooks* gBroadcast = nullptr;

}  // namespace

// Overwrites the arrays without freeing them, so it is meant for fresh memory; a record already in
// use goes through ObjectHooksClear first.
void ObjectHooksInit(ObjectHooks* hooks) {
  hooks->listeners.pairs = CountedArray{0, nullptr};
  hooks->properties.props = CountedArray{0, nullptr};
}

ObjectHooks* ObjectHooksNew() {
  ObjectHooks* hooks = static_cast<ObjectHooks*>(MemAlloc(sizeof(ObjectHooks)));
  ObjectHooksInit(hooks);
  return hooks;
}

void ObjectHooksClear(ObjectHooks* hooks) {
  CountedArrayFree(&hooks->listeners.pairs);
  CountedArrayFree(&hooks->properties.props);
}

void CallbackListAdd(CallbackList* list, HookFn fn, void* data) {
  CallbackPair pair{fn, data};
  CountedArrayAppend(&list->pairs, sizeof pair, &pair);
}

void CallbackListRemove(CallbackList* list, HookFn fn, void* data) {
  int32_t index = IndexOfPair(list, fn, data);
  if (index >= 0) CountedArrayRemoveAt(&list->pairs, sizeof(CallbackPair), static_cast<uint32_t>(index));
}

intptr_t CallbackListCallAll(CallbackList* list, void* arg) {
  intptr_t result = 0;
  // Each call overwrites the result, so the oldest listener, called last, decides what the caller
  // gets.
  ForEachNewestFirst(list, [&](const CallbackPair& pair) { result = pair.fn(arg, pair.data); });
  return result;
}

uint32_t CallbackListCount(const CallbackList* list) { return list->pairs.count; }

void CallbackListVisit(CallbackList* list, void (*visit)(const CallbackPair* pair, void* context), void* context) {
  ForEachNewestFirst(list, [&](const CallbackPair& pair) { visit(&pair, context); });
}

void FnPropSet(FnPropertyList* list, FnPropKey key, intptr_t value) {
  // Removing first keeps one entry per key, so a later FnPropRemove leaves no older value behind.
  FnPropRemove(list, key);
  FnProperty prop{key, value};
  CountedArrayAppend(&list->props, sizeof prop, &prop);
}

intptr_t FnPropGet(const FnPropertyList* list, FnPropKey key) {
  int32_t index = IndexOfKey(list, key);
  // A stored 0 looks the same as an absent property here; FnPropHas tells them apart.
  return index < 0 ? 0 : Props(list)[index].value;
}

bool FnPropHas(const FnPropertyList* list, FnPropKey key) { return IndexOfKey(list, key) >= 0; }

intptr_t FnPropRemove(FnPropertyList* list, FnPropKey key) {
  int32_t index = IndexOfKey(list, key);
  if (index < 0) return 0;
  intptr_t value = Props(list)[index].value;
  CountedArrayRemoveAt(&list->props, sizeof(FnProperty), static_cast<uint32_t>(index));
  return value;
}

intptr_t DisposeHookClearRef(void*, void* data) {
  *static_cast<void**>(data) = nullptr;
  return 0;
}

intptr_t DisposeHookFree(void*, void* data) {
  MemFree(data);
  return 0;
}

intptr_t DisposeHookCancelTimer(void*, void* data) {
  // The data is the handle from TimerSchedule, not memory to read. If the timer has already run,
  // the handle matches no queued entry and the cancel does nothing.
  TimerCancel(static_cast<TimerEntry*>(data));
  return 0;
}

void BroadcastInit() {
  // BroadcastListen calls this too, so the check keeps listeners that are already registered.
  if (!gBroadcast) gBroadcast = ObjectHooksNew();
}

void BroadcastListen(int32_t, BroadcastFn fn, void* data) {
  BroadcastInit();
  CallbackListAdd(&gBroadcast->listeners, AsHook(fn), data);
}

void BroadcastUnlisten(int32_t, BroadcastFn fn, void* data) {
  if (gBroadcast) CallbackListRemove(&gBroadcast->listeners, AsHook(fn), data);
}

void BroadcastSend(int32_t, int32_t event) {
  if (!gBroadcast) return;
  // CallbackListCallAll would call the stored functions with the HookFn signature, so the walk is
  // done here, with each one converted back first.
  ForEachNewestFirst(&gBroadcast->listeners, [&](const CallbackPair& pair) { AsBroadcast(pair.fn)(event, pair.data); });
}
