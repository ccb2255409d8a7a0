/*
 * Checks how piece images are scaled and placed on a square canvas, and how a piece set is chosen.
 * Most tests write plain blocks into a temporary set folder, render them through a PieceTheme
 * rooted there and measure the content box of the result. The expected numbers therefore follow
 * from the size of the block and the rules of its set. The last test renders the real sets from
 * the assets folder instead.
 */
#include "render/piece_assets.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/console/console_options.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

// A set folder with pieces as plain blocks of known content boxes.
class PieceFixture : public ::testing::Test {
protected:
    // The canvas stays transparent outside content, so content_box can find the block again. The
    // painter is a temporary that ends with its statement; the image must be free of it before it
    // is saved.
    void write(const std::string& set, char letter, QSize canvas, QRect content) {
        const auto folder = root.path() / set;
        std::filesystem::create_directories(folder);
        QImage image(canvas, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(content, QColor("#402010"));
        ASSERT_TRUE(image.save(QString::fromStdString((folder / *piece_file(letter)).string())));
    }
    // A missing image gives an empty box of width and height 0, so the exact size checks fail
    // instead of reading an empty optional.
    static QRect box(const std::optional<QImage>& image) { return image ? content_box(*image) : QRect(); }

    testing::TempFolder root;
};

TEST_F(PieceFixture, WoodSetsFitTheirBox) {
    write("modernwood_360", 'p', {360, 360}, QRect(100, 40, 160, 300));
    write("modernwood_360", 'q', {360, 360}, QRect(20, 30, 320, 300));
    PieceTheme theme("modernwood_360", root.path());
    const QRect pawn = box(theme.render_piece('p', 100));
    EXPECT_LE(pawn.width(), 58);
    EXPECT_EQ(pawn.height(), 62);  // the taller side fills the box
    EXPECT_EQ(pawn.width(), 33);   // proportions kept: 160 x 300 -> 33 x 62
    // The wide queen is limited by width: 320 x 300 becomes 72 wide and about 67 high, below the
    // limit of 84.
    const QRect queen = box(theme.render_piece('q', 100));
    EXPECT_EQ(queen.width(), 72);
    EXPECT_LE(queen.height(), 84);
    // Columns 14 to 85 hold the 72 pixels, and QRect::center rounds 49.5 down to 49.
    EXPECT_EQ(queen.center().x(), 49);
}

TEST_F(PieceFixture, GlossyKingHeightBaselineAndPawnScale) {
    write("glossy_staunton", 'K', {200, 200}, QRect(60, 10, 80, 180));
    write("glossy_staunton", 'P', {200, 200}, QRect(70, 100, 60, 90));
    PieceTheme theme("glossy_staunton", root.path());
    const QRect king = box(theme.render_piece('K', 100));
    EXPECT_EQ(king.height(), 84);
    // QRect::bottom is the last row inside the box, so adding 1 gives the baseline below it. King
    // and pawn share row 93 although their heights differ.
    EXPECT_EQ(king.bottom() + 1, 93);
    const QRect pawn = box(theme.render_piece('P', 100));
    EXPECT_EQ(pawn.height(), 47);  // round(0.5 x 84 x 1.12)
    EXPECT_EQ(pawn.bottom() + 1, 93);
}

TEST_F(PieceFixture, CurrentSetKingMatchesTheQueen) {
    write("chessmaster_professional", 'k', {200, 200}, QRect(50, 10, 100, 180));
    write("chessmaster_professional", 'q', {200, 200}, QRect(40, 30, 120, 160));
    PieceTheme theme("chessmaster_professional", root.path());
    const QRect king = box(theme.render_piece('k', 100));
    const QRect queen = box(theme.render_piece('q', 100));
    EXPECT_EQ(king.width(), queen.width());
    // The king takes its size from the queen's rendered box, not from its own 100 x 180 block, so
    // both files have to be in the folder.
    EXPECT_EQ(king.height(), static_cast<int>(std::nearbyint(queen.height() * 1.04)));
    EXPECT_NEAR((king.top() + king.bottom()) / 2.0, 49.5, 1.0);  // centred, no baseline
}

TEST_F(PieceFixture, SmallSpritesAndOriginalSet) {
    write("original_2d", 'R', {64, 64}, QRect(10, 10, 44, 44));
    write("chessmaster_professional", 'N', {64, 64}, QRect(20, 4, 10, 30));  // a small sprite
    PieceTheme original("original_2d", root.path());
    const auto rook = original.render_piece('R', 128);
    ASSERT_TRUE(rook);
    EXPECT_EQ(rook->size(), QSize(128, 128));
    // The file scaled as it is: 44 of 64 pixels become 88 of 128 (counting the solid part).
    int solid = 0;
    // Row 64 runs through the middle of the block. Counting pixels of at least half opacity keeps
    // the softened edges of the scaling from widening the result.
    for (int x = 0; x < 128; ++x) solid += qAlpha(rook->pixel(x, 64)) >= 128;
    EXPECT_NEAR(solid, 88, 1);
    PieceTheme sprites("chessmaster_professional", root.path());
    const QRect knight = box(sprites.render_piece('N', 64));
    // The 10 x 30 block does not keep its proportions here: width and height are scaled
    // separately. The bottom lies 3 pixels above the edge of the 64 pixel canvas.
    EXPECT_EQ(knight.size(), QSize(46, 58));  // stretched to its normalised bounds
    EXPECT_EQ(knight.bottom() + 1, 64 - 3);
}

TEST_F(PieceFixture, MissingPiecesUnknownLettersAndSetChanges) {
    write("wood_360", 'R', {100, 100}, QRect(10, 10, 80, 80));
    write("original_2d", 'R', {100, 100}, QRect(0, 0, 100, 100));
    PieceTheme theme("wood_360", root.path());
    EXPECT_FALSE(theme.render_piece('x', 64));
    EXPECT_FALSE(theme.render_piece('r', 64));  // no black rook in the folder
    const auto wood = theme.load_image('R', 64);
    ASSERT_TRUE(wood);
    EXPECT_THROW(theme.set_theme("no_such_set"), std::invalid_argument);
    try {
        theme.set_theme("../escape");
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Unknown piece theme: ../escape");
    }
    // Both refused names leave the earlier set in force.
    EXPECT_EQ(theme.folder(), "wood_360");
    theme.set_theme("original_2d");
    const auto original = theme.load_image('R', 64);
    ASSERT_TRUE(original);
    // The two blocks cover 80 and 100 of 100 pixels, so an image kept from the old set under the
    // same letter and size would show up as equal.
    EXPECT_NE(*original, *wood);  // rendered afresh from the new folder
}

TEST(PieceSets, LabelsFoldersAndTheDrawnSets) {
    ASSERT_EQ(THEMES.size(), PIECE_SET_LABELS.size());
    for (size_t i = 0; i < THEMES.size(); ++i) EXPECT_EQ(THEMES[i].label, PIECE_SET_LABELS[i]);
    EXPECT_EQ(folder_for_label("2D WOOD"), "modernwood_360");
    EXPECT_FALSE(folder_for_label("3D"));
    const auto pieces = assets_directory() / "pieces";
    // The label checks above need no image files and have run by now; only the rendering below
    // depends on them.
    if (!std::filesystem::exists(pieces / "glossy_staunton")) GTEST_SKIP() << "the piece sets have not been drawn";
    for (const PieceSet& set : THEMES) {
        PieceTheme theme{std::string(set.folder)};
        for (char letter : std::string("PNBRQKpnbrqk"))
            for (int size : {40, 160}) {
                const auto piece = theme.render_piece(letter, size);
                ASSERT_TRUE(piece) << set.folder << ' ' << letter;
                const QRect ink = content_box(*piece);
                // Integer division sets the limit: more than 13 rows at size 40 and more than 53
                // at size 160.
                EXPECT_GT(ink.height(), size / 3) << set.folder << ' ' << letter << ' ' << size;
                EXPECT_EQ(qAlpha(piece->pixel(0, 0)), 0);
            }
    }
}

}  // namespace
}  // namespace kx
