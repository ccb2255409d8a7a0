#include "render/piece_assets.h"

#include <QPainter>
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/base/rounding.h"
#include "render/image_ops.h"

namespace kx {

namespace {

constexpr std::array<std::pair<char, std::string_view>, 6> PIECE_NAMES{
    {{'p', "pawn"}, {'n', "knight"}, {'b', "bishop"}, {'r', "rook"}, {'q', "queen"}, {'k', "king"}}};

constexpr std::array<std::pair<char, QSize>, 6> NORMALIZED_BOUNDS{{{'p', QSize(45, 58)},
                                                                   {'n', QSize(46, 58)},
                                                                   {'b', QSize(43, 57)},
                                                                   {'r', QSize(42, 53)},
                                                                   {'q', QSize(56, 58)},
                                                                   {'k', QSize(43, 58)}}};

const std::map<std::string, HiresTuning, std::less<>>& _tuning_table() {
    static const std::map<std::string, HiresTuning, std::less<>> table{
        {"chessmaster_professional",
         {HIRES_KING_HEIGHT, {{'Q', 1.1}, {'R', 1.1}, {'B', 1.1}, {'N', 1.1}, {'P', 1.1}}, 1.04, std::nullopt}},
        {"glossy_staunton", {0.84, {{'Q', 1.1}, {'R', 1.1}, {'B', 1.1}, {'N', 1.1}, {'P', 1.12}}, std::nullopt, 0.93}},
    };
    return table;
}

bool _is_wood(std::string_view folder) { return folder == "modernwood_360" || folder == "wood_360"; }

QImage _load(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return {};
    QImage image(QString::fromStdString(file.string()));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage _place(const QImage& piece, int size, QPoint at) {
    QImage canvas = colour_image({size, size});
    QPainter painter(&canvas);
    painter.drawImage(at, piece);
    return canvas;
}

}  // namespace

std::optional<std::string> piece_file(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const auto& [key, name] : PIECE_NAMES)
        if (key == lower)
            return std::string(std::isupper(static_cast<unsigned char>(letter)) ? "white_" : "black_") +
                   std::string(name) + ".png";
    return std::nullopt;
}

std::optional<QSize> normalized_bounds(char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const auto& [key, box] : NORMALIZED_BOUNDS)
        if (key == lower) return box;
    return std::nullopt;
}

const HiresTuning* hires_tuning(std::string_view folder) {
    const auto found = _tuning_table().find(folder);
    return found == _tuning_table().end() ? nullptr : &found->second;
}

std::optional<std::string_view> folder_for_label(std::string_view label) {
    for (const PieceSet& set : THEMES)
        if (set.label == label) return set.folder;
    return std::nullopt;
}

