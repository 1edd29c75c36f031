/*
 * Builds labels, registers them with their form and carries their property changes to it. A label
 * joins the form at the end of construction and leaves it in its destructor, so the form must
 * outlive it. Setters store the value first, then ask for a redraw or report the change. The box
 * of an auto-sized label is measured on demand and cached until the caption changes.
 */
#include "platform/runtime/label.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/form.h"

namespace platform {

Label::Label(Form& form, LabelSettings settings)
    : form_(form),
      left_(settings.left),
      top_(settings.top),
      width_(settings.width),
      height_(settings.height),
      foreColor_(settings.foreColor),
      visible_(settings.visible),
      caption_(std::move(settings.caption)),
      ownLook_(std::make_unique<const Look>(
          Look{std::move(settings.name), std::move(settings.font), settings.alignment, settings.autoSize})) {
    // Set here because look_ is declared before ownLook_ and so is initialised while ownLook_ is
    // still empty.
    look_ = ownLook_.get();
    form_.addLabel(*this);
}

// Width() fits the model first, so the height_ read after it is current; this relies on width_
// being declared before height_.
Label::Label(Form& form, const Label& model)
    : form_(form),
      look_(model.look_),
      left_(model.left_),
      top_(model.top_),
      width_(model.Width()),
      height_(model.height_),
      foreColor_(model.foreColor_),
      visible_(false),
      caption_(model.caption_) {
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

LabelSettings Label::settings() const {
    // The fields are read directly below, so a pending measurement must be done first.
    fitToCaption();
    return {look_->name, caption_,  foreColor_, look_->font, look_->alignment, look_->autoSize,
            left_,       top_,      width_,     height_,     visible_};
}

void Label::setCaption(std::string caption) {
    // Cleared before the form is told, so a size asked for during that call is measured from the
    // new caption.
    fitted_ = false;
    // An auto-sized label's box follows its caption.
    set(caption_, std::move(caption), AccessibleChange::NameChanged);
    if (autoSize()) form_.labelChanged(*this, AccessibleChange::ItemsChanged);
}

void Label::setVisible(bool visible) { set(visible_, visible, AccessibleChange::ItemsChanged); }
void Label::setForeColor(Colour colour) { set(foreColor_, colour); }
void Label::setLeft(Single left) { set(left_, left, AccessibleChange::ItemsChanged); }
void Label::setTop(Single top) { set(top_, top, AccessibleChange::ItemsChanged); }

void Label::Refresh() { form_.backend().repaintNow(); }

// The size is asked for only when the point is past the top-left corner.
bool Label::contains(Single x, Single y) const {
    // The right and bottom edges are outside: with left 100 and width 50, x = 100 hits and x = 150
    // misses.
    return x >= left_ && y >= top_ && x < left_ + Width() && y < top_ + Height();
}

void Label::fitToCaption() const {
    if (fitted_) return;
    fitted_ = true;
    if (!autoSize()) return;
    const PixelSize size = form_.backend().measureText(look_->font, caption_);
    width_ = toTwips(size.width);
    height_ = toTwips(size.height);
}

}  // namespace platform
