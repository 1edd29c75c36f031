#pragma once
// A label array: labels addressed by a 16-bit index. Element 0 comes from the
// window definition; Load makes further elements with its settings.

#include <functional>
#include <map>
#include <memory>

#include "platform/runtime/label.h"

namespace platform {

class LabelArray {
public:
    LabelArray(Form& form, LabelSettings elementZero);

    Integer Count() const;
    // The element at an index; Control array element doesn't exist when it is not loaded.
    Label& operator()(Integer index);

    // Makes element `index` with element 0's look, not visible, at element 0's
    // place; Object already loaded when it exists.
    void Load(Integer index);

    // Click on any element, with the element's index.
    std::function<void(Integer)> onClick;

private:
    Label& make(Integer index, LabelSettings settings);

    Form& form_;
    std::map<Integer, std::unique_ptr<Label>> elements_;
};

}  // namespace platform
