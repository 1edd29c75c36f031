// Launching a program, and the launch routine: what the launcher does after a
// start. The routine lives only in ExitSet's caption.

#include "platform/runtime/system_statements.h"
#include "window/form1.h"

using window::kExitOnLaunch;
using window::kJustLaunch;
using window::kMinimiseOnLaunch;

// The program is the path the label names, its caption and ".exe", unless that
// is another file than the one the label was made from: where letter case
// tells files apart, "x.EXE" and "x.exe" are two programs with one caption, and
// on Windows "LONG~QRU.exe" opens the long-named file LONG~QRU.EXE is short for.
// A program that ends at once with a failure is reported then, and the window
// comes back as if the start had failed outright.
void Form1::Label1_Click(Integer Index) {
    const std::string named = Mydir + "\\" + Label1(Index).Caption() + ".exe";
    const std::string madeFrom = Mydir + "\\" + Label1(Index).Tag();
    Shell(platform::namesAnotherFile(named, madeFrom) ? madeFrom : named, platform::vbNormalFocus);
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
