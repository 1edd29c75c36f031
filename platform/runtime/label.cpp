#include "platform/runtime/label.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/form.h"

namespace platform {

Label::Label(Form& form, LabelSettings settings) : form_(form), settings_(std::move(settings)) {
    form_.addLabel(*this);
}

Label::~Label() { form_.removeLabel(*this); }

void Label::setCaption(std::string caption) {
    settings_.caption = std::move(caption);
    fitted_ = false;
    changed();
}

void Label::setVisible(bool visible) {
    settings_.visible = visible;
    changed();
}

void Label::setForeColor(Colour colour) {
    settings_.foreColor = colour;
    changed();
}

void Label::setLeft(Single left) {
    settings_.left = left;
    changed();
}

void Label::setTop(Single top) {
    settings_.top = top;
    changed();
}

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

void Label::changed() { form_.backend().invalidate(); }

}  // namespace platform
