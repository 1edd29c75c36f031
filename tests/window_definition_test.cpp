// The window as created: its settings, its controls in creation order, and the
// built-in picture and icon that are compiled in.

#include <gtest/gtest.h>

#include "support/launcher_fixture.h"

class WindowDefinitionTest : public LauncherTest {};

TEST_F(WindowDefinitionTest, WindowIsCreatedFromItsDefinition) {
    Form1 form1(backend);
    EXPECT_EQ(backend.look.title, "OXR Filemanager");
    // The definition is in twips, at 15 to a pixel: 11850 / 15 = 790 and 8745 / 15 = 583. Height
    // and Width below stay in twips.
    EXPECT_EQ(backend.look.clientSize, (platform::PixelSize{790, 583}));
    EXPECT_EQ(backend.look.backColour, 0x00420001u);
    EXPECT_EQ(form1.Height(), 8745.0f);
    EXPECT_EQ(form1.Width(), 11850.0f);
    EXPECT_FALSE(backend.shown) << "shown only after start-up";

    std::vector<std::string> labels;
    for (const platform::Label* label : form1.labels()) labels.push_back(label->Name());
    // This order comes from the order in which Form1 declares its label members, so moving a
    // declaration in the header breaks it. Label1 appears once because no further program labels
    // have been made yet.
    EXPECT_EQ(labels, (std::vector<std::string>{"Label3", "Label2", "ExitSet", "MinLabel", "ExitLabel", "Label1"}));

    // The 42 characters include the four quotation marks inside the caption.
    EXPECT_EQ(form1.Label3.Caption().size(), 42u);
    EXPECT_EQ(form1.Label3.Width(), 2985.0f) << "not auto-sized: keeps its box";
    EXPECT_EQ(form1.Label3.alignment(), platform::Alignment::Centre);
    // Red is the lowest byte of a colour, so this is pure red.
    EXPECT_EQ(form1.ExitLabel.ForeColor(), 0x000000FFu);
    EXPECT_EQ(form1.ExitLabel.font().sizePoints, 24.0f);
    EXPECT_EQ(form1.Label1(0).font().weight, 700);
    EXPECT_TRUE(form1.Label1(0).font().italic);
}

TEST_F(WindowDefinitionTest, BuiltInPictureAndIconAreWhatTheWindowNeeds) {
    Form1 form1(backend);
    ASSERT_NE(form1.Picture(), nullptr);
    EXPECT_EQ(form1.Picture()->size(), (platform::PixelSize{1280, 1024}));

    const auto picture = window::backgroundPicture();
    ASSERT_GT(picture.size(), 4u);
    EXPECT_EQ(picture[0], 0xFF);
    EXPECT_EQ(picture[1], 0xD8);  // a JPEG

    // An ICO with one 32 x 32 image in 16 colours.
    const auto icon = window::windowIcon();
    // An ICO starts with a 6-byte header and a 16-byte entry for its first image, 22 bytes in all.
    // The assertion stops the test before the indexing below could run past a shorter file.
    ASSERT_GE(icon.size(), 22u);
    EXPECT_EQ(icon[2], 1);  // type: icon
    // The image count is a little-endian 16-bit number in bytes 4 and 5; the entry then begins at
    // byte 6 with width, height and colour count.
    EXPECT_EQ(icon[4] | icon[5] << 8, 1);
    EXPECT_EQ(icon[6], 32);
    EXPECT_EQ(icon[7], 32);
    EXPECT_EQ(icon[8], 16);
    const auto header = platform::readPictureHeader(icon);
    ASSERT_TRUE(header);
    const auto decoded = backend.decodePicture(icon, *header);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->size(), (platform::PixelSize{32, 32}));
}
