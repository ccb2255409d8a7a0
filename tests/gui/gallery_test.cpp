// The gallery tool draws every instrument in every scheme; these checks read its files back: sizes,
// transparency, colours at known points, nothing blank.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "core/console/console_options.h"
#include "render/palette.h"
#include "render/piece_assets.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

class Gallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        QProcess gallery;
        gallery.start(KX_BIN_DIR "/gallery", {QString::fromStdString(folder_->path().string())});
        ASSERT_TRUE(gallery.waitForFinished(180000));
        exit_code_ = gallery.exitCode();
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static QImage picture(const std::string& name) {
        return QImage(QString::fromStdString((folder_->path() / name).string()));
    }

    static testing::TempFolder* folder_;
    static int exit_code_;
};

testing::TempFolder* Gallery::folder_ = nullptr;
int Gallery::exit_code_ = -1;

// The spread of grey levels: a blank picture has none.
int _spread(const QImage& image) {
    int low = 255, high = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const int grey = qGray(image.pixel(x, y));
            low = std::min(low, grey), high = std::max(high, grey);
        }
    return high - low;
}

// Within 2 levels on every channel (by default): the bezel's rounded edge may just touch a corner pixel.
bool _close(QRgb pixel, std::string_view colour, int levels = 2) {
    const QColor expected = to_qcolor(colour);
    return std::abs(qRed(pixel) - expected.red()) <= levels && std::abs(qGreen(pixel) - expected.green()) <= levels &&
           std::abs(qBlue(pixel) - expected.blue()) <= levels;
}

TEST_F(Gallery, WritesEveryPictureAndNoneIsBlank) {
    ASSERT_EQ(exit_code_, 0);
    const QStringList files = QDir(QString::fromStdString(folder_->path().string())).entryList({"*.png"});
    EXPECT_GE(files.size(), 4 * 7 + 12 + 5 + 1);
    for (const QString& file : files) {
        const QImage image = picture(file.toStdString());
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        if (!file.startsWith("led_")) {
            EXPECT_GT(_spread(image), 30) << file.toStdString();
        }
    }
    EXPECT_GT(picture("contact_sheet.png").width(), 1000);
}

TEST_F(Gallery, SchemesShowTheirColours) {
    ASSERT_EQ(exit_code_, 0);
    for (std::string_view name : SCHEME_NAMES) {
        const SchemeColours* scheme = find_scheme(name);
        const std::string suffix = std::string(name) + ".png";
        const QImage keys = picture("keys_" + suffix);
        EXPECT_EQ(to_hex(QColor(keys.pixel(1, 1))), scheme->deck) << name;
        for (const auto& [w, h] : {std::pair{120, 50}, {340, 100}, {340, 160}, {600, 300}}) {
            const QImage window =
                picture("glass_" + std::string(name) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
            ASSERT_EQ(window.size(), QSize(w, h)) << name;
            EXPECT_TRUE(_close(window.pixel(0, 0), scheme->panel)) << name;  // panel in the corner
            EXPECT_LT(qGray(window.pixel(w / 2, h - 8)), 60) << name;        // smoked glass
        }
        const QImage fascia = picture("fascia_" + suffix);
        EXPECT_EQ(to_hex(QColor(fascia.pixel(5, 0))), shade(scheme->panel, 1.32)) << name;
        // The deck's upper edge leans towards the fascia, the deck colour below it.
        const QImage deck = picture("deck_" + suffix);
        EXPECT_EQ(to_hex(QColor(deck.pixel(5, 0))), mix(scheme->deck, scheme->panel, 0.75)) << name;
        EXPECT_EQ(to_hex(QColor(deck.pixel(5, 20))), scheme->deck) << name;
        // The empty dark square a3 (board from 26, squares of 58.5) is the scheme's dark wood.
        const QImage board = picture("board_" + suffix);
        ASSERT_EQ(board.size(), QSize(1040, 520)) << name;
        EXPECT_TRUE(_close(board.pixel(30, 322), scheme->board_dark, 8)) << name;
    }
}

TEST_F(Gallery, LedsGlowRedOnTransparency) {
    ASSERT_EQ(exit_code_, 0);
    const QImage lit = picture("led_24_lit.png");
    ASSERT_TRUE(lit.hasAlphaChannel());
    EXPECT_EQ(qAlpha(lit.pixel(0, 0)), 0);
    const QColor centre = QColor::fromRgba(lit.pixel(lit.width() / 2 + 2, lit.height() / 2 + 2));
    EXPECT_GT(centre.red(), 220);
    EXPECT_GT(centre.red(), centre.blue() + 80);
    const int halo = qAlpha(lit.pixel(lit.width() / 2, 4));
    EXPECT_GT(halo, 0);  // the glow reaches beyond the lens
    const QImage unlit = picture("led_24_unlit.png");
    EXPECT_EQ(qAlpha(unlit.pixel(unlit.width() / 2, 4)), 0);
    EXPECT_LT(QColor::fromRgba(unlit.pixel(unlit.width() / 2 + 3, unlit.height() / 2 + 3)).red(), 110);
}

TEST_F(Gallery, PieceSheets) {
    ASSERT_EQ(exit_code_, 0);
    for (const PieceSet& set : THEMES) {
        const QImage sheet = picture("pieces_" + std::string(set.folder) + ".png");
        ASSERT_FALSE(sheet.isNull()) << set.folder;
        EXPECT_EQ(sheet.width(), 12 * 160 + 12);
    }
}

// The most strongly coloured pixel of a picture.
QColor _most_coloured(const QImage& image) {
    QColor best(Qt::black);
    const auto chroma = [](const QColor& c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c(image.pixel(x, y)); chroma(c) > chroma(best)) best = c;
    return best;
}

TEST_F(Gallery, ReadoutsAndControlsInEveryScheme) {
    ASSERT_EQ(exit_code_, 0);
    for (std::string_view name : SCHEME_NAMES) {
        const std::string suffix = std::string(name) + ".png";
        for (const char* page : {"clock_", "lcd_", "dialogs_", "scrollbar_", "stepper_"})
            EXPECT_FALSE(picture(page + suffix).isNull()) << page << suffix;
        // The digits glow amber on walnut, green on green and blue, a solid red on graphite.
        // The bottom of the clock page holds single displays alone, without labels.
        const QImage clock = picture("clock_" + suffix);
        const QColor hot = _most_coloured(clock.copy(0, clock.height() - 80, clock.width(), 80));
        if (name == "WALNUT") {
            EXPECT_GT(hot.red(), hot.blue() + 20) << name;
        } else if (name == "GRAPHITE") {
            EXPECT_GT(hot.red(), 2 * hot.green()) << name;
        } else {
            EXPECT_GT(hot.green(), hot.red()) << name;
        }
    }
    EXPECT_FALSE(picture("lcd_glyphs.png").isNull());
}

}  // namespace
}  // namespace kx
