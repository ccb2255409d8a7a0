#pragma once
// The console's round LED lens with its glow, as a transparent picture: drawn at four times its size
// and reduced with a Lanczos filter. Used by the keys, the status window and the message boxes.
// Reentrant; uncached (the callers cache what they show).

#include <QImage>
#include <optional>
#include <string_view>

namespace kx {

inline constexpr int LED_SUPERSAMPLE = 4;
inline constexpr std::string_view LED_OUTLINE_LIT = "#7A1810";
inline constexpr std::string_view LED_SHINE_LIT = "#FFF1E0";
inline constexpr std::string_view LED_LENS_OFF = "#4A1612";
inline constexpr std::string_view LED_LENS_DISABLED = "#3A1D1A";
inline constexpr std::string_view LED_OUTLINE_OFF = "#2A0C0A";
inline constexpr std::string_view LED_SHINE_OFF = "#7A3A34";
inline constexpr std::string_view LED_SHINE_DISABLED = "#5A3330";

// The LED of `diameter` final pixels in `colour`, lit only when both lit and enabled (otherwise a dark
// red lens whatever the colour), on a fully transparent square of side diameter + 2 x pad, where pad
// defaults to max(7, diameter x 1.2 rounded). `glow` scales the halo's strength.
[[nodiscard]] QImage led_layer(double diameter, std::string_view colour, bool lit = true, bool enabled = true,
                               std::optional<int> pad = std::nullopt, double glow = 1.0);

// The hot centre of a lit lens: green + 70 and blue + 50, each capped at 255.
[[nodiscard]] std::string hot_centre(std::string_view colour);

}  // namespace kx
