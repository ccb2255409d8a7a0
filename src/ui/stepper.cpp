#include "ui/stepper.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"

namespace kx {

namespace {

constexpr double VALUE_FIELD_POINTS = 10.0;
constexpr int VALUE_FIELD_PAD = 4;
constexpr int MAX_DECIMALS = 9;

struct StepperColours {
    std::string panel, key, key_pressed, text, muted, field;
};

StepperColours _stepper_colours(const QuellonPalette* p) {
    if (p) return {p->PANEL_DARK, p->CONTROL, p->CONTROL_ACTIVE, p->IVORY, p->MUTED, p->BEZEL};
    return {std::string(RECESSED),
            std::string(WALNUT_BODY),
            std::string(WALNUT_HIGHLIGHT),
            std::string(PARCHMENT),
            "#B39462",
            std::string(WALNUT_EDGE)};
}

QString _step_key_style(const StepperColours& c) {
    return QString(
               "QPushButton { background: %1; color: %2; border: 2px outset %3; padding: 0px; }"
               "QPushButton:pressed { background: %4; border-style: inset; }"
               "QPushButton:disabled { color: %5; }")
        .arg(qstring(c.key), qstring(c.text), qstring(shade(c.key, 1.25)), qstring(c.key_pressed), qstring(c.muted));
}

QString _field_style(const StepperColours& c) {
    return QString(
               "QLineEdit { background: %1; color: %2; border: 1px inset %3; padding: %4px %4px; }"
               "QLineEdit:disabled { background: %1; color: %5; }")
        .arg(qstring(c.field), qstring(c.text), qstring(shade(c.field, 0.6)))
        .arg(VALUE_FIELD_PAD)
        .arg(qstring(c.muted));
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double stepped(std::string_view text, double low, double high, double step, int direction, int decimals) {
    const double start = read_number(text).value_or(low);
    const double value = std::clamp(start + direction * step, std::min(low, high), std::max(low, high));
    const double unit = std::pow(10.0, std::clamp(decimals, 0, MAX_DECIMALS));
    return std::nearbyint(value * unit) / unit;
}

std::string stepper_text(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, MAX_DECIMALS), value);
    return text;
}

Stepper::Stepper(QWidget* parent, double low, double high, double step, int decimals, int width,
                 const QuellonPalette* palette)
    : QWidget(parent), low_(low), high_(high), step_(step), decimals_(std::clamp(decimals, 0, MAX_DECIMALS)) {
    const StepperColours colours = _stepper_colours(palette);
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, to_qcolor(colours.panel));
    setPalette(background);

    minus_ = new QPushButton(QString::fromUtf8("\u2212"), this);
    plus_ = new QPushButton("+", this);
    field_ = new QLineEdit(this);
    for (QPushButton* key : {minus_, plus_}) {
        key->setStyleSheet(_step_key_style(colours));
        key->setCursor(Qt::PointingHandCursor);
        key->setFocusPolicy(Qt::TabFocus);
        key->setFixedWidth(key->fontMetrics().horizontalAdvance('0') * STEPPER_KEY_CHARS + 2 * 2 + 2 * 4);
    }
    field_->setFont(console_font("Lucida Console", VALUE_FIELD_POINTS, true));
    field_->setStyleSheet(_field_style(colours));
    field_->setAlignment(Qt::AlignCenter);
    field_->setFixedWidth(field_->fontMetrics().horizontalAdvance('0') * std::max(1, width) + 2 * VALUE_FIELD_PAD + 2);
    field_->setFixedHeight(field_->fontMetrics().height() + 2 * VALUE_FIELD_PAD + 2);
    minus_->setFixedHeight(field_->height());
    plus_->setFixedHeight(field_->height());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the three stay together
    layout->addWidget(minus_);
    layout->addWidget(field_);
    layout->addWidget(plus_);

    connect(minus_, &QPushButton::clicked, this, [this] { shift(-1); });
    connect(plus_, &QPushButton::clicked, this, [this] { shift(1); });
    connect(field_, &QLineEdit::textChanged, this, &Stepper::changed);
}

void Stepper::shift(int direction) {
    const double value = stepped(field_->text().toStdString(), low_, high_, step_, direction, decimals_);
    field_->setText(qstring(stepper_text(value, decimals_)));
}

QString Stepper::text() const { return field_->text(); }
void Stepper::set_text(const QString& text) { field_->setText(text); }
std::optional<double> Stepper::value() const { return read_number(field_->text().toStdString()); }

void Stepper::set_state(KeyState state) {
    const bool enabled = state == KeyState::normal;
    minus_->setEnabled(enabled);
    plus_->setEnabled(enabled);
    field_->setEnabled(enabled);
}

KeyState Stepper::state() const { return key_state(field_->isEnabled()); }

}  // namespace kx
