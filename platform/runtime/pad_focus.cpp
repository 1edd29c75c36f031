/*
 * Passes each move that directions_ reports to the form given with the call; when it reports none,
 * the focus stays where it is.
 */
#include "platform/runtime/pad_focus.h"

#include "platform/runtime/form.h"

namespace platform {

void PadFocus::hold(Form& form, const PadInput& input, Milliseconds now) {
    if (const std::optional<FocusMove> move = directions_.update(input, now)) form.moveFocus(*move);
}

void PadFocus::repeatIfDue(Form& form, Milliseconds now) {
    if (const std::optional<FocusMove> move = directions_.repeatDue(now)) form.moveFocus(*move);
}

void PadFocus::southPressed(Form& form) { form.activateFocus(); }

}  // namespace platform
