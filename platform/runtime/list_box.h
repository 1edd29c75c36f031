#pragma once
// The list box: an ordered, unsorted list of strings that is never shown.

#include <string>
#include <vector>

#include "platform/runtime/checked_arithmetic.h"

namespace platform {

class ListBox {
public:
    void Clear() { items_.clear(); }
    void AddItem(std::string item);
    Integer ListCount() const;
    const std::string& List(Integer index) const;

private:
    std::vector<std::string> items_;
};

}  // namespace platform
