/*
 * Finds the console's font files and offers them in two ways: to Qt, through substitutions of
 * family names, and as cached FreeType faces for captions. Both build their paths with
 * font_file(), which follows the folder override when one is set. register_console_fonts() has to
 * run before console_font() can reach the look-alikes, whereas caption_face() opens its files
 * itself and does not need it.
 */
#include "render/console_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <map>
#include <tuple>

#include "core/base/app_paths.h"
#include "render/bounded_cache.h"

namespace kx {

namespace {

constexpr size_t CAPTION_FACE_CACHE_SIZE = 48;

// The console's family names and the file whose look-alike stands in for each.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> FAMILY_FILES{{
    {"MicrogrammaDMedExt", "microgramma.ttf"},
    {"Bahnschrift", "bahnschrift.ttf"},
    {"Bahnschrift SemiCondensed", "bahnschrift.ttf"},
    {"Bahnschrift Condensed", "bahnschrift.ttf"},
    {"Bahnschrift SemiBold", "bahnschrift.ttf"},
    {"Lucida Console", "lucon.ttf"},
    {"Consolas", "lucon.ttf"},
    {"Courier New", "cour.ttf"},
    {"Segoe UI Symbol", "seguisym.ttf"},
    {"Arial", "arial.ttf"},
}};

std::optional<std::filesystem::path>& _folder_override() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

using CaptionKey = std::tuple<std::string, int, double, double, bool, bool>;

BoundedCache<CaptionKey, CaptionFace>& _caption_faces() {
    static BoundedCache<CaptionKey, CaptionFace> cache(CAPTION_FACE_CACHE_SIZE);
    return cache;
}

}  // namespace

std::filesystem::path font_folder() { return _folder_override().value_or(assets_directory() / "fonts"); }

void set_font_folder(const std::filesystem::path& folder) {
    _folder_override() = folder;
    // The cache key holds only the file's name, not its folder, so faces from the old folder would
    // otherwise still be found.
    _caption_faces().clear();
}

std::filesystem::path font_file(std::string_view file_name) { return font_folder() / std::string(file_name); }

int register_console_fonts() {
    std::map<std::string, QString, std::less<>> family_of_file;
    int added = 0;
    for (const auto& [family, file] : FAMILY_FILES) {
        // Several families share a file: bahnschrift.ttf serves four names but is added and
        // counted once. The second loop then maps every name whose file was loaded.
        if (family_of_file.count(std::string(file))) continue;
        const std::filesystem::path path = font_file(file);
        if (!std::filesystem::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path.string()));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file that Qt rejects is left out of the map, so its families get no substitution.
        if (id < 0 || families.isEmpty()) continue;
        family_of_file.emplace(std::string(file), families.front());
        ++added;
    }
    for (const auto& [family, file] : FAMILY_FILES) {
        const auto found = family_of_file.find(file);
        if (found != family_of_file.end())
            QFont::insertSubstitution(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())),
                                      found->second);
    }
    return added;
}

QFont console_font(std::string_view family, double points, bool bold) {
    QFont font(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    font.setPointSizeF(points);
    font.setBold(bold);
    // These names resolve to the same file as plain Bahnschrift, so the narrower width has to be
    // requested through the stretch.
    if (family == "Bahnschrift SemiCondensed") font.setStretch(QFont::SemiCondensed);
    if (family == "Bahnschrift Condensed") font.setStretch(QFont::Condensed);
    return font;
}

CaptionFace caption_face(std::string_view family, int pixel_size, bool bold) {
    const auto entry = std::find_if(CAPTION_FONT_FILES.begin(), CAPTION_FONT_FILES.end(),
                                    [&](const CaptionFontFile& f) { return f.family == family; });
    const std::string_view file = entry != CAPTION_FONT_FILES.end() ? entry->file : "lucon.ttf";
    const std::optional<VariationAxes> axes =
        entry != CAPTION_FONT_FILES.end() ? (bold ? entry->bold : entry->regular) : std::nullopt;
    // A missing set of axes is written as 0.0 and 0.0, with has_value() keeping it apart from real
    // axes. "Bahnschrift Condensed" in bold at 18 pixels gives ("bahnschrift.ttf", 18, 700, 75,
    // true, true); an unlisted family uses "lucon.ttf" without axes.
    const CaptionKey key{std::string(file),        pixel_size,       axes ? axes->weight : 0.0,
                         axes ? axes->width : 0.0, axes.has_value(), bold};
    return _caption_faces().get_or_make(key, [&] {
        bool axes_set = false;
        // The flag says that the requested axes took effect, so a regular face with its axes set
        // has it too.
        if (auto face = FontFace::from_file(font_file(file), pixel_size, axes, &axes_set))
            return CaptionFace{std::move(face), axes.has_value() && axes_set};
        // A fallback is cached under the key of the file that failed, so that file is not tried
        // again while the entry lasts.
        for (std::string_view fallback : CAPTION_FALLBACK_FILES)
            if (auto face = FontFace::from_file(font_file(fallback), pixel_size))
                return CaptionFace{std::move(face), false};
        return CaptionFace{FontFace::default_face(pixel_size), false};
    });
}

}  // namespace kx