QRect content_box(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

PieceTheme::PieceTheme(std::string folder, std::optional<std::filesystem::path> root)
    : theme_dir_(root.value_or(assets_directory() / "pieces") / folder) {}

void PieceTheme::set_theme(std::string_view folder) {
    const bool known = std::any_of(THEMES.begin(), THEMES.end(), [&](const PieceSet& s) { return s.folder == folder; });
    if (!known) throw std::invalid_argument("Unknown piece theme: " + std::string(folder));
    theme_dir_ = theme_dir_.parent_path() / std::string(folder);
    images_.clear();
}

double PieceTheme::_reference_height(double fallback) {
    const std::string key = theme_dir_.string();
    if (const auto found = reference_heights_.find(key); found != reference_heights_.end()) return found->second;
    int tallest = 0;
    for (char king : {'K', 'k'}) {
        const QImage image = _load(theme_dir_ / *piece_file(king));
        if (!image.isNull()) tallest = std::max(tallest, content_box(image).height());
    }
    const double reference = tallest > 0 ? tallest : fallback;
    reference_heights_[key] = reference;
    return reference;
}

QSize PieceTheme::_rendered_queen(char colour_letter, int size, double reference) {
    const char queen = std::isupper(static_cast<unsigned char>(colour_letter)) ? 'Q' : 'q';
    const QImage image = _load(theme_dir_ / *piece_file(queen));
    const QRect box = image.isNull() ? QRect() : content_box(image);
    if (box.isEmpty()) return QSize(nearest_int(0.5 * size), nearest_int(0.75 * size));
    const HiresTuning* tuning = hires_tuning(folder());
    const double king_height = tuning ? tuning->king_height : HIRES_KING_HEIGHT;
    double piece_scale = 1.0;
    if (tuning)
        if (const auto found = tuning->piece_scale.find('Q'); found != tuning->piece_scale.end())
            piece_scale = found->second;
    const double scale = size * king_height / reference * piece_scale;
    return QSize(std::max(1, nearest_int(box.width() * scale)), std::max(1, nearest_int(box.height() * scale)));
}

std::optional<QImage> PieceTheme::render_piece(char letter, int size) {
    const auto file = piece_file(letter);
    if (!file || size < 1) return std::nullopt;
    const QImage image = _load(theme_dir_ / *file);
    if (image.isNull()) return std::nullopt;
    const QRect box = content_box(image);
    const std::string set = folder();
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    QImage result;

    if (_is_wood(set)) {
        if (box.isEmpty()) {
            result = colour_image({size, size});
        } else {
            const bool pawn = upper == 'P';
            const int box_w = std::max(1, static_cast<int>((pawn ? 0.58 : 0.72) * size));
            const int box_h = std::max(1, static_cast<int>((pawn ? 0.62 : 0.84) * size));
            const double scale =
                std::min(static_cast<double>(box_w) / box.width(), static_cast<double>(box_h) / box.height());
            const QSize target(std::max(1, nearest_int(box.width() * scale)),
                               std::max(1, nearest_int(box.height() * scale)));
            const QImage piece = resized(image.copy(box), target, ResizeFilter::lanczos);
            result = _place(piece, size, {floor_div(size - target.width(), 2), floor_div(size - target.height(), 2)});
        }
    } else if (set == "original_2d") {
        result = image;
    } else if (image.width() == image.height() && image.width() >= HIRES_MIN_SIDE && !box.isEmpty()) {
        const HiresTuning* tuning = hires_tuning(set);
        const double king_height = tuning ? tuning->king_height : HIRES_KING_HEIGHT;
        const double reference = _reference_height(box.height());
        const double scale = size * king_height / reference;
        QSize target;
        if (upper == 'K' && tuning && tuning->king_over_queen) {
            const QSize queen = _rendered_queen(letter, size, reference);
            target =
                QSize(std::max(1, queen.width()), std::max(1, nearest_int(queen.height() * *tuning->king_over_queen)));
        } else {
            double piece_scale = 1.0;
            if (tuning)
                if (const auto found = tuning->piece_scale.find(upper); found != tuning->piece_scale.end())
                    piece_scale = found->second;
            target = QSize(std::max(1, nearest_int(box.width() * scale * piece_scale)),
                           std::max(1, nearest_int(box.height() * scale * piece_scale)));
        }
        const QImage piece = resized(image.copy(box), target, ResizeFilter::lanczos);
        const int x = floor_div(size - target.width(), 2);
        const int y = tuning && tuning->baseline ? nearest_int(size * *tuning->baseline) - target.height()
                                                 : floor_div(size - target.height(), 2);
        result = _place(piece, size, {x, y});
    } else {
        result = colour_image(image.size());
        if (!box.isEmpty()) {
            const QSize bounds = *normalized_bounds(letter);
            const QImage piece = resized(image.copy(box), bounds, ResizeFilter::nearest);
            QPainter painter(&result);
            painter.drawImage(floor_div(image.width() - bounds.width(), 2), image.height() - 3 - bounds.height(),
                              piece);
        }
    }
    if (result.size() != QSize(size, size))
        result = resized(result, {size, size}, set == "original_2d" ? ResizeFilter::lanczos : ResizeFilter::nearest);
    return result;
}

std::optional<QImage> PieceTheme::load_image(char letter, int size) {
    return images_.get_or_make({letter, size}, [&] { return render_piece(letter, size); });
}

}  // namespace kx
