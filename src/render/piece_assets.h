#pragma once
// `PieceTheme` (the controller's piece-set manager): loads the piece set in use from the assets
// folder's "pieces" and renders any piece at any square size, keeping the pieces of a set in their true
// proportions to each other (each set is measured against its king; high-resolution sets may carry a
// tuning table). Knows nothing of the board.
//
// A set folder holds the twelve PNG files of PIECE_FILES with transparency. `render_piece` touches no
// toolkit object and may run on any thread for a theme it owns; `load_image` and the caches belong to
// the thread that owns the theme (the user-interface thread).

#include <QImage>
#include <QSize>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "render/bounded_cache.h"

namespace kx {

struct PieceSet {
    std::string_view label;   // the PIECES option
    std::string_view folder;  // under the pieces folder
};

inline constexpr std::array<PieceSet, 5> THEMES{{
    {"2D GLOSSY", "glossy_staunton"},
    {"2D CURRENT", "chessmaster_professional"},
    {"2D ORIGINAL", "original_2d"},
    {"2D WOOD", "modernwood_360"},
    {"2D WOOD TRADITIONAL", "wood_360"},
}};
inline constexpr std::string_view DEFAULT_THEME = "2D GLOSSY";
inline constexpr double HIRES_KING_HEIGHT = 0.86;
inline constexpr int HIRES_MIN_SIDE = 160;
// Rendered pieces kept: twelve pieces at a handful of square sizes.
inline constexpr size_t PIECE_IMAGE_CACHE_SIZE = 96;

// "white_pawn.png" ... "black_king.png" for P N B R Q K / p n b r q k; nothing for other letters.
[[nodiscard]] std::optional<std::string> piece_file(char letter);
// The box a small sprite's content is stretched to (both colours alike).
[[nodiscard]] std::optional<QSize> normalized_bounds(char letter);

struct HiresTuning {
    double king_height = HIRES_KING_HEIGHT;
    std::map<char, double> piece_scale;  // upper-case letter -> factor; 1.0 when absent
    std::optional<double> king_over_queen;
    std::optional<double> baseline;
};
[[nodiscard]] const HiresTuning* hires_tuning(std::string_view folder);
// The folder of a PIECES label, or nothing.
[[nodiscard]] std::optional<std::string_view> folder_for_label(std::string_view label);

class PieceTheme {
public:
    // `folder` defaults to the folder of DEFAULT_THEME, `root` to the assets folder's "pieces".
    explicit PieceTheme(std::string folder = "glossy_staunton",
                        std::optional<std::filesystem::path> root = std::nullopt);

    // Switches to one of the five set folders; anything else throws std::invalid_argument
    // ("Unknown piece theme: <name>") and leaves the set unchanged. Clears the rendered pieces.
    void set_theme(std::string_view folder);

    // The piece as a size x size transparent image, or nothing for a non-piece letter or a missing file.
    [[nodiscard]] std::optional<QImage> render_piece(char letter, int size = 64);
    // The same, cached by (letter, size) until the set changes.
    [[nodiscard]] std::optional<QImage> load_image(char letter, int size = 64);

    [[nodiscard]] const std::filesystem::path& theme_dir() const { return theme_dir_; }
    [[nodiscard]] std::string folder() const { return theme_dir_.filename().string(); }

private:
    [[nodiscard]] double _reference_height(double fallback);
    [[nodiscard]] QSize _rendered_queen(char colour_letter, int size, double reference);

    std::filesystem::path theme_dir_;
    BoundedCache<std::pair<char, int>, std::optional<QImage>> images_{PIECE_IMAGE_CACHE_SIZE};
    std::map<std::string, double> reference_heights_;
};

// The bounding box of the pixels with non-zero alpha; empty when there are none.
[[nodiscard]] QRect content_box(const QImage& image);

}  // namespace kx
