#include "platform/runtime/label_array.h"

#include <string>

#include "platform/runtime/runtime_error.h"

namespace platform {

LabelArray::LabelArray(Form& form, LabelSettings elementZero) : form_(form) { make(0, std::move(elementZero)); }

LabelArray::~LabelArray() {
    while (!elements_.empty()) elements_.pop_back();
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
    LabelSettings settings = (*this)(0).settings();
    settings.visible = false;
    make(index, std::move(settings));
}

Label& LabelArray::make(Integer index, LabelSettings settings) {
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= elements_.size()) elements_.resize(slot + 1);
    elements_[slot] = std::make_unique<Label>(form_, std::move(settings));
    ++count_;
    Label& label = *elements_[slot];
    label.onClick = [this, index] {
        if (onClick) onClick(index);
    };
    return label;
}

}  // namespace platform
