#include "ui/engines/starting_engine_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/text_helpers.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_dialog.h"

namespace kx {

namespace {

constexpr int MARGIN = 18;
constexpr double TEXT_POINTS = 9.0;

QLabel* _label(QWidget* parent, const std::string& text, const std::string& colour, const QFont& font) {
    auto* label = new QLabel(qstring(text), parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(qstring(colour)));
    return label;
}

}  // namespace

StartingEngineWindow::StartingEngineWindow(QWidget* parent, const std::string& label, bool emulated)
    : QDialog(parent ? parent->window() : nullptr) {
    const QuellonPalette& p = kx::palette();
    const DialogSettings& s = console_dialog::settings();
    setWindowTitle(STARTING_ENGINE_TITLE);
    setObjectName("starting_engine");
    setStyleSheet(QString("QDialog#starting_engine { background: %1; border: 1px solid %2; }")
                      .arg(qstring(p.PANEL_DARK), qstring(p.BRONZE_DARK)));
    // No close button: the start cannot be cancelled halfway.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    column->setSpacing(8);
    column->setSizeConstraint(QLayout::SetFixedSize);
    QLabel* heading = _label(this, STARTING_ENGINE_TITLE, p.AMBER,
                             console_font(s.title_font.family, s.title_font.points, s.title_font.bold));
    heading->setObjectName("heading");
    column->addWidget(heading);
    column->addWidget(_label(this, ascii_upper(label), p.CYAN, console_font("Lucida Console", TEXT_POINTS, true)));
    message_ = _label(this, emulated ? BOOTING_TEXT : STARTING_TEXT, p.IVORY, console_font("Lucida Console", TEXT_POINTS));
    column->addWidget(message_);
    dots_label_ = _label(this, ".", p.AMBER, console_font("Lucida Console", TEXT_POINTS, true));
    dots_label_->setMinimumWidth(dots_label_->fontMetrics().horizontalAdvance(QString(STARTING_NOTICE_MAX_DOTS, '.')));
    column->addWidget(dots_label_);
    connect(&ticker_, &QTimer::timeout, this, [this] { _advance(); });
    ticker_.start(STARTING_NOTICE_TICK_MS);
    present_console_window(*this, parent);
}

std::string StartingEngineWindow::message() const { return message_->text().toStdString(); }

void StartingEngineWindow::_advance() {
    dots_ = dots_ % STARTING_NOTICE_MAX_DOTS + 1;
    dots_label_->setText(QString(dots_, '.'));
}

void StartingEngineWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void StartingEngineWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; this window goes only when the start is over.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kx
