#include "window/form1.h"

#include <algorithm>

#include "window/form1_definition.h"

namespace {

using namespace window;

const ControlPlace& placeOf(std::string_view name) {
    return *std::find_if(std::begin(kControls), std::end(kControls), [&](const ControlPlace& c) { return c.name == name; });
}

const LabelText& textOf(std::string_view name) {
    return *std::find_if(std::begin(kLabelTexts), std::end(kLabelTexts), [&](const LabelText& t) { return t.name == name; });
}

platform::LabelSettings labelSettings(std::string_view name) {
    const ControlPlace& place = placeOf(name);
    const LabelText& text = textOf(name);
    platform::LabelSettings settings;
    settings.name = std::string(name);
    settings.caption = std::string(text.caption);
    settings.foreColor = text.foreColor;
    settings.font.face = std::string(kLabelFace);
    settings.font.sizePoints = text.sizePoints;
    settings.font.weight = text.weight;
    settings.font.italic = text.italic;
    settings.alignment = text.alignment;
    settings.autoSize = text.autoSize;
    settings.left = place.left;
    settings.top = place.top;
    settings.width = place.width;
    settings.height = place.height;
    settings.visible = place.shown;
    return settings;
}

platform::FormSettings formSettings(const WindowSettings& form) {
    platform::FormSettings settings;
    settings.look.title = std::string(form.caption);
    settings.look.clientSize = {platform::toPixels(form.width), platform::toPixels(form.height)};
    settings.look.backColour = form.backColour;
    settings.look.icon = windowIcon();
    settings.width = form.width;
    settings.height = form.height;
    settings.picture = backgroundPicture();
    settings.reportTitle = std::string(kProgramName);
    return settings;
}

}  // namespace

Form1::Form1(platform::Backend& backend, const window::WindowSettings& settings)
    : Form(backend, formSettings(settings)),
      Label3(*this, labelSettings("Label3")),
      Label2(*this, labelSettings("Label2")),
      ExitSet(*this, labelSettings("ExitSet")),
      MinLabel(*this, labelSettings("MinLabel")),
      ExitLabel(*this, labelSettings("ExitLabel")),
      Label1(*this, labelSettings("Label1")) {
    Label1.onClick = [this](Integer index) { Label1_Click(index); };
    ExitSet.onClick = [this] { ExitSet_Click(); };
    Label3.onClick = [this] { Label3_Click(); };
    MinLabel.onClick = [this] { MinLabel_Click(); };
    ExitLabel.onClick = [this] { ExitLabel_Click(); };
}
