// Deletes every default mission file in Savedata, one at a time, always the first
// one listed, re-reading the list after each deletion so that only files listed
// a moment ago are ever deleted.

#include "platform/runtime/system_statements.h"
#include "window/form1.h"

void Form1::Label3_Click() {
    File1.Refresh();
    while (File1.ListCount() > 0) {
        platform::rtcKillFiles(Mydir + kSavedataPath + "\\" + File1.List(0));
        File1.Refresh();
    }
}
