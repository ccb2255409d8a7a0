#pragma once
// The console's typefaces. The families the console names resolve to free look-alikes whose files
// scripts/install_npm.sh places in the assets folder's "fonts" under the names the console opens them
// by ("microgramma.ttf", "bahnschrift.ttf", "lucon.ttf", "cour.ttf", ...).
//
// `register_console_fonts` makes those files known to Qt for this process only, and maps the console's
// family names onto them, so that QFont("MicrogrammaDMedExt") finds the look-alike. Caption faces
// (with the width and weight axes of a variable font) come from FreeType through `caption_face`.
// User-interface thread only.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "render/font_face.h"

class QFont;

namespace kx {

struct CaptionFontFile {
    std::string_view family;
    std::string_view file;
    std::optional<VariationAxes> regular;  // nothing for a fixed font
    std::optional<VariationAxes> bold;
};

inline constexpr std::array<CaptionFontFile, 6> CAPTION_FONT_FILES{{
    {"Bahnschrift SemiCondensed", "bahnschrift.ttf", VariationAxes{400, 87.5}, VariationAxes{700, 87.5}},
    {"Bahnschrift Condensed", "bahnschrift.ttf", VariationAxes{400, 75}, VariationAxes{700, 75}},
    {"Bahnschrift", "bahnschrift.ttf", VariationAxes{400, 100}, VariationAxes{700, 100}},
    {"Lucida Console", "lucon.ttf", std::nullopt, std::nullopt},
    {"Consolas", "consola.ttf", std::nullopt, std::nullopt},
    {"Courier New", "cour.ttf", std::nullopt, std::nullopt},
}};
// Tried in this order when a caption face's own file cannot be read.
inline constexpr std::array<std::string_view, 3> CAPTION_FALLBACK_FILES{"lucon.ttf", "consola.ttf", "arial.ttf"};

// The folder font files are looked for in (the assets folder's "fonts"); can be changed for tests.
[[nodiscard]] std::filesystem::path font_folder();
void set_font_folder(const std::filesystem::path& folder);
[[nodiscard]] std::filesystem::path font_file(std::string_view file_name);

// Adds every font file of the folder to Qt for this process and maps the console's family names onto
// them. Returns how many files were added; a missing file is skipped silently. Needs a QGuiApplication.
int register_console_fonts();
// A QFont for one of the console's families at `points`, after registration.
[[nodiscard]] QFont console_font(std::string_view family, double points, bool bold = false);

struct CaptionFace {
    std::shared_ptr<FontFace> face;
    bool has_bold_cut = false;
};

// The face a caption is drawn with, cached by (file, pixel size, axes, bold). Falls back to
// "lucon.ttf", "consola.ttf", "arial.ttf" (none with a bold cut), then Qt's default font.
[[nodiscard]] CaptionFace caption_face(std::string_view family, int pixel_size, bool bold);

}  // namespace kx
