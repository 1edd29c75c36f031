#pragma once
// The launcher's window as data: its settings, and its labels in the order in
// which the window creates them, each one's place and look in one row. Positions and
// sizes are twips; colours &H00BBGGRR.

#include <iterator>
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
};

inline constexpr WindowSettings kForm1{
    .caption = "OXR Filemanager",
    .width = 11850,
    .height = 8745,
    .backColour = 0x00420001,
};

// The name of the launcher's own program: its file is left out of the programs
// listed, and it titles the run-time error report.
inline constexpr std::string_view kProgramName = "~OXRProgMan";

// The launch routines, as ExitSet's caption shows them; the first is where it starts.
inline constexpr const char* kMinimiseOnLaunch = "Minimise on launch";
inline constexpr const char* kJustLaunch = "Just launch";
inline constexpr const char* kExitOnLaunch = "Exit on launch";

// Every label: face "MS Sans Serif", ANSI, transparent background, no border.
inline constexpr std::string_view kLabelFace = "MS Sans Serif";

struct LabelDefinition {
    std::string_view name;
    Single left, top, width, height;
    bool shown;
    std::string_view caption;
    Colour foreColor;
    float sizePoints;
    int weight;
    bool italic;
    Alignment alignment;
    bool autoSize;
};

// The labels, one member each, in the order in which the window creates them
// (bottom to top); Label1 is element 0 of the program labels.
struct Labels {
    LabelDefinition Label3, Label2, ExitSet, MinLabel, ExitLabel, Label1;
};

inline constexpr Labels kLabels{
    .Label3 = {"Label3", 8640, 6180, 2985, 720, true, R"(Delete "Default.msn" files from "Savedata")", 0x008080FF, 12, 700, true, Alignment::Centre, false},
    .Label2 = {"Label2", 5370, 150, 3555, 315, true, "Current launch routine:", 0x0000FFFF, 13.5f, 700, true, Alignment::Left, false},
    .ExitSet = {"ExitSet", 8760, 180, 2625, 360, true, kMinimiseOnLaunch, 0x0000FF00, 13.5f, 400, true, Alignment::Left, true},
    .MinLabel = {"MinLabel", 9210, 7260, 1665, 435, true, "Minimise", 0x00FF0000, 18, 400, true, Alignment::Left, true},
    .ExitLabel = {"ExitLabel", 9840, 8100, 1395, 555, true, "EXIT", 0x000000FF, 24, 700, true, Alignment::Left, true},
    .Label1 = {"Label1", 240, 750, 825, 240, true, "Label1", 0x00FFFFFF, 9.75f, 700, true, Alignment::Left, true},
};

// The labels in creation order, for what must know them before the window
// exists; every label of Labels is here, or this does not compile.
inline constexpr LabelDefinition Labels::*kCreationOrder[] = {&Labels::Label3,   &Labels::Label2,    &Labels::ExitSet,
                                                               &Labels::MinLabel, &Labels::ExitLabel, &Labels::Label1};
static_assert(std::size(kCreationOrder) * sizeof(LabelDefinition) == sizeof(Labels), "a label left out of the order");

// The built-in background picture (a baseline JPEG, 1280 x 1024) and icon (ICO,
// one 32 x 32 image in 16 colours), compiled into the program.
std::span<const unsigned char> backgroundPicture();
std::span<const unsigned char> windowIcon();

}  // namespace window
