// ObjectHooks: the listener list and the property list embedded in every window and control record, and the
// application's broadcast list built on the same record. Listeners are called newest first; a listener may
// add or remove listeners while the list is called: removed ones are not called, added ones wait. Property
// keys are the addresses of functions of the module that owns the property.
#pragma once
#include <cstdint>

#include "platform/containers/counted_array.h"

using HookFn = intptr_t (*)(void* arg, void* data);
using BroadcastFn = void (*)(int32_t event, void* data);
using FnPropKey = const void*;

struct CallbackPair {
  HookFn fn;
  void* data;
};

struct FnProperty {
  FnPropKey key;
  intptr_t value;
};

struct CallbackList {
  CountedArray pairs;  // of CallbackPair, oldest first
};

struct FnPropertyList {
  CountedArray props;  // of FnProperty
};

struct ObjectHooks {
  CallbackList listeners;
  FnPropertyList properties;
};

void ObjectHooksInit(ObjectHooks* hooks);
ObjectHooks* ObjectHooksNew();
void ObjectHooksClear(ObjectHooks* hooks);  // free both lists' storage

void CallbackListAdd(CallbackList* list, HookFn fn, void* data);
void CallbackListRemove(CallbackList* list, HookFn fn, void* data);  // the most recently added equal pair
intptr_t CallbackListCallAll(CallbackList* list, void* arg);         // the last call's result, 0 for none
uint32_t CallbackListCount(const CallbackList* list);
// Visits every pair newest first, as CallAll calls them: over the list as it was when the visit began, pairs
// removed meanwhile skipped.
void CallbackListVisit(CallbackList* list, void (*visit)(const CallbackPair* pair, void* context), void* context);

void FnPropSet(FnPropertyList* list, FnPropKey key, intptr_t value);  // replaces a property with that key
intptr_t FnPropGet(const FnPropertyList* list, FnPropKey key);        // 0 when absent
bool FnPropHas(const FnPropertyList* list, FnPropKey key);
intptr_t FnPropRemove(FnPropertyList* list, FnPropKey key);  // the removed value, 0 when absent

// Ready-made listeners, called with (object, data).
intptr_t DisposeHookClearRef(void* object, void* data);     // data points to the owner's field: store null there
intptr_t DisposeHookFree(void* object, void* data);         // MemFree data
intptr_t DisposeHookCancelTimer(void* object, void* data);  // TimerCancel data (a TimerEntry)
intptr_t DisposeHookFreeBitmap(void* object, void* data);   // BmpFree data (a BitmapPort)

constexpr int32_t BroadcastDisplayChanged = 2;  // the screen's colour format changed

void BroadcastInit();
void BroadcastListen(int32_t channel, BroadcastFn fn, void* data);  // the channel is ignored (callers pass 0)
void BroadcastUnlisten(int32_t channel, BroadcastFn fn, void* data);
void BroadcastSend(int32_t channel, int32_t event);  // every listener, most recent first, as fn(event, data)
