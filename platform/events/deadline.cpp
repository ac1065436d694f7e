#include "platform/events/deadline.h"

#include "platform/events/clock_time.h"
#include "platform/memory/memory.h"

namespace {

int32_t Now() { return static_cast<int32_t>(TimeNowMillis()); }

}  // namespace

Deadline* DeadlineNew(int32_t ms) {
  Deadline* deadline = static_cast<Deadline*>(MemAlloc(sizeof(Deadline)));
  deadline->start = Now();
  deadline->end = static_cast<int32_t>(static_cast<uint32_t>(deadline->start) + static_cast<uint32_t>(ms));
  return deadline;
}

void DeadlineFree(Deadline* deadline) { MemFree(deadline); }

bool DeadlineExpired(const Deadline* deadline) {
  int32_t now = Now();
  if (deadline->end >= deadline->start) return now > deadline->end || now < deadline->start;
  return now < deadline->start && now > deadline->end;
}

int32_t DeadlineElapsed(const Deadline* deadline) {
  return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(deadline->start));
}
