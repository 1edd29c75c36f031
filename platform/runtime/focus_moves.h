#pragma once
// Where the keyboard focus goes on each move. Labels take the focus here,
// although they take none on the home platform: without it nothing in the
// window could be reached without a mouse.

#include <vector>

#include "platform/runtime/label.h"

namespace platform {

enum class FocusMove { Next, Previous, Up, Down, Left, Right, First, Last };

// The labels that can take the focus. `grid`: labels standing in columns, a
// column being the labels with the same left edge, each column in the order
// given; First and Last reach its first and last label. `side`: one column
// further right, in the order given. The tab order is the grid, then the side.
struct FocusOrder {
    std::vector<const Label*> grid;
    std::vector<const Label*> side;
};

// The label a move takes the focus to from `from`; from a label outside the
// order (or none), every move goes to the first label of the tab order. Tab
// moves wrap around; the arrow keys stop at the edges. Null when no label can
// take the focus.
const Label* focusTarget(const FocusOrder& order, const Label* from, FocusMove move);

}  // namespace platform
