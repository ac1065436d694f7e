// Sizes handed to the allocator: counts of elements turned into a byte count the allocator can give.
// A size past the allocator's limit (0x7FFFFFFF bytes) takes the out-of-memory path, as a refused request
// would; it never wraps to a small block. Sizes read from outside must be validated before they get here.
#pragma once
#include <cstdint>

constexpr uint64_t AllocSizeLimit = 0x7FFFFFFF;

int32_t AllocSize(uint64_t count, uint64_t elemSize);
