/*
 * Builds styled Qt inputs for the console's dialogs: each function makes one widget under the
 * given parent, sets its font and fills a style sheet template with the colours passed in. No
 * state is kept between calls and no signals are connected, so a caller adds the behaviour itself.
 * Colours are copied into the style sheet as text, so a later palette change does not reach
 * widgets already built.
 */
#include "ui/console_inputs.h"

#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"

namespace kx {

namespace {

constexpr int FIELD_PAD = 4;
constexpr double FIELD_POINTS = 9.0;
constexpr double CHOICE_POINTS = 9.0;

}  // namespace

QLineEdit* console_text_field(QWidget* parent, const QuellonPalette& colours, int width_chars) {
    auto* field = new QLineEdit(parent);
    field->setFont(console_font("Lucida Console", FIELD_POINTS, false));
    // The order of the arg calls matters: the first fills %1 to %3, the next takes the lowest
    // number left, %4, and the last fills %5 and %6.
    field->setStyleSheet(QString("QLineEdit { background: %1; color: %2; border: 1px inset %3; padding: %4px %4px;"
                                 " selection-background-color: %5; selection-color: %1; }"
                                 "QLineEdit:disabled { color: %6; }")
                             .arg(qstring(colours.BEZEL), qstring(colours.IVORY), qstring(shade(colours.BEZEL, 0.6)))
                             .arg(FIELD_PAD)
                             .arg(qstring(colours.AMBER), qstring(colours.MUTED)));
    // Measured from the font set above, so that must come first. Padding and the 1px border count
    // on both sides: a 7 px digit and 10 characters give 70 + 8 + 2 = 80 px.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance('0') * width_chars + 2 * FIELD_PAD + 2);
    return field;
}

QCheckBox* console_check_box(QWidget* parent, const QuellonPalette& colours, std::string_view text, double points) {
    auto* box = new QCheckBox(qstring(text), parent);
    box->setFont(console_font("Lucida Console", points, true));
    box->setCursor(Qt::PointingHandCursor);
    // The mark is a gradient: ivory up to 0.5 of a 0.6 radius, so 0.3 of the indicator's size,
    // fading to the bezel colour by 0.36.
    box->setStyleSheet(QString("QCheckBox { color: %1; background: transparent; spacing: 6px; }"
                               "QCheckBox:disabled { color: %2; }"
                               "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid %3; background: %4; }"
                               "QCheckBox::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.6,"
                               " fx:0.5, fy:0.5, stop:0 %1, stop:0.5 %1, stop:0.6 %4, stop:1 %4); }")
                           .arg(qstring(colours.IVORY), qstring(colours.MUTED), qstring(shade(colours.BEZEL, 0.6)),
                                qstring(colours.BEZEL)));
    return box;
}

QRadioButton* console_choice_button(QWidget* parent, const QuellonPalette& colours, std::string_view text) {
    auto* button = new QRadioButton(qstring(text), parent);
    button->setFont(console_font("Lucida Console", CHOICE_POINTS, true));
    button->setCursor(Qt::PointingHandCursor);
    // The last rule names both states, so it outranks the plain checked rule and mutes the dot of
    // a disabled choice.
    button->setStyleSheet(
        QString("QRadioButton { color: %1; background: transparent; spacing: 6px; }"
                "QRadioButton:disabled { color: %2; }"
                "QRadioButton::indicator { width: 11px; height: 11px; border-radius: 6px;"
                " border: 1px solid %3; background: %4; }"
                "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
                " fx:0.5, fy:0.5, stop:0 %1, stop:0.45 %1, stop:0.55 %4, stop:1 %4); }"
                "QRadioButton::indicator:checked:disabled { background: qradialgradient(cx:0.5, cy:0.5,"
                " radius:0.5, fx:0.5, fy:0.5, stop:0 %2, stop:0.45 %2, stop:0.55 %4, stop:1 %4); }")
            .arg(qstring(colours.IVORY), qstring(colours.MUTED), qstring(shade(colours.BEZEL, 0.6)),
                 qstring(colours.BEZEL)));
    return button;
}

QLabel* console_label(QWidget* parent, std::string_view text, const std::string& colour, double points, bool bold) {
    auto* label = new QLabel(qstring(text), parent);
    label->setFont(console_font("Lucida Console", points, bold));
    label->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(qstring(colour)));
    // Qt's default guesses the format, and text holding markup could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace kx
