#include "ui/match/match_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "render/palette.h"

namespace kx {

namespace {

constexpr int INNER_MARGIN = 9;
constexpr int STATUS_WRAP_WIDTH = 224;
constexpr int OUTPUT_BOX_LINES = 10;

QString _style(const std::string& rule) { return QString::fromStdString(rule); }

QLabel* _label(QWidget* parent, const std::string& text, const std::string& style) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setStyleSheet(_style(style));
    return label;
}

QPushButton* _key(QWidget* parent, const char* caption, const QuellonPalette& p) {
    auto* key = new QPushButton(caption, parent);
    key->setStyleSheet(_style("QPushButton { background: " + p.CONTROL + "; color: " + p.IVORY +
                              "; border: 2px outset " + p.CONTROL + "; padding: 2px 3px; font: 7pt; }"
                              "QPushButton:disabled { color: " + p.MUTED + "; }"));
    return key;
}

}  // namespace

MatchPanel::MatchPanel(QWidget* frame) : QWidget(frame) {
    const QuellonPalette& p = kx::palette();
    frame->setStyleSheet(_style("QFrame { background: " + p.PANEL_DARK + "; border: 1px solid " + p.BRONZE_DARK + "; }"));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
    setStyleSheet(_style("QWidget { border: none; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(INNER_MARGIN, INNER_MARGIN, INNER_MARGIN, INNER_MARGIN);
    column->setSpacing(0);
    column->addWidget(_label(this, "ENGINE MATCH", "color: " + p.AMBER + "; font: 10pt 'MicrogrammaDMedExt';"));
    column->addSpacing(6);
    status_ = _label(this, "READY",
                     "color: " + p.VFD_ON + "; background: " + p.VFD_BACKGROUND +
                         "; font: bold 8pt 'Lucida Console'; padding: 5px 7px;");
    status_->setWordWrap(true);
    status_->setMaximumWidth(STATUS_WRAP_WIDTH);
    column->addWidget(status_);
    column->addSpacing(8);
    for (const chess::Color side : {chess::WHITE, chess::BLACK}) {
        names_[side] = _label(this, side == chess::WHITE ? "WHITE" : "BLACK",
                              "color: " + p.IVORY + "; font: bold 8pt 'Lucida Console';");
        column->addWidget(names_[side]);
        column->addSpacing(3);
        auto* box = new QPlainTextEdit(this);
        box->setReadOnly(true);
        box->setMaximumBlockCount(MATCH_OUTPUT_LINES);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setWordWrapMode(QTextOption::WrapAnywhere);
        box->setStyleSheet(_style("QPlainTextEdit { color: " + p.CYAN + "; background: " + p.VFD_BACKGROUND +
                                  "; font: 8pt 'Lucida Console'; padding: 3px 4px; }"));
        box->setMinimumHeight(box->fontMetrics().lineSpacing() * OUTPUT_BOX_LINES);
        outputs_[side] = box;
        column->addWidget(box, 1);
        column->addSpacing(8);
    }
    auto* keys = new QHBoxLayout;
    keys->setSpacing(6);
    pause_ = _key(this, PAUSE_MATCH_KEY, p);
    stop_ = _key(this, STOP_MATCH_KEY, p);
    close_ = _key(this, CLOSE_MATCH_KEY, p);
    keys->addWidget(pause_);
    keys->addWidget(stop_);
    keys->addStretch();
    keys->addWidget(close_);
    column->addLayout(keys);
    connect(pause_, &QPushButton::clicked, this, &MatchPanel::pause_pressed);
    connect(stop_, &QPushButton::clicked, this, &MatchPanel::stop_pressed);
    connect(close_, &QPushButton::clicked, this, &MatchPanel::close_pressed);
}

void MatchPanel::set_status(const std::string& text) { status_->setText(QString::fromStdString(text)); }

void MatchPanel::set_name(chess::Color side, const std::string& text) {
    names_[side]->setText(QString::fromStdString(text));
}

void MatchPanel::add_output(chess::Color side, const std::string& line) {
    QPlainTextEdit* box = outputs_[side];
    box->appendPlainText(QString::fromStdString(line));
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

void MatchPanel::clear_output() {
    for (QPlainTextEdit* box : outputs_) box->clear();
}

void MatchPanel::set_keys(const Keys& keys) {
    pause_->setText(keys.paused ? CONTINUE_MATCH_KEY : PAUSE_MATCH_KEY);
    pause_->setEnabled(keys.pause_enabled);
    stop_->setEnabled(keys.stop_enabled);
    close_->setVisible(keys.close_shown);
}

std::string MatchPanel::status() const { return status_->text().toStdString(); }

std::string MatchPanel::name(chess::Color side) const { return names_[side]->text().toStdString(); }

}  // namespace kx
