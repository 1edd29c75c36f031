#pragma once
// The launcher's window as data: its settings, and its controls in the order in
// which the window creates them, with each one's place and look. Positions and
// sizes are twips; colours &H00BBGGRR.

#include <span>
#include <string_view>

#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/look.h"

namespace window {

using platform::Alignment;
using platform::Colour;
using platform::Single;

struct WindowSettings {
    std::string_view caption;
    Single width, height;  // the client area, which is the whole window: it has no frame
    Colour backColour;     // seen only where a small replacement picture leaves the window bare
    std::string_view fontFace;
    float fontSizePoints;
};

inline constexpr WindowSettings kForm1{
    .caption = "OXR Filemanager",
    .width = 11850,
    .height = 8745,
    .backColour = 0x00420001,
    .fontFace = "MS Sans Serif",
    .fontSizePoints = 9.75f,
};

// The name of the launcher's own program, as the run-time error report's title.
inline constexpr std::string_view kProgramTitle = "~OXRProgMan";

enum class ControlKind { ListBox, FileList, Label, LabelArrayElement };

struct ControlPlace {
    std::string_view name;
    ControlKind kind;
    Single left, top, width, height;
    bool shown;
    int tabIndex;
};

inline constexpr ControlPlace kControls[] = {
    {"List1", ControlKind::ListBox, 8820, 1200, 1845, 1020, false, 8},
    {"File1", ControlKind::FileList, 8280, 3270, 945, 1050, false, 7},
    {"File2", ControlKind::FileList, 7290, 3180, 885, 1770, false, 1},
    {"Label3", ControlKind::Label, 8640, 6180, 2985, 720, true, 6},
    {"Label2", ControlKind::Label, 5370, 150, 3555, 315, true, 5},
    {"ExitSet", ControlKind::Label, 8760, 180, 2625, 360, true, 4},
    {"MinLabel", ControlKind::Label, 9210, 7260, 1665, 435, true, 3},
    {"ExitLabel", ControlKind::Label, 9840, 8100, 1395, 555, true, 2},
    {"Label1", ControlKind::LabelArrayElement, 240, 750, 825, 240, true, 0},
};

struct LabelText {
    std::string_view name;
    std::string_view caption;
    Colour foreColor;
    float sizePoints;
    int weight;
    bool italic;
    Alignment alignment;
    bool autoSize;
};

// Every label: face "MS Sans Serif", ANSI, transparent background, no border.
inline constexpr std::string_view kLabelFace = "MS Sans Serif";

inline constexpr LabelText kLabelTexts[] = {
    {"Label3", R"(Delete "Default.msn" files from "Savedata")", 0x008080FF, 12, 700, true, Alignment::Centre, false},
    {"Label2", "Current launch routine:", 0x0000FFFF, 13.5f, 700, true, Alignment::Left, false},
    {"ExitSet", "Minimise on launch", 0x0000FF00, 13.5f, 400, true, Alignment::Left, true},
    {"MinLabel", "Minimise", 0x00FF0000, 18, 400, true, Alignment::Left, true},
    {"ExitLabel", "EXIT", 0x000000FF, 24, 700, true, Alignment::Left, true},
    {"Label1", "Label1", 0x00FFFFFF, 9.75f, 700, true, Alignment::Left, true},
};

// The built-in background picture (a baseline JPEG, 1280 x 1024) and icon (ICO,
// one 32 x 32 image in 16 colours), compiled into the program.
std::span<const unsigned char> backgroundPicture();
std::span<const unsigned char> windowIcon();

}  // namespace window

namespace window {

// The keyboard's way through the window: every program label, as the grid
// stands, then these captions, top to bottom in a column of their own.
inline constexpr std::string_view kFocusSide[] = {"ExitSet", "Label3", "MinLabel", "ExitLabel"};

}  // namespace window
