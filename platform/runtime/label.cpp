#include "platform/runtime/label.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/form.h"

namespace platform {

Label::Label(Form& form, LabelSettings settings) : form_(form), settings_(std::move(settings)) {
    form_.addLabel(*this);
}

Label::~Label() { form_.removeLabel(*this); }

template <typename Value>
void Label::set(Value& property, Value value) {
    property = std::move(value);
    form_.backend().invalidate();
}

template <typename Value>
void Label::set(Value& property, Value value, AccessibleChange change) {
    property = std::move(value);
    form_.labelChanged(*this, change);
}

void Label::setCaption(std::string caption) {
    fitted_ = false;
    // An auto-sized label's box follows its caption.
    set(settings_.caption, std::move(caption), AccessibleChange::NameChanged);
    if (settings_.autoSize) form_.labelChanged(*this, AccessibleChange::ItemsChanged);
}

void Label::setVisible(bool visible) { set(settings_.visible, visible, AccessibleChange::ItemsChanged); }
void Label::setForeColor(Colour colour) { set(settings_.foreColor, colour); }
void Label::setLeft(Single left) { set(settings_.left, left, AccessibleChange::ItemsChanged); }
void Label::setTop(Single top) { set(settings_.top, top, AccessibleChange::ItemsChanged); }

void Label::Refresh() { form_.backend().repaintNow(); }

// The size is asked for only when the point is past the top-left corner.
bool Label::contains(Single x, Single y) const {
    return x >= settings_.left && y >= settings_.top && x < settings_.left + Width() && y < settings_.top + Height();
}

void Label::fitToCaption() const {
    if (fitted_) return;
    fitted_ = true;
    if (!settings_.autoSize) return;
    const PixelSize size = form_.backend().measureText(settings_.font, settings_.caption);
    settings_.width = toTwips(size.width);
    settings_.height = toTwips(size.height);
}

}  // namespace platform
