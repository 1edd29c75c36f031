// Launching a program, and the launch routine: what the launcher does after a
// start. The routine lives only in ExitSet's caption.

#include "platform/runtime/system_statements.h"
#include "window/form1.h"

namespace {
constexpr const char* kExitOnLaunch = "Exit on launch";
constexpr const char* kMinimiseOnLaunch = "Minimise on launch";
constexpr const char* kJustLaunch = "Just launch";
}  // namespace

// The program is the very file the label was made from (its caption and ".exe"
// name it only where letter case is ignored); a label made from none starts nothing.
void Form1::Label1_Click(Integer Index) {
    platform::rtcShell(Mydir + "\\" + Label1(Index).Tag(), platform::vbNormalFocus);
    if (ExitSet.Caption() == kMinimiseOnLaunch) setWindowState(platform::vbMinimized);
    if (ExitSet.Caption() == kExitOnLaunch) End();
}

// One step on: Minimise, then Just launch, then Exit, then Minimise again.
void Form1::ExitSet_Click() {
    if (ExitSet.Caption() == kExitOnLaunch) {
        ExitSet.setCaption(kMinimiseOnLaunch);
    } else if (ExitSet.Caption() == kMinimiseOnLaunch) {
        ExitSet.setCaption(kJustLaunch);
    } else if (ExitSet.Caption() == kJustLaunch) {
        ExitSet.setCaption(kExitOnLaunch);
    }
}
