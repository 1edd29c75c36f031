// The grid of program labels: each label one row below the one before it, and
// at the top of a new column once it would come too close to the window's bottom.

#include "window/form1.h"

using platform::addSingle;
using platform::subtractInteger;
using platform::subtractSingle;

namespace {
constexpr Form1::Single kRowStep = 500;
constexpr Form1::Single kBottomMargin = 1000;
constexpr Form1::Single kColumnStep = 3000;
}  // namespace

void Form1::Label1Make(Integer Index) {
    if (Index == 0) return;  // element 0 is part of the window
    Label1.Load(Index);
    Label1(Index).setVisible(true);
    Label1(Index).Refresh();
    const Integer previous = subtractInteger(Index, 1);
    Label1(Index).setLeft(Label1(previous).Left());
    Label1(Index).setTop(addSingle(Label1(previous).Top(), kRowStep));
    if (Label1(Index).Top() > subtractSingle(Height(), kBottomMargin)) {
        Label1(Index).setTop(Label1(0).Top());
        Label1(Index).setLeft(addSingle(Label1(Index).Left(), kColumnStep));
    }
}
