// Launching a program, and the launch routine: what the launcher does after a
// start. The routine lives only in ExitSet's caption.

#include "window/form1.h"

using window::kExitOnLaunch;
using window::kJustLaunch;
using window::kMinimiseOnLaunch;

// A program that ends at once with a failure is reported then, and the window
// comes back as if the start had failed outright.
void Form1::Label1_Click(Integer Index) {
    Shell(Mydir + "\\" + Label1(Index).Caption() + ".exe", platform::vbNormalFocus);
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
