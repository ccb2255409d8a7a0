#pragma once
// The pictures of the console's long push keys: the key face (a long, thin, rounded black plastic key
// that dips while pressed), its LED and its printed caption. Each is drawn at four times its size,
// reduced with a Lanczos filter and cached under everything that determines its pixels, in one
// least-recently-used cache shared by every key.
//
// User-interface thread only (the caches and caption faces are unguarded).

#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct CaptionFont {
    std::string family;
    double points = 8.0;
    bool bold = false;
};

inline const CaptionFont CAPTION_FONT{"Bahnschrift SemiCondensed", 8.0, true};
inline const CaptionFont TABLET_CAPTION_FONT{"Bahnschrift SemiCondensed", 9.0, true};
inline constexpr std::string_view KEY_CAPTION = "#FFFFFF";
inline constexpr std::string_view DEFAULT_LIT_COLOUR = "#FF2A1A";
inline constexpr int CAPTION_SCALE = 4;
inline constexpr double CAPTION_UNIT_EM = 0.656;
inline constexpr double CAPTION_TRACKING = 1.0;
inline constexpr double CAPTION_BOLD_OFFSET = 0.5;
inline constexpr int KEY_W = 40;
inline constexpr int KEY_H = 12;
inline constexpr int KEY_SIDE = 2;
inline constexpr int LED_D = 6;
inline constexpr int KEY_LED_PAD = 7;
inline constexpr int KEY_SUPERSAMPLE = 4;
// Pictures kept by the key cache; a deck in four schemes needs about a hundred.
inline constexpr size_t KEY_IMAGE_CACHE_SIZE = 512;

// The key face, (KEY_W + 6) x (KEY_H + KEY_SIDE + 6) = 46 x 20 pixels on `background`.
[[nodiscard]] QImage key_face_image(std::string_view background, bool pressed, bool enabled);
// A key's LED (diameter LED_D, pad 7) on `background`: 20 x 20 pixels, opaque.
[[nodiscard]] QImage key_led_image(std::string_view background, std::string_view colour, bool lit, bool enabled);
// The caption, lines bottom-aligned in `line_count` rows of `columns` character cells (or the longest
// line's length), centred, tracked, and overstruck for bold when the face has no bold cut.
[[nodiscard]] QImage caption_image(const std::vector<std::string>& lines, std::string_view colour,
                                   std::string_view background, std::string_view family, double size_px,
                                   std::optional<int> columns, int line_count, bool bold);
// Breaks a caption greedily into at most `lines` lines of `width` characters (the last takes the
// rest); without a width the text comes back unchanged.
[[nodiscard]] std::string wrap_caption(std::string_view text, std::optional<int> width, int lines = 2);
[[nodiscard]] std::vector<std::string> split_lines(std::string_view text);

// Pictures held by the key cache now (for tests and the benchmark).
[[nodiscard]] size_t key_image_cache_size();
void clear_key_image_cache();

}  // namespace kx
