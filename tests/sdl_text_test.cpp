// The desktop backend's text on the fonts this system has, drawn into memory:
// measuring, faces for characters the font's own face lacks, drawing in a box,
// aligned and clipped, and what happens when the font configuration has no font.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/linux/text/sdl_text.h"
#include "window/form1_definition.h"

using namespace platform;

namespace {

struct TextFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdlTextTest : public ::testing::Test {
protected:
    SdlTextTest()
        : text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); }) {
        text.loadConfiguration();
    }
    ~SdlTextTest() override { SDL_FreeSurface(surface); }

    // The label font of the window: a bold italic sans serif face.
    static Font labelFont(float points = 13.5f, int weight = 700) {
        Font font;
        font.sizePoints = points;
        font.weight = weight;
        font.italic = true;
        return font;
    }

    SDL_Surface* blank(int width, int height) {
        SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, 0xFF000000);
        return surface;
    }

    // The box around every pixel that is no longer black; empty when none is.
    SDL_Rect inked() const {
        int left = surface->w, top = surface->h, right = -1, bottom = -1;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                if ((row[x] & 0x00FFFFFF) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return {};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    SdlText text;
    SDL_Surface* surface = nullptr;
};

}  // namespace

TEST_F(SdlTextTest, MeasuresOneLineInItsFont) {
    const Font font = labelFont();
    const PixelSize exit = text.measure(font, "EXIT");
    EXPECT_GT(exit.width, 0);
    EXPECT_GE(exit.height, pixelsForPoints(font.sizePoints)) << "a line is at least as high as the font's size";
    EXPECT_EQ(text.measure(font, ""), (PixelSize{0, exit.height}));
    EXPECT_GT(text.measure(font, "EXIT EXIT").width, exit.width);
    EXPECT_GT(text.measure(labelFont(24), "EXIT").width, exit.width);
    EXPECT_GT(text.measure(labelFont(24), "EXIT").height, exit.height);
    EXPECT_GT(text.measure(font, "Minimise on launch").width, text.measure(labelFont(13.5f, 400), "Minimise on launch").width)
        << "bold is wider";
    EXPECT_EQ(text.measure(font, "EXIT"), exit) << "measured again, the same";
}

