/*
 * Works out which label a focus move lands on, keeping no state between calls. focusTarget
 * regroups the order into columns, locates the starting label by column and row, then steps by
 * row, across to the label nearest in height, or along the flat tab order. What it returns is a
 * pointer from the given order, or null when the order is empty.
 */
#include "platform/runtime/focus_moves.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Column = std::vector<const Label*>;

// The grid's columns from left to right, then the side column.
std::vector<Column> columnsOf(const FocusOrder& order) {
    // Labels share a column only when their left edges are exactly equal, and keep the grid's
    // order within it. A column is created with its first label, so front() is valid on each.
    std::vector<Column> columns;
    for (const Label* label : order.grid) {
        const auto same = std::find_if(columns.begin(), columns.end(),
                                       [&](const Column& c) { return c.front()->Left() == label->Left(); });
        if (same != columns.end()) {
            same->push_back(label);
        } else {
            columns.push_back({label});
        }
    }
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.front()->Left() < b.front()->Left(); });
    // Added after the sort, so the side column stays last whatever its left edge.
    if (!order.side.empty()) columns.push_back(order.side);
    return columns;
}

float middleOf(const Label& label) { return label.Top() + label.Height() / 2; }

// The label of a column whose middle is nearest the given height; the upper
// one of two as near.
const Label* nearestIn(const Column& column, float middle) {
    const Label* nearest = column.front();
    for (const Label* label : column) {
        if (std::fabs(middleOf(*label) - middle) < std::fabs(middleOf(*nearest) - middle)) nearest = label;
    }
    return nearest;
}

// Needs `from` to be in the order, which focusTarget has established before calling.
const Label* stepInTabOrder(const FocusOrder& order, const Label* from, bool forward) {
    Column all = order.grid;
    all.insert(all.end(), order.side.begin(), order.side.end());
    const auto at = std::find(all.begin(), all.end(), from);
    const auto index = static_cast<std::size_t>(at - all.begin());
    const std::size_t count = all.size();
    // Adding count before taking 1 keeps the unsigned index from wrapping: back from 0 among 5
    // labels gives (0 + 5 - 1) % 5 = 4.
    return all[forward ? (index + 1) % count : (index + count - 1) % count];
}

}  // namespace

const Label* focusTarget(const FocusOrder& order, const Label* from, FocusMove move) {
    const std::vector<Column> columns = columnsOf(order);
    if (columns.empty()) return nullptr;
    std::size_t column = 0, row = 0;
    bool found = false;
    for (std::size_t c = 0; c < columns.size() && !found; ++c) {
        const auto at = std::find(columns[c].begin(), columns[c].end(), from);
        if (at != columns[c].end()) {
            column = c;
            row = static_cast<std::size_t>(at - columns[c].begin());
            found = true;
        }
    }
    // Some column exists by now, so when the grid is empty the side cannot be.
    if (!found) return order.grid.empty() ? order.side.front() : order.grid.front();

    const Column& here = columns[column];
    switch (move) {
        case FocusMove::Next: return stepInTabOrder(order, from, true);
        case FocusMove::Previous: return stepInTabOrder(order, from, false);
        case FocusMove::Up: return here[row == 0 ? 0 : row - 1];
        // Clamped to the last row: in a column of 3, Down from row 2 gives min(3, 2) = 2.
        case FocusMove::Down: return here[std::min(row + 1, here.size() - 1)];
        case FocusMove::Left: return column == 0 ? from : nearestIn(columns[column - 1], middleOf(*from));
        case FocusMove::Right: return column + 1 == columns.size() ? from : nearestIn(columns[column + 1], middleOf(*from));
        // First and Last look at the grid alone; with only a side column the focus stays put.
        case FocusMove::First: return order.grid.empty() ? from : order.grid.front();
        case FocusMove::Last: return order.grid.empty() ? from : order.grid.back();
    }
    return from;
}

}  // namespace platform
