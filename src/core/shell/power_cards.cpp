#include "core/shell/power_cards.h"

#include <algorithm>

namespace kx {

LogoAnchor splash_logo_anchor(int prompt_centre_x, int prompt_bottom, int logo_width, int logo_height,
                              int canvas_height) {
    return {std::max(prompt_centre_x, CARD_TEXT_X + logo_width / 2),
            std::max(canvas_height - CARD_LOGO_BOTTOM_GAP, prompt_bottom + CARD_LOGO_BOTTOM_GAP + logo_height)};
}

LogoAnchor closing_logo_anchor(int logo_width, int canvas_height) {
    return {CARD_TEXT_X + logo_width / 2, canvas_height - CARD_LOGO_BOTTOM_GAP};
}

}  // namespace kx
