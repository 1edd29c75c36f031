// The window has no title bar, so it moves, minimises and closes itself.

#include "window/form1.h"

using platform::addSingle;
using platform::subtractSingle;

// A press on the window background remembers where it was made.
void Form1::Form_MouseDown(Integer /*Button*/, Integer /*Shift*/, Single X, Single Y) {
    slox = X;
    sloy = Y;
}

// Its release moves the window by the pointer's travel, horizontally first.
void Form1::Form_MouseUp(Integer /*Button*/, Integer /*Shift*/, Single X, Single Y) {
    setLeft(subtractSingle(addSingle(Left(), X), slox.value_or(0)));
    setTop(subtractSingle(addSingle(Top(), Y), sloy.value_or(0)));
}

void Form1::MinLabel_Click() { setWindowState(platform::vbMinimized); }

void Form1::ExitLabel_Click() { End(); }
