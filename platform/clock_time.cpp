#include "platform/clock_time.h"

#include "host/kernel/clock.h"

uint32_t TimeNowMillis() { return HostTickCount(); }
