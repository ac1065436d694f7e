/*
 * Stores a start and an end tick, and lets ExpiredAt judge both the direct test and the polled
 * one. A loop calls DeadlinePollStart once and then DeadlinePollExpired, which counts down and
 * enters DeadlinePollRead at zero. That reading also sets the stride to the next one.
 */
#include "platform/events/deadline.h"

#include <algorithm>

#include "platform/events/clock_time.h"
#include "platform/memory/memory.h"

namespace {

int32_t Now() { return static_cast<int32_t>(TimeNowMillis()); }

bool ExpiredAt(const Deadline* deadline, int32_t now) {
  // Start 1000 and 50 ms give end 1050: live from 1000 through 1050, expired from 1051.
  if (deadline->end >= deadline->start) return now > deadline->end || now < deadline->start;
  // The end wrapped: start 2147483600 plus 100 gives -2147483596, so live ticks are those from
  // start upwards or from end downwards.
  return now < deadline->start && now > deadline->end;
}

}  // namespace

Deadline* DeadlineNew(int32_t ms) {
  Deadline* deadline = static_cast<Deadline*>(MemAlloc(sizeof(Deadline)));
  deadline->start = Now();
  // Added as unsigned, since signed overflow is undefined in C++.
  deadline->end = static_cast<int32_t>(static_cast<uint32_t>(deadline->start) + static_cast<uint32_t>(ms));
  return deadline;
}

void DeadlineFree(Deadline* deadline) { MemFree(deadline); }

bool DeadlineExpired(const Deadline* deadline) { return ExpiredAt(deadline, Now()); }

int32_t DeadlineElapsed(const Deadline* deadline) {
  return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(deadline->start));
}

void DeadlinePollStart(DeadlinePoll* poll, const Deadline* deadline) {
  poll->deadline = deadline;
  poll->countdown = 1;
  poll->stride = 1;
  poll->polls = 0;
  poll->tick = 0;
  poll->read = 0;
  poll->rated = 0;
}

bool DeadlinePollRead(DeadlinePoll* poll) {
  int32_t now = Now();
  if (!poll->read) {
    poll->read = 1;
    poll->polls = 0;
    poll->tick = now;
  } else if (now != poll->tick) {
    uint32_t ms = static_cast<uint32_t>(now) - static_cast<uint32_t>(poll->tick);
    uint32_t perMs = ms > poll->polls ? 0 : poll->polls / ms;  // a clock set back reads as a long interval
    // 160 polls in 2 ms are 80 per ms, giving a stride of 10; fewer polls than milliseconds give
    // 1.
    poll->stride = std::clamp<uint32_t>(perMs / DeadlinePollReadsPerMs, 1, DeadlinePollMaxStride);
    poll->polls = 0;
    poll->tick = now;
    poll->rated = 1;
  } else if (!poll->rated) {
    poll->stride = std::min(poll->stride * 2, DeadlinePollMaxStride);
  }
  poll->countdown = poll->stride;
  return ExpiredAt(poll->deadline, now);
}
