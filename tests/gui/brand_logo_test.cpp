#include "render/brand_logo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kx {
namespace {

// A logo file of `size`: white on the left half, black on the right, fully opaque.
std::filesystem::path _logo_file(const testing::TempFolder& folder, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, x < size.width() / 2 ? 0xFFFFFFFF : 0xFF000000);
    const auto path = folder.path() / "logo.png";
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

TEST(BrandLogo, MissingOrUnreadableFileGivesNoLogoAndTheReason) {
    testing::TempFolder folder;
    const BrandLogo missing(folder.path() / "absent.png");
    EXPECT_FALSE(missing.available());
    EXPECT_NE(missing.error().find("absent.png"), std::string::npos);

    const auto garbage = folder.path() / "garbage.png";
    std::ofstream(garbage) << "not a picture";
    BrandLogo unreadable(garbage);
    EXPECT_FALSE(unreadable.available());
    EXPECT_FALSE(unreadable.error().empty());
    EXPECT_FALSE(unreadable.size_brand_logo(65));
    EXPECT_TRUE(unreadable.image().isNull());
    EXPECT_TRUE(unreadable.ghost_logo_photo({40, 20}).isNull());
}

TEST(BrandLogo, SizedInProportionWithLimits) {
    testing::TempFolder folder;
    const struct {
        QSize source;
        int height;
        QSize shown;
    } cases[] = {
        {{200, 100}, 65, {130, 65}}, {{200, 100}, 3, {16, 8}},  // at least 8 high
        {{1000, 10}, 8, {800, 8}},   {{10, 1000}, 8, {1, 8}},   // at least 1 wide
        {{300, 200}, 55, {82, 55}},                             // 82.5: the half goes to the even neighbour
    };
    for (const auto& c : cases) {
        BrandLogo logo(_logo_file(folder, c.source));
        ASSERT_TRUE(logo.available()) << logo.error();
        EXPECT_TRUE(logo.size_brand_logo(c.height));
        EXPECT_EQ(logo.image().size(), c.shown) << c.source.width() << "x" << c.source.height();
        EXPECT_FALSE(logo.size_brand_logo(c.height));  // unchanged
    }
}

TEST(BrandLogo, GhostIsGreyHalfTransparentWithASoftHole) {
    testing::TempFolder folder;
    BrandLogo logo(_logo_file(folder, {400, 100}));
    ASSERT_TRUE(logo.size_brand_logo(100));
    const QImage ghost = logo.ghost_logo_photo({100, 30});
    ASSERT_EQ(ghost.size(), QSize(400, 100));
    // Far from the hole: white lifted to 110 + 0.45 x 255 (224), black to 110, alpha 127.
    const QRgb white = qUnpremultiply(ghost.pixel(5, 5));
    const QRgb black = qUnpremultiply(ghost.pixel(395, 95));
    EXPECT_NEAR(qRed(white), 224, 1);
    EXPECT_EQ(qRed(white), qBlue(white));
    EXPECT_NEAR(qRed(black), 110, 1);
    EXPECT_EQ(qAlpha(white), 127);
    EXPECT_EQ(qAlpha(black), 127);
    // The key's place is clear; the hole's edge is soft.
    EXPECT_EQ(qAlpha(ghost.pixel(200, 50)), 0);
    const int edge = qAlpha(ghost.pixel(200 - 50 - 6, 50));
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 127);

    // Cached for the hole size; a new hole or a new logo size draws anew.
    EXPECT_EQ(logo.ghost_logo_photo({100, 30}).cacheKey(), ghost.cacheKey());
    EXPECT_NE(logo.ghost_logo_photo({60, 30}).cacheKey(), ghost.cacheKey());
    ASSERT_TRUE(logo.size_brand_logo(50));
    EXPECT_EQ(logo.ghost_logo_photo({60, 30}).size(), QSize(200, 50));
}

TEST(BrandLogo, TheBuildDrawsTheMakersLogo) {
    const BrandLogo logo;
    if (!logo.available()) GTEST_SKIP() << "build the brand_logo_file target: " << logo.error();
    EXPECT_TRUE(logo.error().empty());
    BrandLogo sized;
    ASSERT_TRUE(sized.size_brand_logo(65));
    EXPECT_GT(sized.image().width(), 2 * 65);
    EXPECT_EQ(qAlpha(sized.image().pixel(sized.image().width() - 1, 0)), 0);  // transparent around it
}

}  // namespace
}  // namespace kx
