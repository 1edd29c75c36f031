#pragma once
// The launcher's one window. Its handlers live beside their subsystems:
// start-up and Label1Make in launcher/, launching in launcher/, the cleanup in
// cleanup/, moving, minimising and exit in window/.

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/file_list_box.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_array.h"
#include "platform/runtime/list_box.h"
#include "window/form1_definition.h"

class Form1 : public platform::Form {
public:
    using Integer = platform::Integer;
    using Single = platform::Single;

    // The window's settings are data; tests hand in variants of them. The file
    // lists read directories through `listing`: the entry point hands in a
    // read ahead of the home directory, tests a listing that counts reads.
    explicit Form1(platform::Backend& backend, const window::WindowSettings& settings = window::kForm1,
                   platform::DirectoryListing& listing = platform::DirectoryListing::system());

    // Creates program label `Index` and puts it in its place in the grid.
    void Label1Make(Integer Index);

    // The home directory, set once at start-up, and its folder of missions, as
    // the logic spells paths, with the pattern of the default mission files.
    std::string Mydir;
    static constexpr const char* kSavedataPath = "\\Savedata";
    static constexpr const char* kDefaultMissionPattern = "Default*.msn";
    // The last press on the window background; nothing until the first one.
    std::optional<Single> slox, sloy;

    // The controls, declared (and so created) in the window's creation order.
    // The names are the window's own; each comment says the control's role.
    platform::ListBox List1;        // the programs' names, as the labels show them
    platform::FileListBox File1;    // the default mission files in Savedata
    platform::FileListBox File2;    // the home directory: the background picture, then the programs
    platform::Label Label3{*this, settingsOf(window::kLabels.Label3)};        // the cleanup
    platform::Label Label2{*this, settingsOf(window::kLabels.Label2)};        // the launch routine's heading
    platform::Label ExitSet{*this, settingsOf(window::kLabels.ExitSet)};      // the launch routine
    platform::Label MinLabel{*this, settingsOf(window::kLabels.MinLabel)};    // "Minimise"
    platform::Label ExitLabel{*this, settingsOf(window::kLabels.ExitLabel)};  // "EXIT"
    platform::LabelArray Label1{*this, settingsOf(window::kLabels.Label1)};   // one label a program

    // Event handlers.
    void Form_Load() override;
    void Form_MouseDown(Integer Button, Integer Shift, Single X, Single Y) override;
    void Form_MouseUp(Integer Button, Integer Shift, Single X, Single Y) override;
    void Label1_Click(Integer Index);
    void ExitSet_Click();
    void Label3_Click();
    void MinLabel_Click();
    void ExitLabel_Click();

    // The settings of every label the window defines, in its order.
    static std::vector<platform::LabelSettings> definedLabels();

protected:
    platform::FocusOrder focusOrder() override;

private:
    // A label's settings as the runtime takes them, from its row.
    static platform::LabelSettings settingsOf(const window::LabelDefinition& label);

    bool replacementBackgroundListed();
    void putInReplacementBackground();
    void listProgramFiles();
    void hideProgramLabels();
    std::vector<Integer> discoverPrograms();
    void makeProgramLabels(const std::vector<Integer>& files);
    void readyDefaultMissionList();
};
