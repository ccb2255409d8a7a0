#include "ui/console_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/base/rounding.h"
#include "core/base/text_helpers.h"
#include "render/console_fonts.h"
#include "render/key_cap_art.h"
#include "render/led_layer.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr double LED_DIAMETER = 7;
constexpr double LED_GLOW = 0.22;
constexpr int LED_GAP = 9;
constexpr int DIALOG_MARGIN_X = 22;
constexpr int DIALOG_MARGIN_Y = 18;
constexpr int MESSAGE_WRAP = 460;
constexpr int MESSAGE_ABOVE = 10;
constexpr int MESSAGE_BELOW = 18;

// The colours a box is built with: the palette's, or the walnut defaults.
struct DialogColours {
    std::string background, panel_dark, bronze_dark, control, ivory, amber, move_led;
};

DialogColours _dialog_colours(const QuellonPalette* p) {
    if (p) return {p->BACKGROUND, p->PANEL_DARK, p->BRONZE_DARK, p->CONTROL, p->IVORY, p->AMBER, p->MOVE_LED};
    return {"#181411", "#241A15", "#6B4329", "#6B4329", "#E7D2A2", "#D3A447", "#FF2A1A"};
}

DialogSettings& _settings() {
    static DialogSettings settings;
    return settings;
}

QLabel* _label(QWidget* parent, const QString& text, const DialogFont& font, const std::string& colour) {
    auto* label = new QLabel(text, parent);
    label->setFont(console_font(font.family, font.points, font.bold));
    label->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(qstring(colour)));
    label->setTextFormat(Qt::PlainText);
    return label;
}

std::string _with_detail(const std::string& message, const std::string& detail) {
    return detail.empty() ? message : message + "\n\n" + detail;
}

DialogAnswer _run(QWidget* parent, const std::string& title, const std::string& message, std::string_view kind,
                  std::string_view keys, const std::optional<std::string>& default_key) {
    QPointer<ConsoleDialog> dialog = new ConsoleDialog(parent, title, message, kind, keys, default_key);
    const DialogAnswer answer = dialog->wait();
    delete dialog.data();
    return answer;
}

std::string _ok(const DialogAnswer& answer) {
    const auto* text = std::get_if<std::string>(&answer);
    return text ? *text : "ok";
}

bool _yes(const DialogAnswer& answer) {
    const auto* value = std::get_if<bool>(&answer);
    return value && *value;
}

}  // namespace

namespace console_dialog {

QFrame* flat_frame(QWidget* parent, const char* name, const std::string& colour) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QString("QFrame#%1 { background: %2; border: none; }").arg(name, qstring(colour)));
    return frame;
}

void configure(const Changes& changes) {
    DialogSettings& s = _settings();
    if (changes.palette) s.palette = *changes.palette;
    if (changes.font_file) s.font_file = *changes.font_file;
    if (changes.scale) s.scale = *changes.scale;
    if (changes.title_font) s.title_font = *changes.title_font;
    if (changes.message_font) s.message_font = *changes.message_font;
    if (changes.title_bar) s.title_bar = *changes.title_bar;
    if (changes.window_title) s.window_title = *changes.window_title;
}

const DialogSettings& settings() { return _settings(); }

}  // namespace console_dialog

const KeySet& key_set(std::string_view name) {
    for (const KeySet& set : KEYS)
        if (set.name == name) return set;
    return KEYS[0];
}

std::string led_colour_for(std::string_view kind, const QuellonPalette* palette) {
    const DialogColours colours = _dialog_colours(palette);
    if (kind == "warning" || kind == "question") return colours.amber;
    if (kind == "error") return colours.move_led;
    return std::string(LED_INFO);
}

QPoint centred_geometry(QSize size, const QRect& parent_box, const QRect& screen) {
    int x = parent_box.x() + floor_div(parent_box.width() - size.width(), 2);
    int y = parent_box.y() + floor_div(parent_box.height() - size.height(), 2);
    const QPoint centre(parent_box.x() + floor_div(parent_box.width(), 2),
                        parent_box.y() + floor_div(parent_box.height(), 2));
    if (screen.contains(centre)) {
        // A box larger than the screen keeps its top-left corner on it.
        x = std::max(screen.x(), std::min(x, screen.x() + screen.width() - size.width()));
        y = std::max(screen.y(), std::min(y, screen.y() + screen.height() - size.height()));
    }
    return {x, y};
}

