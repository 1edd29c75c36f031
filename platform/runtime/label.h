#pragma once
// A label: text drawn on the window without a window of its own, with a
// transparent background. It takes the clicks made on its box.

#include <functional>
#include <memory>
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

    const std::string& Name() const { return look_->name; }

    const std::string& Caption() const { return caption_; }
    void setCaption(std::string caption);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    Colour ForeColor() const { return foreColor_; }
    void setForeColor(Colour colour);
    Single Left() const { return left_; }
    void setLeft(Single left);
    Single Top() const { return top_; }
    void setTop(Single top);
    // An auto-sized label is measured when its size is first asked for, not at
    // every caption it is given: most of a long list of programs is never seen.
    Single Width() const {
        fitToCaption();
        return width_;
    }
    Single Height() const {
        fitToCaption();
        return height_;
    }
    // Whatever the program keeps with the label; nothing shows it. A label made
    // by Load starts without one.
    const std::string& Tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const Font& font() const { return look_->font; }
    Alignment alignment() const { return look_->alignment; }
    bool autoSize() const { return look_->autoSize; }
    LabelSettings settings() const;

    // Repaints the window now.
    void Refresh();

    // Whether a point of the window, in twips, falls in the label's box.
    bool contains(Single x, Single y) const;

    std::function<void()> onClick;

private:
    friend class LabelArray;
    // What a label keeps from its making on: the elements of a label array
    // share element 0's, so that thousands of them hold one copy.
    struct Look {
        std::string name;
        Font font;
        Alignment alignment;
        bool autoSize;
    };
    // An element of a label array: `model`'s look (which outlives it), caption,
    // colour and place, not visible.
    Label(Form& form, const Label& model);

    void fitToCaption() const;
    // Sets a property the window shows, which then needs drawing again.
    template <typename Value>
    void set(Value& property, Value value);
    // One a screen reader is told of, too.
    template <typename Value>
    void set(Value& property, Value value, AccessibleChange change);

    // What drawing and hit testing read of every label comes first.
    Form& form_;
    const Look* look_;
    Single left_, top_;
    mutable Single width_, height_;  // fitted to the caption on demand
    Colour foreColor_;
    bool visible_;
    mutable bool fitted_ = false;
    std::string caption_;
    std::string tag_;
    std::unique_ptr<const Look> ownLook_;  // none for an element made by Load
};

}  // namespace platform
