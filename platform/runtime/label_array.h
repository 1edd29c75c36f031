#pragma once
// A label array: labels addressed by a 16-bit index. Element 0 comes from the
// window definition; Load makes further elements with its settings.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/label.h"

namespace platform {

class LabelArray {
public:
    LabelArray(Form& form, LabelSettings elementZero);
    // The elements go from the highest index down, the reverse of the order in
    // which a grid loads them, so each leaves the top of the form's labels.
    ~LabelArray();
    LabelArray(const LabelArray&) = delete;
    LabelArray& operator=(const LabelArray&) = delete;

    Integer Count() const;
    // The element at an index; Control array element doesn't exist when it is not loaded.
    Label& operator()(Integer index);

    // Makes element `index` with element 0's look, not visible, at element 0's
    // place; Object already loaded when it exists.
    void Load(Integer index);

    // Click on any element, with the element's index.
    std::function<void(Integer)> onClick;

private:
    // Elements live side by side in blocks of storage, each freed whole once
    // its elements are gone: thousands of labels cost a few allocations to
    // make and to free.
    static constexpr std::size_t kBlockElements = 256;
    struct Block {
        alignas(Label) std::byte storage[kBlockElements * sizeof(Label)];
    };
    // Where the next element is made.
    void* nextPlace();
    void place(Integer index, Label& label);

    Form& form_;
    std::vector<Label*> elements_;  // by index; null where none is loaded
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t usedInLastBlock_ = kBlockElements;
    std::size_t count_ = 0;
};

}  // namespace platform
