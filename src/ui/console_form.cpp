#include "ui/console_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "render/qt_text.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/console_inputs.h"
#include "ui/console_scrollbar.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr int PANEL_MARGIN_X = 16;
constexpr int HEADING_ABOVE = 14;
constexpr int HEADING_BELOW = 6;
constexpr int ROW_GAP = 7;
constexpr int COLUMN_GAP = 10;
constexpr int NOTES_ABOVE = 6;
constexpr int KEYS_ABOVE = 14;
constexpr int KEYS_BELOW = 14;
constexpr double TITLE_POINTS = 9.0;
constexpr double NOTE_POINTS = 8.0;

QString _label_style(const std::string& colour) {
    return QString("QLabel { color: %1; background: transparent; }").arg(qstring(colour));
}

}  // namespace

int ConsoleForm::px(double value) {
    return std::max(1, static_cast<int>(std::lround(value * console_dialog::settings().scale)));
}

ConsoleForm::ConsoleForm(QWidget* parent, std::string_view window_title, std::string_view heading)
    : QDialog(parent ? parent->window() : nullptr), parent_window_(parent ? parent->window() : nullptr) {
    const DialogSettings& s = console_dialog::settings();
    const QuellonPalette& p = colours();
    setWindowTitle(qstring(window_title));
    setObjectName("console_form");
    setStyleSheet(QString("QDialog#console_form { background: %1; }").arg(qstring(p.BRONZE_DARK)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(1), px(1), px(1), px(1));
    outer->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    QFrame* rim = console_dialog::flat_frame(this, "rim", p.BACKGROUND);
    outer->addWidget(rim);
    auto* rim_layout = new QVBoxLayout(rim);
    rim_layout->setContentsMargins(px(1), px(1), px(1), px(1));
    panel_ = console_dialog::flat_frame(rim, "panel", p.PANEL_DARK);
    rim_layout->addWidget(panel_);

    auto* body = new QVBoxLayout(panel_);
    body->setContentsMargins(px(PANEL_MARGIN_X), px(HEADING_ABOVE), px(PANEL_MARGIN_X), px(KEYS_BELOW));
    body->setSpacing(0);
    auto* title = new QLabel(qstring(heading), panel_);
    title->setObjectName("heading");
    title->setFont(console_font(s.title_font.family, s.title_font.points, s.title_font.bold));
    title->setStyleSheet(_label_style(p.AMBER));
    body->addWidget(title);
    body->addSpacing(px(HEADING_BELOW));

    rows_ = new QGridLayout();
    rows_->setHorizontalSpacing(px(COLUMN_GAP));
    rows_->setVerticalSpacing(px(ROW_GAP));
    body->addLayout(rows_);
    notes_ = new QVBoxLayout();
    notes_->setContentsMargins(0, px(NOTES_ABOVE), 0, 0);
    notes_->setSpacing(px(2));
    body->addLayout(notes_);
    body->addSpacing(px(KEYS_ABOVE));
    keys_row_ = new QHBoxLayout();
    keys_row_->setSpacing(px(console_dialog::KEY_GAP));
    keys_row_->addStretch(1);
    body->addLayout(keys_row_);
}

const QuellonPalette& ConsoleForm::colours() const { return kx::palette(); }

KeyCap* ConsoleForm::make_key(std::string_view caption, std::function<void()> command, int minimum_width, int height,
                              const std::string& cap_colour) {
    const DialogSettings& s = console_dialog::settings();
    const QuellonPalette& p = colours();
    const KeyCapLook look{std::string(caption),
                          s.font_file.value_or(font_file(console_dialog::LEGEND_FONT_FILE)),
                          cap_colour.empty() ? p.CONTROL : cap_colour,
                          p.IVORY,
                          p.PANEL_DARK,
                          s.scale,
                          CapArrow::none};
    auto* cap = new KeyCap(panel_, look, std::move(command), minimum_width, height);
    keys_.insert_or_assign(std::string(caption), cap);
    return cap;
}

KeyCap* ConsoleForm::add_key(std::string_view caption, std::function<void()> command, bool is_default,
                             const std::string& cap_colour) {
    if (is_default) default_command_ = command;
    KeyCap* cap = make_key(caption, std::move(command), console_dialog::KEY_MIN_WIDTH, KEY_CAP_HEIGHT, cap_colour);
    keys_row_->addWidget(cap);
    return cap;
}

KeyCap* ConsoleForm::add_left_key(std::string_view caption, std::function<void()> command, bool is_default) {
    if (is_default) default_command_ = command;
    KeyCap* cap = make_key(caption, std::move(command), console_dialog::KEY_MIN_WIDTH);
    keys_row_->insertWidget(left_keys_++, cap);
    return cap;
}

QLabel* ConsoleForm::add_left_note(std::string_view text) {
    QLabel* note = text_label(text, colours().MUTED, NOTE_POINTS);
    keys_row_->insertWidget(left_keys_++, note, 0, Qt::AlignVCenter);
    return note;
}

QLabel* ConsoleForm::add_row_title(int row, std::string_view text) {
    QLabel* title = text_label(text, colours().IVORY, TITLE_POINTS, true);
    rows_->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return title;
}

QLabel* ConsoleForm::text_label(std::string_view text, const std::string& colour, double points, bool bold) {
    return console_label(panel_, text, colour, points, bold);
}

QRadioButton* ConsoleForm::choice_button(std::string_view text) { return console_choice_button(panel_, colours(), text); }

void ConsoleForm::present() { present_console_window(*this, parent_window_); }

void ConsoleForm::present_tool_window(QPoint place) {
    setWindowFlag(Qt::Tool, true);
    setWindowModality(Qt::NonModal);
    adjustSize();
    move(place);
    show();
    raise();
}

void ConsoleForm::allow_height_change() {
    const int shown_width = width();
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // The inner layouts learn their new minimums from posted requests; take them before the outer one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    setFixedWidth(shown_width);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void ConsoleForm::scroll_rows_within(int height) {
    auto* body = static_cast<QVBoxLayout*>(panel_->layout());
    const int rows_height = rows_->sizeHint().height();
    const int others = sizeHint().height() - rows_height;
    if (others + rows_height <= height) return;
    const int index = body->indexOf(rows_);
    body->removeItem(rows_);
    rows_->setParent(nullptr);
    auto* holder = new QWidget(panel_);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(px(4));
    auto* area = new QScrollArea(holder);
    area->setObjectName("scrolling_rows");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setStyleSheet(QString("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
                            .arg(qstring(colours().PANEL_DARK)));
    auto* content = new QWidget();
    content->setLayout(rows_);  // takes the rows' widgets along
    area->setWidget(content);
    area->setMinimumWidth(content->sizeHint().width());
    area->setFixedHeight(std::max(px(80), height - others));
    line->addWidget(area);
    auto* bar = new ConsoleScrollbar(holder, {}, &colours());
    connect_scrollbar(*bar, *area);
    line->addWidget(bar);
    body->insertWidget(index, holder);
    // The sizes are taken from the inside out, so that the form learns its new height at once.
    for (QWidget* widget = panel_; widget; widget = widget == this ? nullptr : widget->parentWidget()) {
        widget->layout()->invalidate();
        widget->layout()->activate();
    }
}

KeyCap* ConsoleForm::key(std::string_view caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second;
}

bool ConsoleForm::wait() {
    if (finished_) return accepted_;
    QPointer<ConsoleForm> self(this);
    QEventLoop loop;
    connect(this, &ConsoleForm::form_finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return self && accepted_;
}

void ConsoleForm::finish(bool accepted) {
    if (finished_) return;
    finished_ = true;
    accepted_ = accepted;
    hide();
    if (parent_window_) parent_window_->activateWindow();
    Q_EMIT form_finished();
}

void ConsoleForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (default_command_ && !finished_) default_command_();
            return;
        case Qt::Key_Escape:
            finish(false);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ConsoleForm::closeEvent(QCloseEvent* event) {
    finish(false);
    event->accept();
}

void ConsoleForm::reject() { finish(false); }

}  // namespace kx
