#pragma once
// The wood of a board square: a plain light or dark base with three soft patches of nearby colours, so
// the squares look grained without any two neighbours matching. Deterministic: the same wood, size,
// variant and colours give the same pixels. The colours come from the palette in force (BOARD_LIGHT,
// BOARD_DARK, DARK_TEXTURE_COLORS and the two intensities).
//
// User-interface thread only (the cache is not locked).

#include <QImage>
#include <array>
#include <cstddef>
#include <string_view>

namespace kx {

struct QuellonPalette;

enum class Wood { light, dark };

// A soft patch on the mask: centre and radius as fractions of the mask's side, and its strength.
struct TexturePatch {
    double cx, cy, radius, strength;
};

// Three patches per set; a texture variant uses the set variant mod 4.
inline constexpr std::array<std::array<TexturePatch, 3>, 4> TEXTURE_PATCH_SETS{{
    {{{0.18, 0.22, 0.72, 0.56}, {0.82, 0.78, 0.64, 0.48}, {0.48, 1.04, 0.52, 0.34}}},
    {{{0.78, 0.18, 0.66, 0.5}, {0.2, 0.8, 0.78, 0.44}, {0.92, 0.56, 0.48, 0.3}}},
    {{{0.42, 0.08, 0.86, 0.46}, {0.04, 0.64, 0.58, 0.48}, {0.76, 0.96, 0.54, 0.34}}},
    {{{0.88, 0.42, 0.74, 0.54}, {0.3, 0.92, 0.68, 0.44}, {0.12, 0.18, 0.46, 0.3}}},
}};
inline constexpr std::array<std::string_view, 4> LIGHT_TEXTURE_COLORS{"#F0E3D1", "#DFCCB5", "#ECDCC8", "#E3D1BA"};
inline constexpr int MIN_TEXTURE_MASK = 24;
inline constexpr int MAX_TEXTURE_MASK = 48;
// Two woods in seven variants at a few square sizes.
inline constexpr size_t WOOD_TEXTURE_CACHE_SIZE = 64;

// The grey mask of patch `index` of `patch` on a mask of side m (the mask the texture scales up).
[[nodiscard]] QImage patch_mask(const TexturePatch& patch, int index, int m, double intensity);

// The texture of `size` x `size` (at least 1) in the colours of `colours`, drawn anew.
[[nodiscard]] QImage render_wood_texture(Wood wood, int size, int variant, const QuellonPalette& colours);
// The same in the palette in force, cached by wood, size, variant and the colours it is made of.
[[nodiscard]] QImage wood_texture(Wood wood, int size, int variant);
// Empties the cache (the console scheme changed).
void clear_wood_texture_cache();

}  // namespace kx
