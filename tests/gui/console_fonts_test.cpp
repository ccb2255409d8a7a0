/*
 * Checks that requested font names turn into usable faces, both with the font files in place and
 * without them. Tests that need the real files skip themselves when these are not installed. The
 * font folder is process-wide, so a test that moves it does so through a scoped object that sets
 * the standard folder again.
 */
#include "render/console_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "core/base/app_paths.h"
#include "render/push_button_art.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

// One file stands for the whole set: if it is there, the others are taken to be there too.
bool _fonts_installed() { return std::filesystem::exists(assets_directory() / "fonts" / "bahnschrift.ttf"); }

// Points the font folder elsewhere for one test.
class FontFolder {
public:
    explicit FontFolder(const std::filesystem::path& folder) { set_font_folder(folder); }
    // Sets the standard folder, not the one that was active before, so two of these must not
    // overlap. The inner block in the missing-files test ends the first before the second is made.
    ~FontFolder() { set_font_folder(assets_directory() / "fonts"); }
};

TEST(ConsoleFonts, FamiliesResolveToTheInstalledLookAlikes) {
    if (!_fonts_installed()) GTEST_SKIP() << "run scripts/install_npm.sh";
    EXPECT_GE(register_console_fonts(), 5);
    // QFontInfo reports the family Qt really matched, whereas QFont would just repeat the
    // requested name.
    EXPECT_EQ(QFontInfo(console_font("MicrogrammaDMedExt", 11)).family().toStdString(), "Michroma");
    EXPECT_EQ(QFontInfo(console_font("Lucida Console", 9)).family().toStdString(), "DejaVu Sans Mono");
    EXPECT_EQ(QFontInfo(console_font("Courier New", 10, true)).family().toStdString(), "Liberation Mono");
}

TEST(ConsoleFonts, CaptionFacesSetTheWidthAxis) {
    if (!_fonts_installed()) GTEST_SKIP() << "run scripts/install_npm.sh";
    const CaptionFace semi = caption_face("Bahnschrift SemiCondensed", 40, true);
    const CaptionFace wide = caption_face("Bahnschrift", 40, true);
    const CaptionFace narrow = caption_face("Bahnschrift Condensed", 40, true);
    EXPECT_TRUE(semi.has_bold_cut);
    // All three faces have the same size and weight, so strictly rising advances show that the
    // width setting reached the face.
    EXPECT_LT(narrow.face->advance(U"MOVE"), semi.face->advance(U"MOVE"));
    EXPECT_LT(semi.face->advance(U"MOVE"), wide.face->advance(U"MOVE"));
    const CaptionFace fixed = caption_face("Courier New", 40, true);
    EXPECT_FALSE(fixed.has_bold_cut);  // fixed fonts are overstruck instead
    const CaptionFace unknown = caption_face("Wingdings", 40, false);
    // A name with no mapping gets the same advance as Lucida Console, the common fallback.
    EXPECT_EQ(unknown.face->advance(U'W'), caption_face("Lucida Console", 40, false).face->advance(U'W'));
}

TEST(ConsoleFonts, MissingFilesFallBackWithoutBoldCut) {
    testing::TempFolder empty;
    {
        FontFolder folder(empty.path());
        const CaptionFace face = caption_face("Bahnschrift SemiCondensed", 32, true);
        ASSERT_TRUE(face.face);
        EXPECT_FALSE(face.has_bold_cut);
        EXPECT_GT(face.face->ascent(), 0);
        // A caption still draws, overstruck for bold.
        const QImage bold = caption_image({"OK"}, "#FFFFFF", "#000000", "Bahnschrift SemiCondensed", 10.67, 4, 1, true);
        const QImage plain =
            caption_image({"OK"}, "#FFFFFF", "#000000", "Bahnschrift SemiCondensed", 10.67, 4, 1, false);
        // Without a bold cut the bold flag must still change the pixels.
        EXPECT_NE(bold, plain);
    }
    if (!_fonts_installed()) return;
    testing::TempFolder only_lucon;
    std::filesystem::copy_file(assets_directory() / "fonts" / "lucon.ttf", only_lucon.path() / "lucon.ttf");
    FontFolder folder(only_lucon.path());
    const CaptionFace face = caption_face("Bahnschrift SemiCondensed", 32, true);
    EXPECT_FALSE(face.has_bold_cut);
    EXPECT_TRUE(face.face->has_glyph(U'A'));
    // A and W differ in width in a proportional face, so equal advances identify the fixed one.
    EXPECT_EQ(face.face->advance(U'A'), face.face->advance(U'W'));  // the monospaced fallback
}

}  // namespace
}  // namespace kx
