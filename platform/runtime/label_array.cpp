#include "platform/runtime/label_array.h"

#include <string>

#include "platform/runtime/runtime_error.h"

namespace platform {

LabelArray::LabelArray(Form& form, LabelSettings elementZero) : form_(form) { make(0, std::move(elementZero)); }

Integer LabelArray::Count() const { return toInteger(static_cast<long long>(elements_.size())); }

Label& LabelArray::operator()(Integer index) {
    const auto found = elements_.find(index);
    if (found == elements_.end()) throw errors::controlArrayElementMissing(std::to_string(index));
    return *found->second;
}

void LabelArray::Load(Integer index) {
    if (index < 0) throw errors::invalidPropertyArrayIndex(std::to_string(index));
    if (elements_.contains(index)) throw errors::objectAlreadyLoaded(std::to_string(index));
    LabelSettings settings = elements_.at(0)->settings();
    settings.visible = false;
    make(index, std::move(settings));
}

Label& LabelArray::make(Integer index, LabelSettings settings) {
    auto label = std::make_unique<Label>(form_, std::move(settings));
    label->onClick = [this, index] {
        if (onClick) onClick(index);
    };
    return *elements_.emplace(index, std::move(label)).first->second;
}

}  // namespace platform
