#include "render/wood_texture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "render/bounded_cache.h"
#include "render/image_ops.h"
#include "render/palette.h"

namespace kx {

namespace {

struct WoodColours {
    std::string base;
    std::array<std::string, 4> patches;
    double intensity;
};

WoodColours _colours(Wood wood, const QuellonPalette& p) {
    if (wood == Wood::dark) return {p.BOARD_DARK, p.DARK_TEXTURE_COLORS, p.DARK_TEXTURE_INTENSITY};
    WoodColours light{p.BOARD_LIGHT, {}, p.LIGHT_TEXTURE_INTENSITY};
    std::copy(LIGHT_TEXTURE_COLORS.begin(), LIGHT_TEXTURE_COLORS.end(), light.patches.begin());
    return light;
}

// Everything a texture's pixels depend on.
using TextureKey = std::tuple<int, int, int, std::string, double>;

BoundedCache<TextureKey, QImage>& _wood_texture_cache() {
    static BoundedCache<TextureKey, QImage> cache(WOOD_TEXTURE_CACHE_SIZE);
    return cache;
}

}  // namespace

QImage patch_mask(const TexturePatch& patch, int index, int m, double intensity) {
    QImage mask = grey_image({m, m});
    const double centre_x = patch.cx * m, centre_y = patch.cy * m;
    const double radius_x = patch.radius * m;
    const double radius_y = std::max(1.0, patch.radius * m * (0.62 + 0.08 * index));
    const double peak = 255 * intensity * patch.strength;
    for (int y = 0; y < m; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < m; ++x) {
            const double dx = (x - centre_x) / radius_x, dy = (y - centre_y) / radius_y;
            const double fall_off = std::pow(std::max(0.0, 1 - (dx * dx + dy * dy)), 2);
            line[x] = static_cast<uchar>(std::clamp(std::nearbyint(peak * fall_off), 0.0, 255.0));
        }
    }
    return mask;
}

QImage render_wood_texture(Wood wood, int size, int variant, const QuellonPalette& colours) {
    size = std::max(1, size);
    const WoodColours c = _colours(wood, colours);
    QImage image = colour_image({size, size}, to_qcolor(c.base));
    const int m = std::max(MIN_TEXTURE_MASK, std::min(MAX_TEXTURE_MASK, size / 2));
    const auto& patches = TEXTURE_PATCH_SETS[static_cast<size_t>(((variant % 4) + 4) % 4)];
    for (size_t i = 0; i < patches.size(); ++i) {
        const QImage mask =
            resized(patch_mask(patches[i], static_cast<int>(i), m, c.intensity), {size, size}, ResizeFilter::bicubic);
        composite_colour(image, to_qcolor(c.patches[i % c.patches.size()]), mask);
    }
    // Opaque, so the board draws it as a plain copy.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage wood_texture(Wood wood, int size, int variant) {
    const QuellonPalette& p = palette();
    const WoodColours c = _colours(wood, p);
    std::string colours = c.base;
    for (const std::string& patch : c.patches) colours += patch;
    const TextureKey key{static_cast<int>(wood), size, variant, std::move(colours), c.intensity};
    return _wood_texture_cache().get_or_make(key, [&] { return render_wood_texture(wood, size, variant, p); });
}

void clear_wood_texture_cache() { _wood_texture_cache().clear(); }

}  // namespace kx
