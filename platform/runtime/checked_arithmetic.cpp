/*
 * Narrows results to the runtime's Integer and Single, raising Overflow when they do not fit. Each
 * operation computes in a wider type first, so the exact result reaches the range check before
 * anything can wrap or turn infinite.
 */
#include "platform/runtime/checked_arithmetic.h"

#include <cmath>
#include <limits>

#include "platform/runtime/runtime_error.h"

namespace platform {

Integer toInteger(long long value) {
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        throw errors::overflow();
    return static_cast<Integer>(value);
}

Integer subtractInteger(Integer a, Integer b) { return toInteger(static_cast<long long>(a) - b); }

namespace {
Single toSingle(double value) {
    // NaN needs the isfinite test, since its comparison with the maximum is false.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<Single>::max()) throw errors::overflow();
    return static_cast<Single>(value);
}
}  // namespace

Single addSingle(Single a, Single b) { return toSingle(static_cast<double>(a) + b); }
Single subtractSingle(Single a, Single b) { return toSingle(static_cast<double>(a) - b); }

}  // namespace platform
