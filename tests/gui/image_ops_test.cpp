// The filters of image_ops against ImageMagick on small images. Tolerance: every channel within 2
// levels of 255 (8 at transparent edges) and the mean difference under 0.6 level; the rank filters and
// nearest sampling match exactly.

#include "render/image_ops.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace kx {
namespace {

// The distribution's own convert: a wrapper earlier on the PATH may alter images.
std::string _image_magick() {
    for (const char* candidate : {"/usr/bin/convert-im6.q16", "/usr/bin/convert-im7.q16", "/usr/bin/convert"})
        if (std::filesystem::exists(candidate)) return candidate;
    return {};
}

// Edges, a gradient, fine detail and a few saturated colours: what a resampler gets wrong shows here.
QImage _pattern(QSize size, bool with_alpha) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            int r = (x * 255) / (size.width() - 1);
            int g = ((x / 3 + y / 3) % 2) ? 230 : 20;
            int b = (y * 37 + x * 11) % 256;
            if (x > size.width() / 2 && y < size.height() / 3) r = g = b = 250;
            int a = 255;
            if (with_alpha) a = x < size.width() / 3 ? 0 : (y * 255) / (size.height() - 1);
            image.setPixel(x, y, qRgba(r, g, b, a));
        }
    return image;
}

QImage _grey_pattern(QSize size) {
    QImage image = grey_image(size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>((x * 97 + y * 53 + (x * y) % 7 * 30) % 256);
    return image;
}

struct Difference {
    int largest = 0;
    double mean = 0.0;
    std::string where;  // the pixel with the largest difference, for the failure message
};

// Compared premultiplied, so colour under full transparency does not count.
Difference _difference(const QImage& ours, const QImage& theirs) {
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = theirs.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    long total = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                if (std::abs(c) > d.largest)
                    d.where = "at " + std::to_string(x) + "," + std::to_string(y) + " ours " +
                              QColor::fromRgba(p).name(QColor::HexArgb).toStdString() + " theirs " +
                              QColor::fromRgba(q).name(QColor::HexArgb).toStdString();
                d.largest = std::max(d.largest, std::abs(c));
                total += std::abs(c);
                ++count;
            }
        }
    d.mean = count ? static_cast<double>(total) / count : 0.0;
    return d;
}

struct FilterCase {
    const char* name;
    bool grey;
    bool with_alpha;
    QSize source;
    std::vector<std::string> magick;  // options between input and output
    std::function<QImage(const QImage&)> ours;
    int tolerance;  // largest difference allowed, in levels
};

class FilterAgainstImageMagick : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterAgainstImageMagick, AgreesWithinTolerance) {
    const FilterCase& c = GetParam();
    const std::string convert = _image_magick();
    if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
    testing::TempFolder folder;
    const QString input = QString::fromStdString((folder.path() / "in.png").string());
    const QString output = QString::fromStdString((folder.path() / "out.png").string());
    const QImage source = c.grey ? _grey_pattern(c.source) : _pattern(c.source, c.with_alpha);
    ASSERT_TRUE(source.save(input));

    QStringList arguments{input};
    for (const std::string& option : c.magick) arguments << QString::fromStdString(option);
    arguments << (c.grey ? "PNG8:" : "PNG32:") + output;
    if (c.grey) arguments.insert(arguments.size() - 1, "-colorspace"), arguments.insert(arguments.size() - 1, "Gray");
    QProcess magick;
    magick.start(QString::fromStdString(convert), arguments);
    ASSERT_TRUE(magick.waitForFinished(30000));
    ASSERT_EQ(magick.exitCode(), 0) << magick.readAllStandardError().toStdString();

    QImage theirs(output);
    ASSERT_FALSE(theirs.isNull());
    const QImage ours = c.ours(source);
    ASSERT_EQ(ours.size(), theirs.size());
    if (c.grey) theirs = theirs.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    const QImage ours_colour = c.grey ? ours.convertToFormat(QImage::Format_ARGB32) : ours;
    const Difference d = _difference(ours_colour, theirs);
    EXPECT_LE(d.largest, c.tolerance) << c.name << " " << d.where;
    EXPECT_LT(d.mean, 0.6) << c.name;
}

