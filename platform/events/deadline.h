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
