#pragma once
// The pictures of the console's scrollbar: a sunken dark channel on the panel, and a slider of the
// keys' black plastic that lightens under the pointer and darkens while pressed. Drawn at three times
// their size, reduced with a Lanczos filter, cached by size, panel and state (least recently used out).
// User-interface thread only.

#include <QImage>
#include <string_view>

namespace kx {

inline constexpr int SCROLLBAR_SUPERSAMPLE = 3;
inline constexpr size_t SCROLLBAR_IMAGE_CACHE_SIZE = 64;

enum class ThumbState { normal, hover, pressed };

// The channel filling a bar of `size` (opaque, on `panel`).
[[nodiscard]] QImage channel_image(QSize size, std::string_view panel);
// The slider of `size` (transparent around it). `panel` only keys the cache, as the channel's does.
[[nodiscard]] QImage thumb_image(QSize size, std::string_view panel, ThumbState state);

[[nodiscard]] size_t scrollbar_image_cache_size();

}  // namespace kx
