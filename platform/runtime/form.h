#pragma once
// The runtime's window. It owns the event rules: which control a pointer event
// goes to, when a label is clicked, and that a run-time error in a handler is
// reported while the program goes on. Subclasses supply the handlers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/focus_moves.h"
#include "platform/runtime/label.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/start_watch.h"
#include "platform/runtime/system_statements.h"

namespace platform {

// Mouse buttons and shift state as the handlers receive them.
enum MouseButton : Integer { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftState : Integer { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum WindowStateValue : Integer { vbNormal = 0, vbMinimized = 1 };

struct PointerEvent {
    Integer button = vbLeftButton;
    Integer shift = 0;
    PixelPoint position;  // pixels, relative to the client area; may lie outside it
    int clicks = 1;       // 2 for the second press of a double-click
};

struct FormSettings {
    WindowLook look;
    Single width = 0, height = 0;  // twips, outer size
    std::span<const unsigned char> picture;  // built-in background, a picture file's bytes
    std::string reportTitle;
};

class Form {
public:
    Form(Backend& backend, FormSettings settings);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Screen position of the top-left corner, read from the window system; a
    // value written is read back exactly while the window stays where it put it.
    Single Left() const;
    void setLeft(Single left);
    Single Top() const;
    void setTop(Single top);
    Single Width() const { return settings_.width; }
    Single Height() const { return settings_.height; }
    Integer WindowState() const;
    void setWindowState(Integer state);
    const PicturePtr& Picture() const { return picture_; }
    void setPicture(PicturePtr picture);

    // Runs the program: Load, then the window is shown and events are delivered
    // until End.
    void run();
    bool ended() const { return ended_; }

    // For the event loop: settles the started programs (start_watch.h), does
    // on the window what their settling asks, and says how long the loop may
    // wait before asking again; nothing when no program is watched (wait for
    // events alone).
    std::optional<std::chrono::milliseconds> watchStarts();
    // What the loop can wait on to learn of a watched program's end at once,
    // where the system has such handles (none on POSIX).
    std::vector<std::uintptr_t> startWaitHandles() const { return startWatch_.waitHandles(); }
    // Tests shorten the watch; the program keeps kStartGracePeriod.
    void setStartGracePeriod(std::chrono::milliseconds grace) { startWatch_.setGracePeriod(grace); }

    // Pointer events from the backend.
    void pointerPressed(const PointerEvent& event);
    void pointerReleased(const PointerEvent& event);

    // Keyboard and gamepad requests from the backend. The focus stands on the
    // first label from the start; every request acts from where it stands and
    // draws it.
    void moveFocus(FocusMove move);
    // Does what a click on the focused label does.
    void activateFocus();
    // The label the backend draws the focus around: none until the first key
    // press, and none again after a pointer press, which leaves it standing.
    const Label* drawnFocus() const;

    // Every label, bottom to top (creation order), for drawing and hit testing.
    const std::vector<Label*>& labels() const { return labels_; }
    Backend& backend() const { return backend_; }

    // Called by Label's own constructor and destructor, and by its setters of
    // what a screen reader is told of.
    void addLabel(Label& label);
    void removeLabel(const Label& label);
    void labelChanged(const Label& label, AccessibleChange change);

    // For screen readers (accessible_items.h). The labels the keyboard reaches,
    // in its order; whether a label is where a click can reach it; the label
    // the keyboard focus stands on, drawn or not (the first one until a key
    // moves it); the client area at 96 dots per inch.
    FocusOrder reachableFocusOrder();
    bool reachable(const Label& label) const { return canTakeFocus(label); }
    const Label* keyboardFocus();
    PixelSize clientSize() const { return settings_.look.clientSize; }
    // Runs what a click on `label` runs, through the error trap; false, running
    // nothing, when no click could reach it now (the program ends or waits
    // hidden to end, a report is up, the label is gone, hidden or has no click).
    bool clickFromElsewhere(const Label& label);
    // Whether the run-time error report is up. The one record of it: the
    // backends' screen reader bridges ask here to refuse what comes under it.
    bool reporting() const { return reporting_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_MouseDown(Integer /*Button*/, Integer /*Shift*/, Single /*X*/, Single /*Y*/) {}
    virtual void Form_MouseUp(Integer /*Button*/, Integer /*Shift*/, Single /*X*/, Single /*Y*/) {}
    // The labels the keyboard reaches, and how they stand; none by default.
    virtual FocusOrder focusOrder() { return {}; }

    // System statements that need the window system.
    PicturePtr LoadPicture(const std::string& path);
    [[noreturn]] void End();
    // Starts a program (rtcShell) and watches it for its grace period. Should it
    // end with a failure then, the start's run-time error is reported late, as
    // if the statement had raised it: what the handler did after it is taken
    // back where the player sees it (the window comes back, its End is
    // withdrawn). End waits, with the window hidden, until every watched start
    // has stood its grace period. The whole rule is StartWatch's.
    double Shell(const std::string& path, Integer windowStyle);

    // The run-time error report, for the few places where the program goes on.
    void report(const RuntimeError& error);

private:
    // Runs an event handler: a run-time error it raises is reported and the
    // program goes on; its End ends the program, once the starts before it
    // have settled.
    template <typename Handler>
    void runHandler(Handler&& handler);
    Label* labelAt(PixelPoint position);
    int toPixels(Single twips) const;
    Single toTwips(int pixels) const;
    bool canTakeFocus(const Label& label) const;
    void focusMoved();

    Backend& backend_;
    FormSettings settings_;
    std::vector<Label*> labels_;
    PicturePtr picture_;
    Single left_ = 0, top_ = 0;  // as last written, in twips
    bool ended_ = false;
    bool reporting_ = false;  // the modal report is up
    const Label* focus_ = nullptr;
    bool focusShown_ = false;

    StartWatch startWatch_;

    // A press waiting for its release, per button.
    struct Press {
        Integer button;
        Label* label;  // null for the window background
        int clicks;
    };
    std::vector<Press> presses_;
};

}  // namespace platform
