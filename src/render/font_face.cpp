/*
 * Measures and draws letters by one of two routes, chosen when the face is made: a FreeType face
 * opened from a file, or a Qt font when freetype_ is null. Each query or drawing call tests
 * freetype_ first and falls through to Qt without it. On the FreeType route, loading a letter
 * overwrites the face's single glyph slot, so metrics and bitmap must be read before the next
 * load. Drawing hands the slot's bitmap to composite_colour as a coverage mask, and texts are
 * handled letter by letter with a fractional pen position.
 */
#include "render/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>

#include "render/image_ops.h"

namespace kx {

namespace {

// The static makes the library on first use. A failed start is kept as nullptr and not tried
// again, so callers must test the result.
FT_Library _library() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) created = nullptr;
        return created;
    }();
    return library;
}

// Packs four characters with the first in the highest byte, as OpenType tags are stored: 'w', 'g',
// 'h', 't' gives 0x77676874.
constexpr FT_ULong _tag(char a, char b, char c, char d) {
    return (static_cast<FT_ULong>(a) << 24) | (static_cast<FT_ULong>(b) << 16) | (static_cast<FT_ULong>(c) << 8) |
           static_cast<FT_ULong>(d);
}

// Succeeds when the face has both a weight and a width axis. With either missing it returns before
// setting anything, so the face keeps its default design rather than a half-applied one.
bool _set_axes(FT_Face face, const VariationAxes& axes) {
    if (!FT_HAS_MULTIPLE_MASTERS(face)) return false;
    FT_MM_Var* variation = nullptr;
    if (FT_Get_MM_Var(face, &variation) != 0) return false;
    std::vector<FT_Fixed> coordinates(variation->num_axis);
    bool weight_found = false, width_found = false;
    for (FT_UInt i = 0; i < variation->num_axis; ++i) {
        const FT_Var_Axis& axis = variation->axis[i];
        // Axis limits are 16.16 fixed point, so 400.0 is stored as 26214400. Axes other than
        // weight and width stay at their default.
        double value = axis.def / 65536.0;
        if (axis.tag == _tag('w', 'g', 'h', 't')) value = axes.weight, weight_found = true;
        if (axis.tag == _tag('w', 'd', 't', 'h')) value = axes.width, width_found = true;
        // A request outside the font's range is moved to the nearest limit: weight 950 on an axis
        // ending at 900 becomes 900.
        value = std::clamp(value, axis.minimum / 65536.0, axis.maximum / 65536.0);
        coordinates[i] = static_cast<FT_Fixed>(std::lround(value * 65536.0));
    }
    // FreeType allocated the description, so it is released here, before either return below; the
    // axis references above are dead from this point.
    FT_Done_MM_Var(_library(), variation);
    if (!weight_found || !width_found) return false;
    return FT_Set_Var_Design_Coordinates(face, static_cast<FT_UInt>(coordinates.size()), coordinates.data()) == 0;
}

}  // namespace

struct FontFace::FreeTypeFace {
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
    }
    // Loads a letter's outline unhinted: shapes stay true at the supersampled sizes they are drawn at.
    bool load(char32_t letter, bool render) const {
        // A letter the font lacks gets index 0, the missing-glyph shape, and still loads.
        // Rendering is optional because the advance is known from the outline alone.
        const FT_UInt index = FT_Get_Char_Index(face, letter);
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) return false;
        return !render || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }
};

