/*
 * Builds a flat table of a form's labels for a screen reader, and sends an item's action back to
 * the form as a click. The focus order fixes the sequence of the acting labels, the order in which
 * labels were made decides where plain text goes between them, and a last pass links neighbours.
 * Items point at the form's own labels, so a table must not outlive them.
 */
#include "platform/runtime/accessible_items.h"

#include <algorithm>
#include <unordered_map>

#include "platform/runtime/backend.h"
#include "platform/runtime/form.h"
#include "platform/runtime/screen_fit.h"

namespace platform {

namespace {

// Edges are cut to the window before subtracting, so a left of -10 and a right of 20 give x 0 and
// width 20. A label wholly outside gets a width or height of 0, never a negative one.
ItemBox clippedBox(const Label& label, float scale, PixelSize window) {
    const int left = toPixels(label.Left(), scale), top = toPixels(label.Top(), scale);
    const int right = std::min(toPixels(label.Left() + label.Width(), scale), window.width);
    const int bottom = std::min(toPixels(label.Top() + label.Height(), scale), window.height);
    const int x = std::max(left, 0), y = std::max(top, 0);
    return {x, y, std::max(right - x, 0), std::max(bottom - y, 0)};
}

}  // namespace

std::vector<AccessibleItem> accessibleItems(Form& form, bool windowFocused) {
    const FocusOrder order = form.reachableFocusOrder();
    std::vector<const Label*> acting = order.grid;
    acting.insert(acting.end(), order.side.begin(), order.side.end());
    const Label* focus = form.keyboardFocus();

    // Labels that only say something, each put before the first acting label
    // made after it.
    std::unordered_map<const Label*, std::size_t> actingPlace;
    for (std::size_t i = 0; i < acting.size(); ++i) actingPlace.emplace(acting[i], i);
    std::vector<std::vector<const Label*>> before(acting.size() + 1);
    const std::vector<Label*>& made = form.labels();
    for (auto it = made.begin(); it != made.end(); ++it) {
        const Label* label = *it;
        if (label->onClick || !form.reachable(*label)) continue;
        std::size_t place = acting.size();
        // A place still equal to acting.size() means none found yet, so the search stops at the
        // first acting label; text with none after it lands in the extra last group.
        for (auto later = it + 1; later != made.end() && place == acting.size(); ++later) {
            if (const auto found = actingPlace.find(*later); found != actingPlace.end()) place = found->second;
        }
        before[place].push_back(label);
    }

    const float scale = form.backend().scale();
    const PixelSize window = scaled(form.clientSize(), scale);
    std::vector<AccessibleItem> items;
    const auto add = [&](const Label* label, bool acts) {
        items.push_back({label, acts ? AccessibleRole::PushButton : AccessibleRole::StaticText, label->Caption(),
                         clippedBox(*label, scale, window), acts, acts && windowFocused && label == focus});
    };
    for (std::size_t i = 0; i <= acting.size(); ++i) {
        for (const Label* label : before[i]) add(label, false);
        if (i < acting.size()) add(acting[i], true);
    }
    // Only direct neighbours pair up: for text A, text B, button C, B is linked to C and A to
    // nothing.
    for (std::size_t i = 1; i < items.size(); ++i) {
        AccessibleItem& heading = items[i - 1];
        AccessibleItem& named = items[i];
        if (heading.role != AccessibleRole::StaticText || named.role != AccessibleRole::PushButton) continue;
        heading.labelFor = named.label;
        named.labelledBy = heading.label;
    }
    return items;
}

bool doDefaultAction(Form& form, const Label& label) { return form.clickFromElsewhere(label); }

}  // namespace platform
