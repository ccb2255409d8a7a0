#pragma once
// The texts and timing of the two power cards: the splash card that comes up before the console and
// the closing card that shows the shutdown for a moment before the window goes. Constant tables only;
// the widgets take their lines and delays from here so a test can read the whole sequence.

#include <array>
#include <string_view>

namespace kx {

inline constexpr int SPLASH_MAX_SECONDS = 600;
inline constexpr int SPLASH_LOGO_WIDTH = 300;
inline constexpr double CLOSING_SECONDS = 2.0;

inline constexpr std::string_view CARD_TITLE = "KELMORATHIX 3100";
inline constexpr std::string_view CARD_SUBTITLE = "PROFESSIONAL CHESS SYSTEM";
inline constexpr std::string_view SPLASH_MODEL_LINE = "MODEL 2026  /  SERIAL 0417";
inline constexpr std::string_view SPLASH_CHECK_HEADING = "SYSTEM CHECK";
inline constexpr std::string_view SPLASH_PROMPT = "CLICK OR PRESS ANY KEY TO CONTINUE";
inline constexpr std::string_view CLOSING_HEADING = "SYSTEM SHUTDOWN";

inline constexpr std::array<std::string_view, 4> SPLASH_SEQUENCE{
    "MEMORY ............ OK", "OPENING LIBRARY ... OK", "CHESS ENGINE ...... OK", "READY"};
inline constexpr std::array<std::string_view, 3> CLOSING_SEQUENCE{
    "CHESS ENGINE ...... STOPPED", "SETTINGS .......... KEPT", "GOODBYE"};

// Fixed colours of the card lettering; the others come from the palette.
inline constexpr std::string_view CARD_TITLE_COLOUR = "#E6C784";
inline constexpr std::string_view CARD_SUBTITLE_COLOUR = "#FF6658";

// Where the card's lettering stands on its canvas (left ends), in pixels.
inline constexpr int CARD_MARGIN_X = 48;
inline constexpr int CARD_MARGIN_Y = 42;
inline constexpr int CARD_RULE_Y = 34;
inline constexpr int CARD_RULE_X0 = 20;
inline constexpr int CARD_RULE_X1 = 900;
inline constexpr int CARD_TEXT_X = 24;
inline constexpr int CARD_TITLE_Y = 82;
inline constexpr int CARD_SUBTITLE_X = 28;
inline constexpr int CARD_SUBTITLE_Y = 116;
inline constexpr int SPLASH_MODEL_Y = 154;
inline constexpr int CARD_HEADING_Y = 194;
inline constexpr int CARD_LINES_Y = 218;
inline constexpr int CARD_LINE_STEP = 18;
inline constexpr int SPLASH_PROMPT_Y = 300;
inline constexpr int CARD_LOGO_BOTTOM_GAP = 24;

// The check lines appear one by one, as a machine's self test would print them.
inline constexpr int SPLASH_FIRST_LINE_MS = 220;
inline constexpr int SPLASH_LINE_STEP_MS = 300;
inline constexpr int CLOSING_FIRST_LINE_MS = 250;
inline constexpr int CLOSING_LINE_STEP_MS = 250;
inline constexpr int SPLASH_FRAME_MS = 40;  // 25 frames a second

// Milliseconds after the card shows at which line `n` (from 0) of its sequence appears.
[[nodiscard]] constexpr int splash_line_delay_ms(int n) { return SPLASH_FIRST_LINE_MS + SPLASH_LINE_STEP_MS * n; }
[[nodiscard]] constexpr int closing_line_delay_ms(int n) { return CLOSING_FIRST_LINE_MS + CLOSING_LINE_STEP_MS * n; }

// Where the splash logo's bottom centre goes: beside the prompt's centre, at the canvas's foot but never
// over the prompt.
struct LogoAnchor {
    int x = 0;
    int y = 0;
};
[[nodiscard]] LogoAnchor splash_logo_anchor(int prompt_centre_x, int prompt_bottom, int logo_width, int logo_height,
                                            int canvas_height);
[[nodiscard]] LogoAnchor closing_logo_anchor(int logo_width, int canvas_height);

}  // namespace kx
