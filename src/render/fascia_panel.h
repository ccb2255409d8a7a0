#pragma once
// The console's anodised surfaces: the fascia strip (the nameplate across the top), the upper edge of
// the control deck, the machined groove's colours and the SYSTEM STATUS window's empty glass. Pictures
// are cached, at most 16, the oldest stored going first. User-interface thread only.

#include <QImage>
#include <string>
#include <string_view>
#include <utility>

namespace kx {

inline constexpr std::string_view FASCIA_GLASS = "#0B0D10";
inline constexpr size_t FASCIA_CACHE_SIZE = 16;
inline constexpr double STATUS_GLASS_DEPTH = 0.6;

// The strip's surface (at least 8 x 8): a soft vertical gradient with lit top and shaded bottom rows.
[[nodiscard]] QImage render(int width, int height, std::string_view panel);
// The deck's upper edge (at least 8 x 4): two rows towards the fascia colour, then a shadow fading
// into the deck.
[[nodiscard]] QImage deck_strip(int width, int height, std::string_view deck, std::string_view fascia);
// The dark and light line of the machined groove on `panel`.
[[nodiscard]] std::pair<std::string, std::string> groove_colours(std::string_view panel);
// The status window's glass (at least 20 x 12), plain FASCIA_GLASS behind a flatter glass.
[[nodiscard]] QImage status_window(QSize size, std::string_view panel);

[[nodiscard]] size_t fascia_cache_size();

}  // namespace kx
