#pragma once
// A label: text drawn on the window without a window of its own, with a
// transparent background. It takes the clicks made on its box.

#include <functional>
#include <string>

#include "platform/runtime/backend.h"
#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/look.h"

namespace platform {

class Form;

struct LabelSettings {
    std::string name;
    std::string caption;
    Colour foreColor = 0;
    Font font;
    Alignment alignment = Alignment::Left;
    bool autoSize = false;
    Single left = 0, top = 0, width = 0, height = 0;  // twips
    bool visible = true;
};

class Label {
public:
    // The label joins the form's labels, on top of those made before it.
    Label(Form& form, LabelSettings settings);
    ~Label();
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    const std::string& Name() const { return settings_.name; }

    const std::string& Caption() const { return settings_.caption; }
    void setCaption(std::string caption);
    bool Visible() const { return settings_.visible; }
    void setVisible(bool visible);
    Colour ForeColor() const { return settings_.foreColor; }
    void setForeColor(Colour colour);
    Single Left() const { return settings_.left; }
    void setLeft(Single left);
    Single Top() const { return settings_.top; }
    void setTop(Single top);
    // An auto-sized label is measured when its size is first asked for, not at
    // every caption it is given: most of a long list of programs is never seen.
    Single Width() const {
        fitToCaption();
        return settings_.width;
    }
    Single Height() const {
        fitToCaption();
        return settings_.height;
    }
    // Whatever the program keeps with the label; nothing shows it. A label made
    // by Load starts without one.
    const std::string& Tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const Font& font() const { return settings_.font; }
    Alignment alignment() const { return settings_.alignment; }
    bool autoSize() const { return settings_.autoSize; }
    const LabelSettings& settings() const {
        fitToCaption();
        return settings_;
    }

    // Repaints the window now.
    void Refresh();

    // Whether a point of the window, in twips, falls in the label's box.
    bool contains(Single x, Single y) const;

    std::function<void()> onClick;

private:
    void fitToCaption() const;
    // Sets a property the window shows, which then needs drawing again.
    template <typename Value>
    void set(Value& property, Value value);
    // One a screen reader is told of, too.
    template <typename Value>
    void set(Value& property, Value value, AccessibleChange change);

    Form& form_;
    mutable LabelSettings settings_;  // its size is fitted to the caption on demand
    mutable bool fitted_ = false;
    std::string tag_;
};

}  // namespace platform
