// Deadlines: small records for code that works against a time budget, on the millisecond tick clock. Both
// tests stay right across the wrap of the tick count; a clock that went back before the start counts as
// expired.
#pragma once
#include <cstdint>

struct Deadline {
  int32_t start;
  int32_t end;
};

Deadline* DeadlineNew(int32_t ms);
void DeadlineFree(Deadline* deadline);
bool DeadlineExpired(const Deadline* deadline);
int32_t DeadlineElapsed(const Deadline* deadline);

// A deadline polled by a loop of many short steps, which reads the clock less often than it polls. The first
// poll after DeadlinePollStart always reads it (an expired deadline stops the loop after one step). Until the tick
// first moves the stride doubles, so a stride of s follows s/2 polls within one millisecond; after that the polls
// seen per millisecond set it so that the clock is read about DeadlinePollReadsPerMs times a millisecond. At
// steady step costs the loop so stops within about an eighth of a millisecond of the tick that expires the
// deadline (within two milliseconds in a loop's first millisecond), and in any case at most
// DeadlinePollMaxStride - 1 steps late.
constexpr uint32_t DeadlinePollMaxStride = 64;
constexpr uint32_t DeadlinePollReadsPerMs = 8;

struct DeadlinePoll {
  const Deadline* deadline;
  uint32_t countdown;  // polls before the next reading
  uint32_t stride;     // polls between readings
  uint32_t polls;      // polls since the tick last moved
  int32_t tick;        // the last reading
  uint8_t read;        // the clock has been read since the start
  uint8_t rated;       // the tick has moved once: stride follows the polls per millisecond
};

void DeadlinePollStart(DeadlinePoll* poll, const Deadline* deadline);
bool DeadlinePollRead(DeadlinePoll* poll);
inline bool DeadlinePollExpired(DeadlinePoll* poll) {
  ++poll->polls;
  if (--poll->countdown != 0) return false;
  return DeadlinePollRead(poll);
}