TEST_F(SdlTextTest, BrokenBytesMeasureAsReplacementMarks) {
    const Font font = labelFont();
    EXPECT_EQ(text.measure(font, "Caf\xE9"), text.measure(font, "Caf\xEF\xBF\xBD"));
    EXPECT_EQ(text.measure(font, "\xC0\xAF"), text.measure(font, "\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST_F(SdlTextTest, CharactersTheFaceLacksComeFromAnotherFace) {
    const Font font = labelFont();
    // U+2603 is in DejaVu Sans (installed with the tests) and not in the label's
    // face; U+10FFFD, a private code point, is in none: it shows as the font's
    // own mark for a missing character.
    const int lacking = text.measure(font, "\xF4\x8F\xBF\xBD").width;
    const int found = text.measure(font, "\xE2\x98\x83").width;
    EXPECT_GT(found, 0);
    EXPECT_NE(found, lacking) << "drawn from a face that has it, not as the missing mark";
    // Both in one face that has them, as one run, rather than a face each.
    const std::vector<SdlText::LaidOutRun> runs = text.layOut(font, "a\xE2\x98\x83");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(text.measure(font, "a\xE2\x98\x83").width, runs[0].width);
    EXPECT_EQ(runs[0].file, text.layOut(font, "\xE2\x98\x83")[0].file);
}

TEST_F(SdlTextTest, OneLineStartsAtTheBoxCornerAndIsClippedToIt) {
    const Font font = labelFont();
    const PixelSize size = text.measure(font, "Minimise on launch");
    struct Case {
        const char* what;
        SDL_Rect box;
    };
    const Case cases[] = {
        {"a box with room for the text", {20, 30, 300, 40}},
        {"a box smaller than the text", {20, 30, 40, 10}},
    };
    for (const Case& c : cases) {
        blank(400, 100);
        text.drawInBox(surface, c.box, font, 0x0000FF00, "Minimise on launch", false, Alignment::Left);
        const SDL_Rect ink = inked();
        ASSERT_GT(ink.w, 0) << c.what;
        EXPECT_GE(ink.x, c.box.x) << c.what;
        EXPECT_LE(ink.x, c.box.x + 4) << c.what;
        EXPECT_GE(ink.y, c.box.y) << c.what;
        EXPECT_LE(ink.x + ink.w, std::min(c.box.x + c.box.w, c.box.x + size.width + 1)) << c.what;
        EXPECT_LE(ink.y + ink.h, std::min(c.box.y + c.box.h, c.box.y + size.height)) << c.what;
    }
}

// An auto-sized label's box, measured at 96 dpi and drawn at the desktop's
// scale, holds every pixel of its text, the overhang of a last italic letter
// too: drawn in it, the text shows as it does with room to spare.
TEST_F(SdlTextTest, AMeasuredBoxHoldsTheWholeTextAtEveryScale) {
    struct Case {
        Font font;
        const char* text;
    };
    const Case cases[] = {
        {labelFont(9.75f), "Editor"},   {labelFont(9.75f), "Mission Editor"}, {labelFont(9.75f), "Readme Viewer"},
        {labelFont(9.75f), "Setup"},    {labelFont(9.75f), "fff"},            {labelFont(13.5f, 400), "Just launch"},
        {labelFont(18.0f, 400), "Minimise"}, {labelFont(24.0f), "EXIT"},
    };
    for (const float scale : {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f, 4.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.font.sizePoints) + " pt at " + std::to_string(scale));
            const PixelSize measured = text.measureAt(c.font, c.text, scale);
            // As the window places a label's box: in twips, then in pixels at its scale.
            const SDL_Rect box{10, 10, toPixels(toTwips(measured.width), scale), toPixels(toTwips(measured.height), scale)};
            Font drawn = c.font;
            drawn.sizePoints *= scale;
            blank(box.w * 2 + 40, box.h * 2 + 40);
            text.drawInBox(surface, {box.x, box.y, box.w * 2, box.h * 2}, drawn, 0x00FFFFFF, c.text, false, Alignment::Left);
            const SDL_Rect whole = inked();
            blank(box.w * 2 + 40, box.h * 2 + 40);
            text.drawInBox(surface, box, drawn, 0x00FFFFFF, c.text, false, Alignment::Left);
            const SDL_Rect clipped = inked();
            EXPECT_TRUE(whole.x == clipped.x && whole.y == clipped.y && whole.w == clipped.w && whole.h == clipped.h)
                << "ink " << whole.x << "," << whole.y << " " << whole.w << "x" << whole.h << " cut to " << clipped.w << "x"
                << clipped.h << " by a box of " << box.w << "x" << box.h;
        }
    }
}

