#pragma once
// The runtime's numeric types: 16-bit signed indices and counts, single-precision
// positions. Every operation checks for overflow and raises the runtime's
// Overflow error instead of wrapping or producing infinity.

#include <cstdint>

namespace platform {

using Integer = std::int16_t;
using Single = float;

// A count or index of any width as an Integer; Overflow when it does not fit.
Integer toInteger(long long value);

Integer subtractInteger(Integer a, Integer b);

// The last index of a counted loop: the count less 1, computed once.
inline Integer lastIndex(Integer count) { return subtractInteger(count, 1); }

// Sums and differences computed exactly, then rounded to single precision.
Single addSingle(Single a, Single b);
Single subtractSingle(Single a, Single b);

}  // namespace platform
