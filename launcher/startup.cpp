// Start-up: the window's Load event. Finds the programs of the home directory and
// makes one label per program.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/system_statements.h"
#include "window/form1.h"

using platform::lastIndex;
using platform::RuntimeError;

namespace {
constexpr const char* kReplacementBackground = "ProgManBack";
constexpr const char* kReplacementBackgroundPath = "\\ProgManBack";
constexpr const char* kProgramPattern = "*.exe";
constexpr platform::Colour kWhite = 0x00FFFFFF;

// The name less its last four characters, whatever they are.
std::string programName(const std::string& fileName) {
    if (fileName.size() < 4) throw platform::errors::invalidProcedureCall(fileName);
    return fileName.substr(0, fileName.size() - 4);
}

// Runs statements on past a run-time error, keeping the first one to raise at the end.
class FirstFailure {
public:
    template <typename Statement>
    void attempt(Statement&& statement) {
        try {
            statement();
        } catch (const RuntimeError& error) {
            if (!failure_) failure_ = error;
        }
    }
    void raise() const {
        if (failure_) throw *failure_;
    }

private:
    std::optional<RuntimeError> failure_;
};
}  // namespace

// Whatever fails, no label is left showing anything but a program found, and
// the default mission list is readied all the same, so that the cleanup only
// ever works from its own list. The first failure is the one reported.
void Form1::Form_Load() {
    hideProgramLabels();
    Mydir = platform::rtcCurrentDir();
    FirstFailure failure;
    failure.attempt([this] {
        putInReplacementBackground();
        listProgramFiles();
        List1.Clear();
        makeProgramLabels(discoverPrograms());
    });
    failure.attempt([this] { readyDefaultMissionList(); });
    failure.raise();
}

// File2 serves start-up twice over the one listing of the home directory:
// first it looks for the replacement background, then it lists the programs.

// Whether the home directory holds a file "ProgManBack", and only that name
// (letter case aside): the pattern has no wildcard.
bool Form1::replacementBackgroundListed() {
    File2.setPath(Mydir);
    File2.setPattern(kReplacementBackground);
    File2.Refresh();
    return File2.ListCount() == 1;
}

// The home directory's program files, read afresh as the pattern is set.
void Form1::listProgramFiles() { File2.setPattern(kProgramPattern); }

// A file "ProgManBack" in the home directory replaces the built-in picture.
// One that is no picture is reported and the built-in stays.
void Form1::putInReplacementBackground() {
    if (!replacementBackgroundListed()) return;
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

// Every program file of the home directory but the launcher's own, in list
// order; gives, for each program List1 now holds, where File2 lists its file.
std::vector<Form1::Integer> Form1::discoverPrograms() {
    std::vector<Integer> files;
    files.reserve(static_cast<std::size_t>(File2.ListCount()));
    const Integer last = lastIndex(File2.ListCount());
    for (Integer i = 0; i <= last; i++) {
        std::string name = programName(File2.List(i));
        if (name == window::kProgramName) continue;
        List1.AddItem(std::move(name));
        files.push_back(i);
    }
    return files;
}

// Each label keeps the file it was made from, for its start.
void Form1::makeProgramLabels(const std::vector<Integer>& files) {
    const Integer last = lastIndex(List1.ListCount());
    for (Integer i = 0; i <= last; i++) {
        Label1Make(i);
        Label1(i).setCaption(List1.List(i));
        Label1(i).setTag(File2.List(files[static_cast<std::size_t>(i)]));
        Label1(i).setVisible(true);
    }
}

// Points File1 at the default mission files. Each setting is made even when
// Savedata is missing, so that the cleanup works once the directory exists.
// Only the cleanup needs the folder: a game without one starts silently, and
// the cleanup reports it when asked for. Any other failure is reported once.
void Form1::readyDefaultMissionList() {
    FirstFailure failure;
    const auto unlessMissing = [](auto&& statement) {
        return [statement] {
            try {
                statement();
            } catch (const RuntimeError& error) {
                if (error.number() != platform::errors::pathNotFound().number()) throw;
            }
        };
    };
    failure.attempt(unlessMissing([this] { File1.setPath(Mydir + kSavedataPath); }));
    failure.attempt(unlessMissing([this] { File1.setPattern(kDefaultMissionPattern); }));
    failure.attempt(unlessMissing([this] { File1.Refresh(); }));
    failure.raise();
}