TEST_F(SdlTextTest, WrappedTextBreaksAtSpacesAndAlignsEachLine) {
    const Font font = labelFont(12);
    const std::string caption = R"(Delete "Default.msn" files from "Savedata")";
    const int lineHeight = text.measure(font, caption).height;
    const SDL_Rect box{0, 0, 199, 48};
    struct Case {
        Alignment alignment;
        int lineWidth;  // of the second line, "from "Savedata""
        int expectedLeft;
    };
    const int second = text.measure(font, R"(from "Savedata")").width;
    const Case cases[] = {
        {Alignment::Left, second, 0},
        {Alignment::Centre, second, (box.w - second) / 2},
        {Alignment::Right, second, box.w - second},
    };
    for (const Case& c : cases) {
        blank(box.w, box.h);
        text.drawInBox(surface, box, font, 0x008080FF, caption, true, c.alignment);
        const SDL_Rect ink = inked();
        EXPECT_GT(ink.y + ink.h, lineHeight) << "two lines";
        // The second line alone: the rows below the first line.
        SDL_Rect lower{0, lineHeight, box.w, box.h - lineHeight};
        SDL_Surface* below = SDL_CreateRGBSurfaceWithFormat(0, lower.w, lower.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_BlitSurface(surface, &lower, below, nullptr);
        std::swap(surface, below);
        const SDL_Rect secondInk = inked();
        std::swap(surface, below);
        SDL_FreeSurface(below);
        EXPECT_NEAR(secondInk.x, c.expectedLeft, 3) << static_cast<int>(c.alignment);
    }
}

namespace {

// Environment variables set while this lasts, then put back as they were.
class EnvironmentFor {
public:
    explicit EnvironmentFor(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* previous = std::getenv(name.c_str());
            previous_.emplace_back(name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~EnvironmentFor() {
        for (const auto& [name, value] : previous_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

}  // namespace

// Text readied ahead measures and draws as text that was not: readying changes
// what is kept, never what is shown, whatever the text holds. (One text object
// at a time: each ends fontconfig's caches with it.)
TEST(SdlTextPrepared, MeasuresAndDrawsAsTextNotPrepared) {
    const auto fontOf = [](float points, int weight) {
        Font font;
        font.sizePoints = points;
        font.weight = weight;
        font.italic = true;
        return font;
    };
    struct Case {
        Font font;
        const char* text;
    };
    const Case cases[] = {
        {fontOf(13.5f, 700), "Current launch routine:"},
        {fontOf(24, 700), "EXIT"},
        {fontOf(13.5f, 400), "Minimise on launch"},
        {fontOf(12, 700), "a\xE2\x98\x83 lacked by the face"},
        {fontOf(9.75f, 700), "Caf\xE9"},
        {fontOf(9.75f, 700), ""},
    };
    struct Shown {
        PixelSize size;
        std::vector<Uint8> pixels;
    };
    const auto show = [&](bool prepare) {
        SdlText text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); });
        text.loadConfiguration();
        if (prepare) {
            for (const Case& c : cases) EXPECT_NO_THROW(text.prepare(c.font, c.text)) << c.text;
        }
        std::vector<Shown> shown;
        for (const Case& c : cases) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 100, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(surface, nullptr, 0xFF000000);
            text.drawInBox(surface, {10, 10, 380, 80}, c.font, 0x0000FFFF, c.text, true, Alignment::Centre);
            const auto* bytes = static_cast<const Uint8*>(surface->pixels);
            shown.push_back({text.measure(c.font, c.text), {bytes, bytes + surface->h * surface->pitch}});
            SDL_FreeSurface(surface);
        }
        return shown;
    };
    const std::vector<Shown> unprepared = show(false);
    const std::vector<Shown> prepared = show(true);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].text);
        EXPECT_EQ(prepared[k].size, unprepared[k].size);
        EXPECT_TRUE(prepared[k].pixels == unprepared[k].pixels) << "drawn alike";
    }
}

TEST(SdlTextWithoutConfiguredFonts, FontsComeFromTheDesktopsFontFoldersOrTheFailureSaysWhereNoneWas) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "text-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path configuration = root / "empty.conf";
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    // A data folder with one font of this system in its fonts folder.
    const fs::path oneFont = root / "one font";
    fs::create_directories(oneFont / "fonts");
    std::string systemFont;
    {
        FcPattern* any = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
        FcConfigSubstitute(nullptr, any, FcMatchPattern);
        FcDefaultSubstitute(any);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, any, &result);
        FcChar8* file = nullptr;
        if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
            systemFont = reinterpret_cast<const char*>(file);
        if (found != nullptr) FcPatternDestroy(found);
        FcPatternDestroy(any);
    }
    ASSERT_FALSE(systemFont.empty()) << "this system has a font";
    fs::copy_file(systemFont, oneFont / "fonts" / fs::path(systemFont).filename());

    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> environment;
        bool drawn;
    };
    const std::string conf = configuration.string();
    const Case cases[] = {
        {"the system's folders", {{"FONTCONFIG_FILE", conf}}, true},
        {"a data folder with one font",
         {{"FONTCONFIG_FILE", conf}, {"HOME", empty.string()}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", oneFont.string()}},
         true},
        {"no font anywhere",
         {{"FONTCONFIG_FILE", conf}, {"HOME", empty.string()}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", empty.string()}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentFor environment(c.environment);
        SdlText text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); });
        text.loadConfiguration();
        Font font;
        font.weight = 700;
        font.italic = true;
        EXPECT_NO_THROW(text.prepare(font, "EXIT")) << "readying leaves any failure to the measuring";
        if (c.drawn) {
            EXPECT_GT(text.measure(font, "EXIT").width, 0);
        } else {
            try {
                text.measure(font, "EXIT");
                ADD_FAILURE() << "measured without a font";
            } catch (const TextFailure& failure) {
                const std::string why = failure.what();
                EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
                EXPECT_NE(why.find("no font"), std::string::npos) << why;
                EXPECT_NE(why.find((empty / "fonts").string()), std::string::npos) << "names where it looked: " << why;
            }
        }
    }
    fs::remove_all(root);
}