const FilterCase FILTER_CASES[] = {
    {"lanczos_down",
     false,
     false,
     {48, 36},
     {"-filter", "Lanczos", "-resize", "17x13!"},
     [](const QImage& i) {
         return resized(i, {17, 13}, ResizeFilter::lanczos);
     },
     2},
    {"lanczos_by_four",
     false,
     false,
     {48, 36},
     {"-filter", "Lanczos", "-resize", "12x9!"},
     [](const QImage& i) { return reduced(i, 4); },
     2},
    {"lanczos_up",
     false,
     false,
     {20, 14},
     {"-filter", "Lanczos", "-resize", "37x29!"},
     [](const QImage& i) {
         return resized(i, {37, 29}, ResizeFilter::lanczos);
     },
     2},
    {"lanczos_alpha",
     false,
     true,
     {48, 36},
     {"-filter", "Lanczos", "-resize", "19x11!"},
     // Where alpha overshoots 255 ImageMagick keeps the unpremultiplied colour and we cap the
     // premultiplied one, so a few edge pixels differ by more.
     [](const QImage& i) {
         return resized(i, {19, 11}, ResizeFilter::lanczos);
     },
     8},
    {"bicubic_down",
     false,
     false,
     {48, 36},
     {"-filter", "Catrom", "-resize", "21x15!"},
     [](const QImage& i) {
         return resized(i, {21, 15}, ResizeFilter::bicubic);
     },
     2},
    {"bicubic_up",
     false,
     false,
     {20, 14},
     {"-filter", "Catrom", "-resize", "33x31!"},
     [](const QImage& i) {
         return resized(i, {33, 31}, ResizeFilter::bicubic);
     },
     2},
    {"nearest",
     false,
     false,
     {20, 14},
     {"-sample", "33x9!"},
     [](const QImage& i) {
         return resized(i, {33, 9}, ResizeFilter::nearest);
     },
     0},
    {"gaussian_small",
     false,
     false,
     {32, 24},
     {"-gaussian-blur", "0x0.8"},
     [](const QImage& i) { return gaussian_blur(i, 0.8); },
     2},
    {"gaussian_wide",
     false,
     false,
     {32, 24},
     {"-gaussian-blur", "0x3"},
     [](const QImage& i) { return gaussian_blur(i, 3.0); },
     2},
    // Wide enough to be blurred on a reduced copy: the edges must still repeat as a direct blur's do.
    {"gaussian_reduced",
     false,
     true,
     {96, 72},
     {"-gaussian-blur", "0x20"},
     [](const QImage& i) { return gaussian_blur(i, 20.0); },
     2},
    {"minimum_3",
     true,
     false,
     {23, 17},
     {"-statistic", "Minimum", "3x3"},
     [](const QImage& i) { return min_filter(i, 3); },
     0},
    {"maximum_5",
     true,
     false,
     {23, 17},
     {"-statistic", "Maximum", "5x5"},
     [](const QImage& i) { return max_filter(i, 5); },
     0},
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(ImageOps, FilterAgainstImageMagick, ::testing::ValuesIn(FILTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(ImageOps, CompositingThroughMasks) {
    QImage base = colour_image({4, 1}, QColor("#000000"));
    QImage mask = grey_image({4, 1});
    for (int x = 0; x < 4; ++x) mask.scanLine(0)[x] = static_cast<uchar>(x * 85);  // 0, 85, 170, 255
    composite_colour(base, QColor("#FFFFFF"), mask);
    EXPECT_EQ(qRed(base.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(base.pixel(1, 0)), 85);
    EXPECT_EQ(qRed(base.pixel(3, 0)), 255);

    // White through a half mask onto a transparent layer stays white, half transparent.
    QImage layer = colour_image({1, 1});
    composite_colour(layer, Qt::white, grey_image({1, 1}, 128));
    EXPECT_EQ(QColor::fromRgba(qUnpremultiply(layer.pixel(0, 0))).name().toStdString(), "#ffffff");
    EXPECT_EQ(qAlpha(layer.pixel(0, 0)), 128);

    QImage target = colour_image({4, 1}, QColor("#102030"));
    paste_through(target, colour_image({4, 1}, QColor("#F0E0D0")), mask);
    EXPECT_EQ(QColor(target.pixel(0, 0)).name().toStdString(), "#102030");
    EXPECT_EQ(QColor(target.pixel(3, 0)).name().toStdString(), "#f0e0d0");
    EXPECT_NEAR(qGreen(target.pixel(2, 0)), (0x20 * 85 + 0xE0 * 170) / 255, 1);

    // A placement partly outside the target is clipped, not a crash.
    const QRgb left_alone = target.pixel(1, 0);
    paste_through(target, colour_image({4, 4}, Qt::red), grey_image({4, 4}, 255), {2, -2});
    EXPECT_EQ(QColor(target.pixel(3, 0)).name().toStdString(), "#ff0000");
    EXPECT_EQ(target.pixel(1, 0), left_alone);
}

TEST(ImageOps, GradientsShapesAndLevels) {
    const QImage gradient = vertical_gradient({3, 5}, QColor("#000000"), QColor("#FF0000"));
    EXPECT_EQ(qRed(gradient.pixel(1, 0)), 0);
    EXPECT_EQ(qRed(gradient.pixel(1, 2)), 128);
    EXPECT_EQ(qRed(gradient.pixel(1, 4)), 255);

    const QImage ramp = grey_linear_gradient({256, 1}, QLineF(0.5, 0, 255.5, 0), 0, 255);
    EXPECT_EQ(ramp.constScanLine(0)[0], 0);
    EXPECT_EQ(ramp.constScanLine(0)[128], 128);

    // Shapes draw on grey images too, antialiased at the edge.
    QImage disc = grey_image({20, 20});
    fill_ellipse(disc, QRectF(0, 0, 20, 20), grey_level(255));
    EXPECT_EQ(disc.constScanLine(10)[10], 255);
    EXPECT_EQ(disc.constScanLine(0)[0], 0);
    const int edge = disc.constScanLine(10)[0];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    scale_levels(disc, 0.5);
    EXPECT_EQ(disc.constScanLine(10)[10], 127);
    QImage half = grey_image({20, 20}, 128);
    multiply(disc, half);
    EXPECT_EQ(disc.constScanLine(10)[10], 64);

    const QImage blurred = gaussian_blur(grey_image({9, 9}, 200), 2.0);
    EXPECT_EQ(blurred.constScanLine(0)[0], 200);  // flat stays flat up to the edges
    // A blur far wider than a small image, made on a reduced copy: still its size, still flat.
    const QImage wide = gaussian_blur(grey_image({3, 2}, 90), 40.0);
    ASSERT_EQ(wide.size(), QSize(3, 2));
    EXPECT_EQ(wide.constScanLine(1)[2], 90);
    EXPECT_EQ(reduced(grey_image({41, 7}), 4).size(), QSize(10, 2));
}

}  // namespace
}  // namespace kx
