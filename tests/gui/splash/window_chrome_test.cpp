#include "ui/window_chrome.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "render/palette.h"
#include "ui/touch_keyboard.h"

namespace kx {
namespace {

TEST(WindowChrome, TheFallbackIconIsAGoldPyramidOnWalnut) {
    const QImage icon = fallback_icon_image();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    const QColor walnut = to_qcolor(WALNUT_EDGE), gold = to_qcolor(GOLD);
    // Each step from its first corner up to, not including, its second.
    const struct {
        int x, y;
        bool golden;
    } points[] = {{7, 2, true}, {8, 2, true}, {9, 2, false}, {7, 3, false}, {6, 4, true}, {10, 4, false},
                  {5, 7, true}, {4, 9, true}, {12, 9, false}, {2, 13, true}, {13, 13, true}, {14, 13, false},
                  {2, 14, false}, {0, 0, false}, {15, 15, false}};
    for (const auto& p : points) EXPECT_EQ(icon.pixelColor(p.x, p.y), p.golden ? gold : walnut) << p.x << "," << p.y;
}

TEST(WindowChrome, TheIconCarriesEveryGeneratedSize) {
    const QIcon icon = application_icon();
    ASSERT_FALSE(icon.isNull());
    for (int size : ICON_SIZES) {
        const QImage image(QString::fromStdString(icon_file(size).string()));
        ASSERT_FALSE(image.isNull()) << "the build draws " << icon_file(size);
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    // The tile's walnut at its centre's edge and the emblem's gold somewhere in the middle.
    const QImage big(QString::fromStdString(icon_file(256).string()));
    EXPECT_EQ(big.pixelColor(0, 0).alpha(), 0);  // rounded corner
    EXPECT_EQ(big.pixelColor(128, 128).alpha(), 255);
}

TEST(WindowChrome, WithoutATouchScreenAFieldIsLeftAlone) {
    QLineEdit field;
    const auto before = field.children().size();
    EXPECT_FALSE(bind_field(field));
    EXPECT_EQ(field.children().size(), before);
}

}  // namespace
}  // namespace kx
