// Where the keyboard and a gamepad reach: the program labels in list order,
// then the captions on the right.

#include <algorithm>

#include "window/form1.h"

platform::FocusOrder Form1::focusOrder() {
    platform::FocusOrder order;
    for (Integer i = 0; i < Label1.Count(); i++) order.grid.push_back(&Label1(i));
    for (const std::string_view name : window::kFocusSide) {
        const auto found =
            std::find_if(labels().begin(), labels().end(), [&](const platform::Label* l) { return l->Name() == name; });
        if (found != labels().end()) order.side.push_back(*found);
    }
    return order;
}
