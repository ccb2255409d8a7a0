#pragma once
// The maker's logo on the control deck: read once from the assets folder's "branding", scaled to the
// height the deck wants, and its greyed "ghost" that the support key stands on, with a soft hole where
// the key sits so the key's plate blends into the deck.
//
// One object per interface build owns the images; user-interface thread only.

#include <QImage>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view BRAND_LOGO_FILE = "olkavent_chess_logo.png";
inline constexpr int LOGO_MIN_HEIGHT = 8;
inline constexpr double LOGO_GHOST_ALPHA = 0.5;
inline constexpr int LOGO_GHOST_LIFT = 110;  // grey = 110 + 0.45 x the logo's own grey
inline constexpr double LOGO_GHOST_GAIN = 0.45;
inline constexpr int LOGO_HOLE_RADIUS = 8;
inline constexpr int LOGO_HOLE_MARGIN = 6;
inline constexpr double LOGO_HOLE_BLUR = 4.0;

// assets/branding/olkavent_chess_logo.png
[[nodiscard]] std::filesystem::path brand_logo_path();

class BrandLogo {
public:
    // Reads the file. A missing or unreadable logo leaves the object without one; `error` then says
    // why, for the caller's log line.
    explicit BrandLogo(const std::filesystem::path& file = brand_logo_path());

    [[nodiscard]] bool available() const { return !source_.isNull(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    // Scales the source with a Lanczos filter to `height` (at least 8), the width in proportion (at
    // least 1). True when the image changed; nothing changes without a logo or at the current height.
    bool size_brand_logo(int height);
    // The scaled logo (premultiplied ARGB), null before the first sizing or without a logo.
    [[nodiscard]] const QImage& image() const { return scaled_; }
    [[nodiscard]] int height() const { return height_; }

    // The scaled logo greyed and half transparent, with a soft rounded hole of `hole` plus 6 on every
    // side at its centre. Cached for one hole size until the logo is sized again.
    [[nodiscard]] QImage ghost_logo_photo(QSize hole);

private:
    QImage source_;
    QImage scaled_;
    int height_ = 0;
    std::string error_;
    std::optional<std::pair<QSize, QImage>> ghost_;
};

}  // namespace kx
