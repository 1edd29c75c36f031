/*
 * Stores labels in fixed blocks and finds them through a table of pointers by index. Loading
 * checks the index, grows the table, constructs the label in the next free slot and then records
 * it. Blocks never move, so label addresses stay valid as the array grows.
 */
#include "platform/runtime/label_array.h"

#include <string>

#include "platform/runtime/runtime_error.h"

namespace platform {

LabelArray::LabelArray(Form& form, LabelSettings elementZero) : form_(form), elements_(1) {
    place(0, *new (nextPlace()) Label(form_, std::move(elementZero)));
}

LabelArray::~LabelArray() {
    for (auto element = elements_.rbegin(); element != elements_.rend(); ++element) {
        // Blocks are raw storage, so destructors are called by hand. Element 0 goes last because
        // the others point to its look.
        if (*element != nullptr) (*element)->~Label();
    }
}

Integer LabelArray::Count() const { return toInteger(static_cast<long long>(count_)); }

Label& LabelArray::operator()(Integer index) {
    if (index < 0 || static_cast<std::size_t>(index) >= elements_.size() || !elements_[static_cast<std::size_t>(index)])
        throw errors::controlArrayElementMissing(std::to_string(index));
    return *elements_[static_cast<std::size_t>(index)];
}

void LabelArray::Load(Integer index) {
    if (index < 0) throw errors::invalidPropertyArrayIndex(std::to_string(index));
    if (static_cast<std::size_t>(index) < elements_.size() && elements_[static_cast<std::size_t>(index)])
        throw errors::objectAlreadyLoaded(std::to_string(index));
    const Label& model = (*this)(0);
    // The slot first: once the label is made, nothing may fail before it is held.
    if (static_cast<std::size_t>(index) >= elements_.size()) elements_.resize(static_cast<std::size_t>(index) + 1);
    place(index, *new (nextPlace()) Label(form_, model));
}

void* LabelArray::nextPlace() {
    // The counter starts at 256, so the first call allocates. Only place() advances it, so a
    // constructor that throws leaves the slot free.
    if (usedInLastBlock_ == kBlockElements) {
        blocks_.push_back(std::make_unique_for_overwrite<Block>());
        usedInLastBlock_ = 0;
    }
    return blocks_.back()->storage + usedInLastBlock_ * sizeof(Label);
}

void LabelArray::place(Integer index, Label& label) {
    ++usedInLastBlock_;
    elements_[static_cast<std::size_t>(index)] = &label;
    ++count_;
    // The array's onClick is looked up at click time, so it may be assigned after loading.
    label.onClick = [this, index] {
        if (onClick) onClick(index);
    };
}

}  // namespace platform