// Defined here because unique_ptr can destroy a FreeTypeFace only where that type is complete.
FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::from_file(const std::filesystem::path& file, int pixel_size,
                                              const std::optional<VariationAxes>& axes, bool* axes_set) {
    // Written first so that the early returns below also leave the caller a definite answer.
    if (axes_set) *axes_set = false;
    FT_Library library = _library();
    if (!library || pixel_size < 1) return nullptr;
    auto ft = std::make_unique<FreeTypeFace>();
    if (FT_New_Face(library, file.string().c_str(), 0, &ft->face) != 0) {
        // A null face tells the FreeTypeFace destructor that there is nothing to release.
        ft->face = nullptr;
        return nullptr;
    }
    // Width 0 means the same as the height. On failure ft goes out of scope and closes the face.
    if (FT_Set_Pixel_Sizes(ft->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return nullptr;
    // Axes that cannot be set do not fail the load; the caller learns of it through axes_set.
    const bool set = axes && _set_axes(ft->face, *axes);
    if (axes_set) *axes_set = set;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<FontFace> result(new FontFace);
    const FT_Size_Metrics& metrics = ft->face->size->metrics;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline. Negating
    // makes descent_ positive: -320 becomes 5.
    result->ascent_ = static_cast<int>(std::lround(metrics.ascender / 64.0));
    result->descent_ = static_cast<int>(std::lround(-metrics.descender / 64.0));
    result->pixel_size_ = pixel_size;
    result->freetype_ = std::move(ft);
    return result;
}

std::shared_ptr<FontFace> FontFace::default_face(int pixel_size) {
    std::shared_ptr<FontFace> result(new FontFace);
    result->qt_font_ = QFont();
    // Qt accepts only pixel sizes above zero. freetype_ stays null, which sends all later calls to
    // Qt.
    result->qt_font_.setPixelSize(std::max(1, pixel_size));
    const QFontMetricsF metrics(result->qt_font_);
    result->ascent_ = static_cast<int>(std::lround(metrics.ascent()));
    result->descent_ = static_cast<int>(std::lround(metrics.descent()));
    result->pixel_size_ = pixel_size;
    return result;
}

bool FontFace::has_glyph(char32_t letter) const {
    if (freetype_) return FT_Get_Char_Index(freetype_->face, letter) != 0;
    return QFontMetricsF(qt_font_).inFontUcs4(letter);
}

double FontFace::advance(char32_t letter) const {
    // linearHoriAdvance is the unhinted advance in 1/65536 pixel, so 557056 is 8.5. A letter that
    // fails to load takes no room.
    if (freetype_) return freetype_->load(letter, false) ? freetype_->face->glyph->linearHoriAdvance / 65536.0 : 0.0;
    return QFontMetricsF(qt_font_).horizontalAdvance(QString::fromUcs4(&letter, 1));
}

double FontFace::advance(const std::u32string& text) const {
    double total = 0.0;
    // A plain sum without kerning, matching the steps by which draw moves its pen.
    for (char32_t letter : text) total += advance(letter);
    return total;
}

QRect FontFace::ink_box(const std::u32string& text) const {
    if (!freetype_) {
        QPainterPath path;
        path.addText(0, 0, qt_font_, QString::fromStdU32String(text));
        return path.boundingRect().toAlignedRect();
    }
    QRect box;
    double x = 0.0;
    for (char32_t letter : text) {
        // A letter that fails to load is skipped without moving x, in line with its advance of 0.
        if (!freetype_->load(letter, true)) continue;
        const FT_GlyphSlot glyph = freetype_->face->glyph;
        // Rounds the pen as draw does, so the box matches the drawn pixels: at x = 8.5 with
        // bitmap_left 1 the ink starts at 10. bitmap_top counts upwards from the baseline, hence
        // the sign.
        const QRect ink(static_cast<int>(std::lround(x)) + glyph->bitmap_left, -glyph->bitmap_top,
                        static_cast<int>(glyph->bitmap.width), static_cast<int>(glyph->bitmap.rows));
        // A space has no ink and must not stretch the box, yet its advance still counts.
        if (!ink.isEmpty()) box = box.united(ink);
        x += glyph->linearHoriAdvance / 65536.0;
    }
    return box;
}

void FontFace::draw(QImage& target, char32_t letter, QPointF origin, const QColor& colour) const {
    const int x = static_cast<int>(std::lround(origin.x()));
    const int y = static_cast<int>(std::lround(origin.y()));
    if (!freetype_) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(qt_font_);
        painter.setPen(colour);
        painter.drawText(QPoint(x, y), QString::fromUcs4(&letter, 1));
        return;
    }
    if (!freetype_->load(letter, true)) return;
    const FT_Bitmap& bitmap = freetype_->face->glyph->bitmap;
    // Blank glyphs have nothing to draw, and the mask below needs one grey byte per pixel.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    // Wraps the slot's buffer without copying, so it must be used up before another letter is
    // loaded. The pitch is passed because rows need not follow QImage's own alignment.
    const QImage coverage(bitmap.buffer, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch,
                          QImage::Format_Grayscale8);
    composite_colour(target, colour, coverage,
                     QPoint(x + freetype_->face->glyph->bitmap_left, y - freetype_->face->glyph->bitmap_top));
}

void FontFace::draw(QImage& target, const std::u32string& text, QPointF origin, const QColor& colour) const {
    for (char32_t letter : text) {
        // Drawing comes before advance, which loads the letter again into the same slot. The pen
        // stays fractional so rounding does not pile up: advances of 8.4 put letters at 0, 8 and
        // 17, not 16.
        draw(target, letter, origin, colour);
        origin.rx() += advance(letter);
    }
}

std::u32string to_u32(std::string_view utf8) {
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU32String();
}

}  // namespace kx
