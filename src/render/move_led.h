#pragma once
// The LEDs set into the board at the corners of squares: red for the last move, the selection and the
// hint, green for the coach's move. A lens with a hot core up and to the left and a soft halo, drawn at
// four times its size and reduced with a Lanczos filter, on a transparent square to be centred on the
// corner point. The LED level (BRIGHT or DIM) scales the lens colours and the halo.
//
// User-interface thread only (the cache is not locked).

#include <QImage>
#include <array>
#include <cstddef>
#include <string_view>

namespace kx {

struct LedLevel {
    std::string_view name;
    double scale;  // the lens colours are shaded by this below 1.0
    double glow;   // the halo's strength
};

inline constexpr std::array<LedLevel, 2> LED_LEVELS{{{"BRIGHT", 1.0, 1.0}, {"DIM", 0.6, 0.3}}};

inline constexpr std::string_view RED_LED_LENS = "#FF2400";
inline constexpr std::string_view RED_LED_CORE = "#FFD6B0";
inline constexpr std::string_view GREEN_LED_LENS = "#2CFF1A";
inline constexpr std::string_view GREEN_LED_CORE = "#D8FFD0";
inline constexpr int MOVE_LED_SUPERSAMPLE = 4;
// A few diameters, both colours, both levels.
inline constexpr size_t MOVE_LED_CACHE_SIZE = 32;

// The level of a name; nothing for any other.
[[nodiscard]] const LedLevel* find_led_level(std::string_view name);

// The LED for a lens of `diameter` final pixels, drawn anew.
[[nodiscard]] QImage render_move_led(int diameter, double scale, double glow, bool green);
// The same, cached by (diameter, scale, glow, green).
[[nodiscard]] QImage move_led_image(int diameter, const LedLevel& level, bool green);
// Empties the cache (the LED level changed).
void clear_move_led_cache();

}  // namespace kx
