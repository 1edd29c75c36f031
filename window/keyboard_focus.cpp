// Where the keyboard and a gamepad reach: the program labels in list order,
// then the captions on the right.

#include "window/form1.h"

namespace {
// Every program label, as the grid stands, then these captions, top to bottom
// in a column of their own.
constexpr platform::Label Form1::*kFocusSide[] = {&Form1::ExitSet, &Form1::Label3, &Form1::MinLabel, &Form1::ExitLabel};
}  // namespace

platform::FocusOrder Form1::focusOrder() {
    platform::FocusOrder order;
    for (Integer i = 0; i < Label1.Count(); i++) order.grid.push_back(&Label1(i));
    for (const auto member : kFocusSide) order.side.push_back(&(this->*member));
    return order;
}
