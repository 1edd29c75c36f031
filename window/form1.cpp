/*
 * Turns the window's constant definition into runtime settings and wires the labels' clicks to the
 * form's handlers. The Form base is built first from the window settings, then the controls in
 * declaration order, each label through settingsOf; the click handlers are attached last.
 */
#include "window/form1.h"

#include "window/form1_definition.h"

using namespace window;

// Static, since the class's member initialisers call it while the form is still being built.
platform::LabelSettings Form1::settingsOf(const LabelDefinition& label) {
    platform::LabelSettings settings;
    settings.name = std::string(label.name);
    settings.caption = std::string(label.caption);
    settings.foreColor = label.foreColor;
    settings.font.face = std::string(kLabelFace);
    settings.font.sizePoints = label.sizePoints;
    settings.font.weight = label.weight;
    settings.font.italic = label.italic;
    settings.alignment = label.alignment;
    settings.autoSize = label.autoSize;
    settings.left = label.left;
    settings.top = label.top;
    settings.width = label.width;
    settings.height = label.height;
    settings.visible = label.shown;
    return settings;
}

std::vector<platform::LabelSettings> Form1::definedLabels() {
    std::vector<platform::LabelSettings> labels;
    // Each entry is a pointer to member that picks one row of kLabels, Label3 first and Label1
    // last.
    for (const auto member : kCreationOrder) labels.push_back(settingsOf(kLabels.*member));
    return labels;
}

namespace {

platform::FormSettings formSettings(const WindowSettings& form) {
    platform::FormSettings settings;
    settings.look.title = std::string(form.caption);
    // The look takes pixels; width and height below stay in twips.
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

Form1::Form1(platform::Backend& backend, const window::WindowSettings& settings, platform::DirectoryListing& listing)
    : Form(backend, formSettings(settings)), File1(listing), File2(listing) {
    // The handlers capture this, so the form must keep its address; one handler serves all of
    // Label1, told apart by index.
    Label1.onClick = [this](Integer index) { Label1_Click(index); };
    ExitSet.onClick = [this] { ExitSet_Click(); };
    Label3.onClick = [this] { Label3_Click(); };
    MinLabel.onClick = [this] { MinLabel_Click(); };
    ExitLabel.onClick = [this] { ExitLabel_Click(); };
}
