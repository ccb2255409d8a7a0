#include "ui/play/promotion_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "render/qt_text.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr int PANEL_MARGIN_X = 22;
constexpr int PANEL_MARGIN_Y = 18;
constexpr int HEADING_BELOW = 16;

}  // namespace

PromotionDialog::PromotionDialog(QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), parent_window_(parent ? parent->window() : nullptr) {
    _build();
    present_console_window(*this, parent_window_);
}

void PromotionDialog::_build() {
    const DialogSettings& s = console_dialog::settings();
    const QuellonPalette& p = kx::palette();
    const auto px = [&s](double value) { return std::max(1, static_cast<int>(std::lround(value * s.scale))); };

    setWindowTitle(qstring(PROMOTION_TITLE));
    setObjectName("promotion_dialog");
    setStyleSheet(QString("QDialog#promotion_dialog { background: %1; }").arg(qstring(p.BRONZE_DARK)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(1), px(1), px(1), px(1));
    outer->setSizeConstraint(QLayout::SetFixedSize);
    QFrame* rim = console_dialog::flat_frame(this, "rim", p.BACKGROUND);
    outer->addWidget(rim);
    auto* rim_layout = new QVBoxLayout(rim);
    rim_layout->setContentsMargins(px(1), px(1), px(1), px(1));
    QFrame* panel = console_dialog::flat_frame(rim, "panel", p.PANEL_DARK);
    rim_layout->addWidget(panel);
    auto* body = new QVBoxLayout(panel);
    body->setContentsMargins(px(PANEL_MARGIN_X), px(PANEL_MARGIN_Y), px(PANEL_MARGIN_X), px(PANEL_MARGIN_Y));
    body->setSpacing(0);

    auto* heading = new QLabel(qstring(PROMOTION_HEADING), panel);
    heading->setObjectName("heading");
    heading->setFont(console_font(s.title_font.family, s.title_font.points, s.title_font.bold));
    heading->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(qstring(p.AMBER)));
    heading->setAlignment(Qt::AlignCenter);
    body->addWidget(heading);
    body->addSpacing(px(HEADING_BELOW));

    auto* row = new QHBoxLayout();
    row->setSpacing(px(console_dialog::KEY_GAP));
    const std::filesystem::path legend_font = s.font_file.value_or(font_file(console_dialog::LEGEND_FONT_FILE));
    for (const PromotionChoice& choice : PROMOTION_CHOICES) {
        const KeyCapLook look{
            std::string(choice.caption), legend_font, p.CONTROL, p.IVORY, p.PANEL_DARK, s.scale, CapArrow::none};
        const char letter = choice.letter;
        auto* cap = new KeyCap(
            panel, look, [this, letter] { answer(letter); }, console_dialog::KEY_MIN_WIDTH);
        keys_.emplace(std::string(choice.caption), cap);
        row->addWidget(cap);
    }
    body->addLayout(row);
}

KeyCap* PromotionDialog::key(std::string_view caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second;
}

std::optional<char> PromotionDialog::wait() {
    if (answered_) return choice_;
    QPointer<PromotionDialog> self(this);
    QEventLoop loop;
    connect(this, &PromotionDialog::finished_answer, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return self ? choice_ : std::nullopt;
}

void PromotionDialog::answer(std::optional<char> letter) {
    if (answered_) return;
    answered_ = true;
    choice_ = letter;
    hide();
    if (parent_window_) parent_window_->activateWindow();
    Q_EMIT finished_answer();
}

void PromotionDialog::closeEvent(QCloseEvent* event) {
    answer(std::nullopt);
    event->accept();
}

void PromotionDialog::reject() { answer(std::nullopt); }

std::optional<char> ask_promotion(QWidget* parent) {
    QPointer<PromotionDialog> dialog = new PromotionDialog(parent);
    const std::optional<char> letter = dialog->wait();
    delete dialog.data();
    return letter;
}

}  // namespace kx