// The window's two boxes of fixed size, laid out for one face's widths, hold
// their whole captions with each common font set alone and with all of them:
// drawn in its box, a caption shows as it does with room to spare below it,
// and all of it inside the box. Where the face of today's layout is installed,
// the captions keep it.
TEST(SdlTextFontSets, NoCaptionOfAFixedBoxIsCutWithAnyCommonFontSet) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "font-sets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // Debian's packages of each set; DejaVu as its core package has it, without
    // the condensed faces of its extra package.
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu", noto = "/usr/share/fonts/truetype/noto",
                   liberation = "/usr/share/fonts/truetype/liberation2";
    const fs::path dejavuCore = root / "dejavu-core";
    fs::create_directories(dejavuCore);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                             "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
        ASSERT_TRUE(fs::exists(dejavu / file)) << "fonts-dejavu-core is installed";
        fs::create_symlink(dejavu / file, dejavuCore / file);
    }
    ASSERT_TRUE(fs::exists(noto / "NotoSans-BoldItalic.ttf")) << "fonts-noto-core is installed";
    ASSERT_TRUE(fs::exists(liberation / "LiberationSans-BoldItalic.ttf")) << "fonts-liberation2 is installed";

    struct FontSet {
        const char* what;
        std::vector<fs::path> folders;
        bool layoutFace;  // the face the window was laid out for is among them
    };
    const FontSet sets[] = {
        {"DejaVu only", {dejavuCore}, false},
        {"Noto only", {noto}, false},
        {"Liberation only", {liberation}, true},
        {"all of them", {dejavu, noto, liberation}, true},
    };
    using window::kLabels;
    for (const FontSet& set : sets) {
        const fs::path configuration = root / (std::string(set.what) + ".conf");
        {
            std::ofstream conf(configuration);
            conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
            for (const fs::path& folder : set.folders) conf << "  <dir>" << folder.string() << "</dir>\n";
            conf << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n"
                 << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
        }
        const EnvironmentFor environment({{"FONTCONFIG_FILE", configuration.string()}});
        SdlText text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); });
        text.loadConfiguration();
        for (const window::LabelDefinition& label : {kLabels.Label2, kLabels.Label3}) {
            for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
                SCOPED_TRACE(std::string(set.what) + ", " + std::string(label.name) + " at " + std::to_string(scale));
                Font font;
                font.sizePoints = label.sizePoints * scale;
                font.weight = label.weight;
                font.italic = label.italic;
                const std::string caption(label.caption);
                const SDL_Rect box{20, 20, toPixels(label.width, scale), toPixels(label.height, scale)};
                const Font fitted = text.fittedFont(font, caption, {box.w, box.h});
                if (set.layoutFace) {
                    EXPECT_EQ(fitted.face, font.face);
                    EXPECT_EQ(fitted.sizePoints, font.sizePoints);
                }
                // In its box, and with room to spare below it.
                SDL_Rect ink[2];
                for (int room = 0; room < 2; ++room) {
                    SDL_Surface* surface =
                        SDL_CreateRGBSurfaceWithFormat(0, box.w + 40, box.h * 4 + 40, 32, SDL_PIXELFORMAT_ARGB8888);
                    SDL_FillRect(surface, nullptr, 0xFF000000);
                    const SDL_Rect drawnIn{box.x, box.y, box.w, room == 0 ? box.h : box.h * 4};
                    text.drawInBox(surface, drawnIn, room == 0 ? font : fitted, 0x00FFFFFF, caption, true,
                                   label.alignment);
                    int left = surface->w, top = surface->h, right = -1, bottom = -1;
                    for (int y = 0; y < surface->h; ++y) {
                        const auto* row =
                            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
                        for (int x = 0; x < surface->w; ++x) {
                            if ((row[x] & 0x00FFFFFF) == 0) continue;
                            left = std::min(left, x), right = std::max(right, x);
                            top = std::min(top, y), bottom = std::max(bottom, y);
                        }
                    }
                    ink[room] = {left, top, right - left + 1, bottom - top + 1};
                    SDL_FreeSurface(surface);
                }
                EXPECT_TRUE(ink[0].x == ink[1].x && ink[0].y == ink[1].y && ink[0].w == ink[1].w && ink[0].h == ink[1].h)
                    << "drawn " << ink[0].w << "x" << ink[0].h << " of " << ink[1].w << "x" << ink[1].h << " in "
                    << fitted.face << " at " << fitted.sizePoints << " pt";
                EXPECT_LE(ink[1].y + ink[1].h, box.y + box.h) << "all of it in the box";
            }
        }
    }
    fs::remove_all(root);
}

