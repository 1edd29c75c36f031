// Deletes every default mission file in Savedata, one at a time, always the first
// one listed. The directory is read once a click: each file deleted is taken off
// the front of the list, which leaves what a re-read would list, without
// reading a directory of thousands of files again after every one of them.
// A file that cannot be deleted stops the cleanup where it stands; a link the
// system cannot delete alone is kept, and the files after it still go.

#include <vector>

#include "platform/runtime/names.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "window/form1.h"

namespace {
// Which names may be used is the directory listing's rule: it never lists a
// name holding a separator (platform/runtime/directory_listing.h). The check
// is made again here, a second guard, because this is the one place a listed
// name is joined into a path that is deleted, and the file list reads through
// whatever listing it is handed: a name that led out of Savedata would delete
// a file elsewhere.
bool isDefaultMissionFileName(const std::string& name) {
    return platform::matchesPattern(name, Form1::kDefaultMissionPattern) && name.find_first_of("\\/") == std::string::npos;
}
}  // namespace

void Form1::Label3_Click() {
    // A start-up that failed before it found the home directory leaves File1 as
    // it was made, listing some other directory: nothing of it may go.
    if (Mydir.empty() || File1.Path() != Mydir + kSavedataPath || File1.Pattern() != kDefaultMissionPattern)
        throw platform::errors::pathNotFound("the home directory's Savedata folder was never found; nothing was deleted");
    File1.Refresh();
    std::vector<platform::RuntimeError> kept;
    while (File1.ListCount() > 0) {
        const std::string& name = File1.List(0);
        if (!isDefaultMissionFileName(name))
            throw platform::errors::invalidProcedureCall(name + " is no default mission file; it was not deleted");
        try {
            platform::rtcKillFiles(Mydir + kSavedataPath + "\\" + name);
        } catch (const platform::FileKept& link) {
            kept.push_back(link);
        }
        File1.dropFirst();
    }
    if (!kept.empty()) throw platform::gathered(kept);
}