ConsoleDialog::ConsoleDialog(QWidget* parent, const std::string& title, const std::string& message,
                             std::string_view kind, std::string_view key_set_name,
                             const std::optional<std::string>& default_key)
    : QDialog(parent ? parent->window() : nullptr),
      parent_window_(parent ? parent->window() : nullptr),
      focus_before_(QApplication::focusWidget()) {
    const KeySet& keys = key_set(key_set_name);
    default_answer_ = keys.default_answer;
    cancel_answer_ = keys.cancel_answer;
    if (default_key) {
        const std::string wanted = ascii_upper(*default_key);
        for (const DialogKey& key : keys.keys)
            if (key.caption == wanted) default_answer_ = key.answer;
    }
    result_ = cancel_answer_;

    _build(title, message, kind, keys);
    asked_ = present_console_window(*this, parent_window_);
    setFocus(Qt::ActiveWindowFocusReason);
    // A window manager that put the box elsewhere than asked gets it moved back once it is shown.
    QTimer::singleShot(0, this, [this] {
        if (!answered_ && pos() != asked_) move(pos() + (asked_ - pos()));
    });
}

void ConsoleDialog::_build(const std::string& title, const std::string& message, std::string_view kind,
                           const KeySet& keys) {
    const DialogSettings& s = console_dialog::settings();
    const DialogColours colours = _dialog_colours(s.palette);
    const auto px = [&s](double value) { return std::max(1, static_cast<int>(std::lround(value * s.scale))); };

    setWindowTitle(qstring(s.window_title));
    setObjectName("console_dialog");
    setStyleSheet(QString("QDialog#console_dialog { background: %1; }").arg(qstring(colours.bronze_dark)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(1), px(1), px(1), px(1));
    outer->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    QFrame* rim = console_dialog::flat_frame(this, "rim", colours.background);
    outer->addWidget(rim);
    auto* rim_layout = new QVBoxLayout(rim);
    rim_layout->setContentsMargins(px(1), px(1), px(1), px(1));
    QFrame* panel = console_dialog::flat_frame(rim, "panel", colours.panel_dark);
    rim_layout->addWidget(panel);
    auto* body = new QVBoxLayout(panel);
    body->setContentsMargins(px(DIALOG_MARGIN_X), px(DIALOG_MARGIN_Y), px(DIALOG_MARGIN_X), px(DIALOG_MARGIN_Y));
    body->setSpacing(0);

    auto* head = new QHBoxLayout();
    head->setSpacing(px(LED_GAP));
    auto* led = new QLabel(panel);
    led->setObjectName("led");
    led->setPixmap(QPixmap::fromImage(
        led_layer(LED_DIAMETER * s.scale, led_colour_for(kind, s.palette), true, true, std::nullopt, LED_GLOW)));
    led->setStyleSheet("background: transparent;");
    head->addWidget(led);
    QLabel* title_label = _label(panel, qstring(title), s.title_font, colours.amber);
    title_label->setObjectName("title");
    head->addWidget(title_label);
    head->addStretch(1);
    body->addLayout(head);

    QLabel* text = _label(panel, qstring(message), s.message_font, colours.ivory);
    text->setObjectName("message");
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    const QFontMetrics metrics(text->font());
    const int wrap = px(MESSAGE_WRAP);
    text->setFixedWidth(
        std::min(wrap, metrics.boundingRect(QRect(0, 0, wrap, 100000), Qt::TextWordWrap, text->text()).width() + 1));
    body->addSpacing(px(MESSAGE_ABOVE));
    body->addWidget(text);
    body->addSpacing(px(MESSAGE_BELOW));

    auto* row = new QHBoxLayout();
    row->setSpacing(px(console_dialog::KEY_GAP));
    row->addStretch(1);
    const std::filesystem::path legend_font = s.font_file.value_or(font_file(console_dialog::LEGEND_FONT_FILE));
    for (const DialogKey& key : keys.keys) {
        const KeyCapLook look{std::string(key.caption), legend_font, colours.control, colours.ivory,
                              colours.panel_dark,       s.scale,     CapArrow::none};
        const DialogAnswer value = key.answer;
        auto* cap = new KeyCap(
            panel, look, [this, value] { answer(value); }, console_dialog::KEY_MIN_WIDTH);
        keys_.emplace(std::string(key.caption), cap);
        row->addWidget(cap);
    }
    body->addLayout(row);
}

QPoint present_console_window(QWidget& window, QWidget* parent_window) {
    if (const auto& treat = console_dialog::settings().title_bar) {
        try {
            treat(window);
        } catch (...) {
            // The window works without the treatment.
        }
    }
    window.adjustSize();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
    const bool parent_shown = parent_window && parent_window->isVisible();
    const QPoint asked = centred_geometry(window.size(), parent_shown ? parent_window->frameGeometry() : screen, screen);
    window.move(asked);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
    return asked;
}

KeyCap* ConsoleDialog::key(std::string_view caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second;
}

DialogAnswer ConsoleDialog::wait() {
    if (answered_) return result_;
    const DialogAnswer gone = cancel_answer_;  // what a box destroyed unanswered gives
    QPointer<ConsoleDialog> self(this);
    QEventLoop loop;
    connect(this, &ConsoleDialog::finished_answer, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return self ? result_ : gone;
}

void ConsoleDialog::answer(const DialogAnswer& value) {
    if (answered_) return;
    answered_ = true;
    result_ = value;
    hide();
    if (focus_before_) {
        focus_before_->activateWindow();
        focus_before_->setFocus(Qt::OtherFocusReason);
    } else if (parent_window_) {
        parent_window_->activateWindow();
    }
    Q_EMIT finished_answer();
}

void ConsoleDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            answer(default_answer_);
            return;
        case Qt::Key_Escape:
            answer(cancel_answer_);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ConsoleDialog::closeEvent(QCloseEvent* event) {
    answer(cancel_answer_);
    event->accept();
}

void ConsoleDialog::reject() { answer(cancel_answer_); }

std::string show_info(const std::string& title, const std::string& message, QWidget* parent,
                      const std::string& detail) {
    return _ok(_run(parent, title, _with_detail(message, detail), "info", "ok", std::nullopt));
}

std::string show_warning(const std::string& title, const std::string& message, QWidget* parent,
                         const std::string& detail) {
    return _ok(_run(parent, title, _with_detail(message, detail), "warning", "ok", std::nullopt));
}

std::string show_error(const std::string& title, const std::string& message, QWidget* parent,
                       const std::string& detail) {
    return _ok(_run(parent, title, _with_detail(message, detail), "error", "ok", std::nullopt));
}

bool ask_ok_cancel(const std::string& title, const std::string& message, QWidget* parent,
                   const std::optional<std::string>& default_key, const std::string& detail) {
    return _yes(_run(parent, title, _with_detail(message, detail), "question", "okcancel", default_key));
}

bool ask_yes_no(const std::string& title, const std::string& message, QWidget* parent,
                const std::optional<std::string>& default_key, const std::string& detail) {
    return _yes(_run(parent, title, _with_detail(message, detail), "question", "yesno", default_key));
}

std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& message, QWidget* parent,
                                      const std::optional<std::string>& default_key, const std::string& detail) {
    const DialogAnswer answer =
        _run(parent, title, _with_detail(message, detail), "question", "yesnocancel", default_key);
    if (const auto* value = std::get_if<bool>(&answer)) return *value;
    return std::nullopt;
}

bool ask_retry_cancel(const std::string& title, const std::string& message, QWidget* parent,
                      const std::optional<std::string>& default_key, const std::string& detail) {
    return _yes(_run(parent, title, _with_detail(message, detail), "question", "retrycancel", default_key));
}

}  // namespace kx
