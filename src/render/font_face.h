#pragma once
// A typeface at one pixel size, read from a font file with FreeType so that variation axes (weight,
// width) can be set where Qt cannot; or, when no file could be read, Qt's default font at that size.
// Draws single letters onto images and measures them. Metrics are whole pixels, advances fractional.
//
// Faces belong to the user-interface thread (they share one FreeType library without a lock).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kx {

struct VariationAxes {
    double weight = 400.0;
    double width = 100.0;
    bool operator==(const VariationAxes&) const = default;
};

class FontFace {
public:
    // The face of `file` at `pixel_size`, with `axes` set when given; nullptr when the file cannot be
    // read. `axes_set` tells whether the axes could be applied (a fixed font cannot take them).
    [[nodiscard]] static std::shared_ptr<FontFace> from_file(const std::filesystem::path& file, int pixel_size,
                                                             const std::optional<VariationAxes>& axes = std::nullopt,
                                                             bool* axes_set = nullptr);
    // Qt's default font at `pixel_size`: the last fallback, always available.
    [[nodiscard]] static std::shared_ptr<FontFace> default_face(int pixel_size);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] int ascent() const { return ascent_; }
    [[nodiscard]] int descent() const { return descent_; }
    [[nodiscard]] int pixel_size() const { return pixel_size_; }
    [[nodiscard]] bool has_glyph(char32_t letter) const;
    [[nodiscard]] double advance(char32_t letter) const;
    [[nodiscard]] double advance(const std::u32string& text) const;
    // The box the text's ink covers when drawn with its left baseline point at (0, 0).
    [[nodiscard]] QRect ink_box(const std::u32string& text) const;
    // Draws a letter with its left baseline point at `origin` (x rounded to a whole pixel).
    void draw(QImage& target, char32_t letter, QPointF origin, const QColor& colour) const;
    // Draws a whole text from `origin`, letters spaced by their advances.
    void draw(QImage& target, const std::u32string& text, QPointF origin, const QColor& colour) const;

private:
    FontFace() = default;
    struct FreeTypeFace;
    std::unique_ptr<FreeTypeFace> freetype_;
    QFont qt_font_;
    int pixel_size_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};

// UTF-8 to code points; bytes that do not decode become U+FFFD.
[[nodiscard]] std::u32string to_u32(std::string_view utf8);

}  // namespace kx
