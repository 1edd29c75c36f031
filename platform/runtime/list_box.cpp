/*
 * Keeps strings in insertion order under zero-based Integer indexes, raising run-time errors at
 * the limits.
 */
#include "platform/runtime/list_box.h"

#include <limits>

#include "platform/runtime/runtime_error.h"

namespace platform {

void ListBox::AddItem(std::string item) {
    // Refusing an item once the count reaches Integer's maximum keeps ListCount() within range.
    if (items_.size() >= static_cast<std::size_t>(std::numeric_limits<Integer>::max())) throw errors::outOfMemory();
    items_.push_back(std::move(item));
}

Integer ListBox::ListCount() const { return toInteger(static_cast<long long>(items_.size())); }

const std::string& ListBox::List(Integer index) const {
    // An empty list rejects even index 0.
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) throw errors::invalidPropertyArrayIndex();
    return items_[static_cast<std::size_t>(index)];
}

}  // namespace platform
