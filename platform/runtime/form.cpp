#include "platform/runtime/form.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "platform/runtime/native_path.h"
#include "platform/runtime/picture_header.h"
#include "platform/runtime/system_statements.h"

namespace platform {

// The window's and the pointer's positions are the desktop's pixels, at its scale.
int Form::toPixels(Single twips) const { return platform::toPixels(twips, backend_.scale()); }
Single Form::toTwips(int pixels) const { return platform::toTwips(pixels, backend_.scale()); }

Form::Form(Backend& backend, FormSettings settings) : backend_(backend), settings_(std::move(settings)) {
    backend_.createWindow(settings_.look);
    // The built-in picture is checked as any other.
    if (const auto header = readPictureHeader(settings_.picture); header && withinDecodingBounds(*header))
        picture_ = backend_.decodePicture(settings_.picture, *header);
    const PixelPoint position = backend_.windowPosition();
    left_ = toTwips(position.x);
    top_ = toTwips(position.y);
}

Form::~Form() = default;

Single Form::Left() const {
    const int x = backend_.windowPosition().x;
    return x == toPixels(left_) ? left_ : toTwips(x);
}

Single Form::Top() const {
    const int y = backend_.windowPosition().y;
    return y == toPixels(top_) ? top_ : toTwips(y);
}

void Form::setLeft(Single left) {
    top_ = Top();
    left_ = left;
    backend_.moveWindow({toPixels(left_), toPixels(top_)});
}

void Form::setTop(Single top) {
    left_ = Left();
    top_ = top;
    backend_.moveWindow({toPixels(left_), toPixels(top_)});
}

Integer Form::WindowState() const { return backend_.isMinimised() ? vbMinimized : vbNormal; }

void Form::setWindowState(Integer state) {
    switch (state) {
        case vbNormal: backend_.restoreWindow(); break;
        case vbMinimized: backend_.minimiseWindow(); break;
        default: throw errors::invalidPropertyValue("WindowState " + std::to_string(state));
    }
}

void Form::setPicture(PicturePtr picture) {
    picture_ = std::move(picture);
    backend_.invalidate();
}

void Form::run() {
    runHandler([this] { Form_Load(); });
    if (ended_) return;
    backend_.showWindow(*this);
    backend_.runEventLoop(*this);
}

void Form::pointerPressed(const PointerEvent& event) {
    if (ended_) return;
    if (focusShown_) {
        focusShown_ = false;
        backend_.invalidate();
    }
    std::erase_if(presses_, [&](const Press& p) { return p.button == event.button; });
    Label* label = labelAt(event.position);
    presses_.push_back({event.button, label, event.clicks});
    if (label == nullptr)
        runHandler([&] { Form_MouseDown(event.button, event.shift, toTwips(event.position.x), toTwips(event.position.y)); });
}

void Form::pointerReleased(const PointerEvent& event) {
    if (ended_) return;
    const auto found = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.button == event.button; });
    if (found == presses_.end()) return;  // its press went elsewhere
    const Press press = *found;
    presses_.erase(found);
    if (press.label == nullptr) {
        runHandler([&] { Form_MouseUp(event.button, event.shift, toTwips(event.position.x), toTwips(event.position.y)); });
    } else if (press.button == vbLeftButton && press.clicks == 1 && labelAt(event.position) == press.label &&
               press.label->onClick) {
        // The second press of a double-click raises no second Click.
        runHandler([&] { press.label->onClick(); });
    }
}

// A key always acts, from where the focus stands, and shows the focus as it
// does: a fresh window has it on the first label, not yet drawn, and a pointer
// press hides it without moving it.
void Form::moveFocus(FocusMove move) {
    if (ended_) return;
    const Label* from = keyboardFocus();
    if (from == nullptr) return;
    const Label* target = focusTarget(reachableFocusOrder(), from, move);
    const bool moved = target != from;
    focus_ = target;
    focusShown_ = true;
    backend_.invalidate();
    if (moved) focusMoved();
}

void Form::activateFocus() {
    if (ended_) return;
    const Label* focused = keyboardFocus();
    if (focused == nullptr) return;
    focus_ = focused;
    if (!focusShown_) {
        focusShown_ = true;
        backend_.invalidate();
    }
    if (!focused->onClick) return;
    // The handler may unload the label it runs for.
    const std::function<void()> handler = focused->onClick;
    runHandler([&] { handler(); });
}

const Label* Form::drawnFocus() const {
    return focusShown_ && focus_ != nullptr && canTakeFocus(*focus_) ? focus_ : nullptr;
}

// Only where a click can go: a shown label with some of its box in the window.
bool Form::canTakeFocus(const Label& label) const {
    if (!label.Visible()) return false;
    // The client size is the window's at 96 dots per inch, whatever the scale.
    const Single right = platform::toTwips(settings_.look.clientSize.width);
    const Single bottom = platform::toTwips(settings_.look.clientSize.height);
    return label.Left() < right && label.Top() < bottom && label.Left() + label.Width() > 0 &&
           label.Top() + label.Height() > 0;
}

FocusOrder Form::reachableFocusOrder() {
    FocusOrder order = focusOrder();
    const auto unreachable = [this](const Label* label) { return !canTakeFocus(*label); };
    std::erase_if(order.grid, unreachable);
    std::erase_if(order.side, unreachable);
    return order;
}