// A font file that the configuration's cache still lists but that has become a
// pipe (or any file that is no regular file) is reported as a font that cannot
// be opened, at once: opening it to read would hold the launcher for ever.
TEST(SdlTextWithoutConfiguredFonts, AFontFileThatIsNoLongerAFileCannotBeOpened) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "text-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path fonts = root / "fonts";
    fs::create_directories(fonts);
    const fs::path font = fonts / "DejaVuSans.ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    const fs::path configuration = root / "fonts.conf";
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << fonts.string() << "</dir><cachedir>"
                                 << (root / "cache").string() << "</cachedir></fontconfig>\n";
    const EnvironmentFor environment({{"FONTCONFIG_FILE", configuration.string()}});
    Font face;
    face.face = "DejaVu Sans";
    {
        // The folder is read and its cache written.
        SdlText text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); });
        text.loadConfiguration();
        ASSERT_GT(text.measure(face, "EXIT").width, 0);
    }
    // The font becomes a pipe; the folder's times are put back, so the cache holds.
    struct stat folder{};
    ASSERT_EQ(::stat(fonts.c_str(), &folder), 0);
    fs::remove(font);
    ASSERT_EQ(::mkfifo(font.c_str(), 0600), 0);
    const timespec times[2] = {folder.st_atim, folder.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, fonts.c_str(), times, 0), 0);

    auto failure = std::make_shared<std::promise<std::string>>();
    std::thread([failure] {
        std::string why;
        {
            SdlText text([](const std::string& what, const std::string& reason) { throw TextFailure(what + ": " + reason); });
            text.loadConfiguration();
            Font inPipe;
            inPipe.face = "DejaVu Sans";
            try {
                text.measure(inPipe, "EXIT");
            } catch (const TextFailure& caught) {
                why = caught.what();
            }
        }
        SDL_TLSCleanup();  // the error SDL kept for this thread
        failure->set_value(why);
    }).detach();  // left behind, should it be held
    std::future<std::string> reported = failure->get_future();
    ASSERT_EQ(reported.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "held by the pipe";
    const std::string why = reported.get();
    EXPECT_NE(why.find("cannot open the font " + font.string()), std::string::npos) << why;
    fs::remove_all(root);
}
