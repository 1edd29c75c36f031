// Start-up: the window's Load event. Finds the programs of the home directory and
// makes one label per program.

#include <optional>

#include "platform/runtime/system_statements.h"
#include "window/form1.h"

using platform::lastIndex;
using platform::RuntimeError;

namespace {
constexpr const char* kReplacementBackground = "ProgManBack";
constexpr const char* kReplacementBackgroundPath = "\\ProgManBack";
constexpr const char* kProgramPattern = "*.exe";
constexpr const char* kDefaultMissionPattern = "Default*.msn";
constexpr platform::Colour kWhite = 0x00FFFFFF;

// The name less its last four characters, whatever they are.
std::string programName(const std::string& fileName) {
    if (fileName.size() < 4) throw platform::errors::invalidProcedureCall(fileName);
    return fileName.substr(0, fileName.size() - 4);
}
}  // namespace

void Form1::Form_Load() {
    Mydir = platform::rtcCurrentDir();
    putInReplacementBackground();
    File2.setPattern(kProgramPattern);
    hideProgramLabels();
    List1.Clear();
    discoverPrograms();
    makeProgramLabels();
    readyDefaultMissionList();
}

// A file "ProgManBack" in the home directory, and only that, replaces the
// built-in picture. One that is no picture is reported and the built-in stays.
void Form1::putInReplacementBackground() {
    File2.setPath(Mydir);
    File2.setPattern(kReplacementBackground);
    File2.Refresh();
    if (File2.ListCount() != 1) return;
    try {
        setPicture(LoadPicture(Mydir + kReplacementBackgroundPath));
    } catch (const RuntimeError& error) {
        report(error);
    }
}

void Form1::hideProgramLabels() {
    const Integer last = lastIndex(Label1.Count());
    for (Integer i = 0; i <= last; i++) {
        Label1(i).setVisible(false);
        Label1(i).setForeColor(kWhite);
    }
}

// Every program file of the home directory but the launcher's own, in list order.
void Form1::discoverPrograms() {
    const Integer last = lastIndex(File2.ListCount());
    for (Integer i = 0; i <= last; i++) {
        const std::string name = programName(File2.List(i));
        if (name != window::kProgramName) List1.AddItem(name);
    }
}

void Form1::makeProgramLabels() {
    const Integer last = lastIndex(List1.ListCount());
    for (Integer i = 0; i <= last; i++) {
        Label1Make(i);
        Label1(i).setCaption(List1.List(i));
        Label1(i).setVisible(true);
    }
}

// Points File1 at the default mission files. Each setting is made even when
// Savedata is missing, so that the cleanup works once the directory exists; the
// failure is reported once.
void Form1::readyDefaultMissionList() {
    std::optional<RuntimeError> failure;
    const auto attempt = [&failure](auto&& statement) {
        try {
            statement();
        } catch (const RuntimeError& error) {
            if (!failure) failure = error;
        }
    };
    attempt([&] { File1.setPath(Mydir + kSavedataPath); });
    attempt([&] { File1.setPattern(kDefaultMissionPattern); });
    attempt([&] { File1.Refresh(); });
    if (failure) throw *failure;
}