const Label* Form::keyboardFocus() {
    if (focus_ != nullptr && canTakeFocus(*focus_)) return focus_;
    return focusTarget(reachableFocusOrder(), nullptr, FocusMove::First);
}

void Form::focusMoved() { backend_.accessibleChange(AccessibleChange::FocusMoved, keyboardFocus()); }

bool Form::clickFromElsewhere(const Label& label) {
    if (ended_ || startWatch_.endWaiting() || reporting_) return false;
    // The label may be gone since the backend learnt of it: only a label the
    // form still holds is looked at.
    if (std::find(labels_.begin(), labels_.end(), &label) == labels_.end()) return false;
    if (!label.onClick || !canTakeFocus(label)) return false;
    // The handler may unload the label it runs for.
    const std::function<void()> handler = label.onClick;
    runHandler([&] { handler(); });
    return true;
}

void Form::addLabel(Label& label) {
    labels_.push_back(&label);
    backend_.accessibleChange(AccessibleChange::ItemsChanged, &label);
}

// Labels mostly go in the reverse of their creation, from the top: looked for
// from there, each is found at once, and ending the program with thousands of
// them takes no longer than making them did.
void Form::removeLabel(const Label& label) {
    if (const auto found = std::find(labels_.rbegin(), labels_.rend(), &label); found != labels_.rend())
        labels_.erase(std::next(found).base());
    std::erase_if(presses_, [&](const Press& p) { return p.label == &label; });
    backend_.accessibleChange(AccessibleChange::ItemsChanged, nullptr);
    if (focus_ == &label) {
        focus_ = nullptr;
        // Gone with its label: the focus order is not read here, as the label
        // may go with the whole window, its label array half unmade.
        backend_.accessibleChange(AccessibleChange::FocusMoved, nullptr);
    }
}

void Form::labelChanged(const Label& label, AccessibleChange change) {
    backend_.invalidate();
    backend_.accessibleChange(change, &label);
}

// The picture's size and what decoding it costs are read from its header
// before a pixel is decoded: a small file can declare a picture too large to
// hold, or too slow to decode.
PicturePtr Form::LoadPicture(const std::string& path) {
    const std::optional<std::vector<unsigned char>> bytes = readFileBytes(path, kMaxPictureFileBytes);
    if (!bytes)
        throw errors::invalidPicture(nativePath(path) + " is larger than " + std::to_string(kMaxPictureFileBytes >> 20) +
                                     " MB, more than any picture needs");
    const std::optional<PictureHeader> header = readPictureHeader(*bytes);
    if (!header) throw errors::invalidPicture(nativePath(path));
    const std::string picture = nativePath(path) + " is a picture of " + std::to_string(header->size.width) + " x " +
                                std::to_string(header->size.height) + " pixels";
    if (!withinPictureBounds(header->size))
        throw errors::invalidPicture(picture + ", more than a window can show (at most " + std::to_string(kMaxPictureSide) +
                                     " a side and " + std::to_string(kMaxPicturePixels) + " in all)");
    if (decodingBytes(*header) > kMaxDecodingBytes)
        throw errors::invalidPicture(picture + " whose decoding would hold " + std::to_string(decodingBytes(*header) >> 20) +
                                     " MB, more than any picture needs (at most " + std::to_string(kMaxDecodingBytes >> 20) +
                                     " MB)");
    if (!withinDecodingBounds(*header))
        throw errors::invalidPicture(picture + " in " + std::to_string(header->passes) +
                                     " scans, more than any picture needs to be decoded");
    PicturePtr decoded = backend_.decodePicture(*bytes, *header);
    if (!decoded) throw errors::invalidPicture(nativePath(path));
    return decoded;
}

void Form::End() { throw EndStatement{}; }

double Form::Shell(const std::string& path, Integer windowStyle) {
    StartedProgram program = rtcShell(path, windowStyle);
    const double id = program.id();
    startWatch_.watch(std::make_unique<StartedProgram>(std::move(program)));
    return id;
}

std::optional<std::chrono::milliseconds> Form::watchStarts() {
    const StartWatch::Settled settled = startWatch_.settle();
    if (settled.showWindow) backend_.showWindow(*this);
    if (settled.restoreWindow && backend_.isMinimised()) backend_.restoreWindow();
    if (settled.report) report(*settled.report);
    if (settled.endNow) ended_ = true;
    // A report box may have stood past the next deadline.
    return startWatch_.untilNextLook();
}

void Form::report(const RuntimeError& error) {
    const bool under = std::exchange(reporting_, true);
    backend_.showReport(settings_.reportTitle, reportText(error));
    reporting_ = under;
}

template <typename Handler>
void Form::runHandler(Handler&& handler) {
    startWatch_.handlerBegins();
    try {
        handler();
    } catch (const RuntimeError& error) {
        report(error);
    } catch (const EndStatement&) {
        if (startWatch_.endAsked()) {
            ended_ = true;
        } else {
            backend_.hideWindow();
        }
    }
}

Label* Form::labelAt(PixelPoint position) {
    const Single x = toTwips(position.x), y = toTwips(position.y);
    for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->contains(x, y)) return *it;
    }
    return nullptr;
}

}  // namespace platform
