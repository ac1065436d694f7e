// Application activation: whether the program as a whole is the active one, and the listeners told when that
// changes (called newest first, over a snapshot: a listener may remove others, which are then not called).
#pragma once
#include <cstdint>

using ActivationFn = void (*)(void* data, uint8_t active);

void AppAddActivationListener(ActivationFn fn, void* data);
void AppRemoveActivationListener(ActivationFn fn, void* data);
void AppBroadcastActivation(uint8_t active);
uint8_t AppIsActive();
