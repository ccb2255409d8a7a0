#include "ui/console/console_builder.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QTextEdit>
#include <QToolButton>

#include "core/base/diagnostic_log.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/console/retro_chess_app.h"
#include "ui/console_scrollbar.h"
#include "ui/control_deck.h"
#include "ui/engine_display/engine_output_box.h"
#include "ui/fascia_canvas.h"
#include "ui/push_button.h"

namespace kx {

namespace {

struct DeckKeyEntry {
    int cluster;
    const char* caption;
};

// The seventeen deck keys in deck order, by cluster.
constexpr DeckKeyEntry DECK_KEYS[] = {
    {1, "NEW GAME"},        {1, "OPEN"},   {1, "SAVE"}, {1, "SETUP"},   {2, "TAKEBACK"}, {2, "HINT"},
    {2, "MOVE NOW"},        {2, "RESIGN"}, {2, "FLIP"}, {3, "ANALYZE"}, {3, "CONTINUE"}, {4, "ENGINE"},
    {4, "ENGINE SETTINGS"}, {4, "MATCH"},  {4, "BOOK"}, {4, "HISTORY"}, {5, "OPTIONS"},
};
constexpr const char* SECTION_TITLE_FAMILY = "MicrogrammaDMedExt";
constexpr double SECTION_TITLE_POINTS = 11;
constexpr double SHEET_TINT = 0.09;
constexpr const char* REPLAY_CAPTIONS[] = {"\u25C4\u25C4", "\u25C4", "\u25BA", "\u25BA\u25BA"};

QString _background(std::string_view colour) { return "background-color: " + qstring(colour) + ";"; }

QLabel* _section_title(const char* text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setFont(console_font(SECTION_TITLE_FAMILY, SECTION_TITLE_POINTS, true));
    title->setStyleSheet("color: " + qstring(kx::palette().MUTED) + "; " + _background(kx::palette().BAY));
    return title;
}

// A read-only text box that never keeps the focus, so the window's shortcuts keep working.
QTextEdit* _text_box(QWidget* parent, std::string_view text_colour, std::string_view background, int margin_x,
                     int margin_y) {
    auto* box = new QTextEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFrameShape(QFrame::NoFrame);
    box->setLineWrapMode(QTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextInteractionFlags(Qt::NoTextInteraction);
    box->viewport()->setCursor(Qt::ArrowCursor);
    box->document()->setDocumentMargin(0);
    box->setStyleSheet("QTextEdit { color: " + qstring(text_colour) + "; " + _background(background) +
                       " border: none; padding: " + QString::number(margin_y) + "px " + QString::number(margin_x) +
                       "px; }");
    return box;
}

QWidget* _centred_row(QWidget* parent, const std::vector<PushButton*>& keys, int gap) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    layout->addStretch(1);
    for (PushButton* key : keys) {
        key->setParent(row);
        layout->addWidget(key, 0, Qt::AlignBottom);
    }
    layout->addStretch(1);
    return row;
}

// The state of one build.
struct Build {
    ConsoleWidgets& ui;
    const ConsoleLook& look;
    const ConsoleCommands& commands;
};

PushButton* _deck_key(Build& build, const std::string& caption, std::function<void()> command) {
    const bool tablet = build.look.tablet_mode;
    PushButtonStyle style;
    style.background = tablet ? kx::palette().BAY : kx::palette().DECK;
    style.disabled_colour = kx::palette().BEZEL;
    style.font = tablet ? TABLET_CAPTION_FONT : CAPTION_FONT;
    style.led = false;
    style.caption_width = KEY_CAPTION_WIDTH;
    style.caption_lines = 2;
    const bool available = static_cast<bool>(command);
    auto* key = new PushButton(nullptr, caption, std::move(command), style);
    // A key whose operation this edition does not have yet stays dark rather than pretend.
    if (!available) key->set_state(KeyState::disabled);
    build.ui.deck_keys[caption] = key;
    return key;
}

void _build_info_panel(Build& build, QWidget* panel) {
    const QuellonPalette& colours = kx::palette();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, build.look.tablet_mode ? 2 : 10, 12, build.look.tablet_mode ? 2 : 10);
    column->setSpacing(0);

    if (build.look.tablet_mode) {
        build.ui.panel_fascia = new FasciaCanvas(panel, FasciaCanvas::Kind::panel);
        column->addWidget(build.ui.panel_fascia);
        column->addSpacing(18);
    }

    auto* clock_panel = new QWidget(panel);
    build.ui.clock_panel = clock_panel;
    auto* clock_layout = new QVBoxLayout(clock_panel);
    clock_layout->setContentsMargins(0, 0, 0, 0);
    build.ui.clock_window_canvas = new ClockWindowCanvas(clock_panel);
    clock_layout->addWidget(build.ui.clock_window_canvas);
    column->addWidget(clock_panel);
    column->addSpacing(build.look.tablet_mode ? 6 : 16);

    auto* lower = new QWidget(panel);
    build.ui.lower_area = lower;
    lower->installEventFilter(build.look.sash_filter);
    auto* lower_column = new QVBoxLayout(lower);
    lower_column->setContentsMargins(0, 0, 0, 0);
    lower_column->setSpacing(0);

    // Engine output.
    lower_column->addWidget(_section_title("ENGINE OUTPUT", lower), 0, Qt::AlignLeft);
    lower_column->addSpacing(3 + 7);
    build.ui.engine_output = new EngineOutputBox(lower);
    lower_column->addWidget(build.ui.engine_output);

    PushButtonStyle display_style;
    display_style.background = colours.BAY;
    display_style.disabled_colour = colours.BEZEL;
    display_style.lit_colour = colours.MOVE_LED;
    display_style.caption_width = 6;
    const auto display_key = [&](const std::string& caption, bool led, std::function<void()> command) {
        PushButtonStyle style = display_style;
        style.led = led;
        auto* key = new PushButton(nullptr, caption, command, style);
        if (!command) key->set_state(KeyState::disabled);
        return key;
    };
    build.ui.engine_output_view_button =
        display_key(build.look.output_view_caption, true, build.commands.cycle_output_view);
    build.ui.engine_rotate_button = display_key("ROTATE", true, build.commands.toggle_rotation);
    build.ui.engine_backlight_button = display_key("LIGHT", true, build.commands.toggle_backlight);
    build.ui.coach_button = display_key("COACH", true, build.commands.toggle_coach);
    build.ui.yes_button = display_key("YES", false, build.commands.answer_yes);
    build.ui.no_button = display_key("NO", false, build.commands.answer_no);
    build.ui.display_controls =
        _centred_row(lower,
                     {build.ui.engine_output_view_button, build.ui.engine_rotate_button,
                      build.ui.engine_backlight_button, build.ui.coach_button, build.ui.yes_button, build.ui.no_button},
                     8);
    lower_column->addSpacing(build.look.tablet_mode ? 2 : 10);
    lower_column->addWidget(build.ui.display_controls);
    lower_column->addSpacing(2);

    auto* output_sash = new QWidget(lower);
    output_sash->setFixedHeight(7);
    output_sash->setCursor(Qt::SizeVerCursor);
    output_sash->installEventFilter(build.look.sash_filter);
    build.ui.output_sash = output_sash;
    lower_column->addWidget(output_sash);
    lower_column->addSpacing(6);

    // Move history.
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(_section_title("MOVE HISTORY", lower));
    header->addStretch(1);
    const auto text_key = [&](const QString& caption, int step) {
        auto* key = new QToolButton(lower);
        key->setText(caption);
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoRaise(true);
        key->setCursor(Qt::PointingHandCursor);
        key->setFont(console_font("MicrogrammaDMedExt", 9));
        key->setStyleSheet("QToolButton { color: " + qstring(colours.MUTED) + "; " + _background(colours.BAY) +
                           " border: none; min-width: 2ex; } QToolButton:pressed { color: " + qstring(colours.IVORY) +
                           "; " + _background(colours.CONTROL_ACTIVE) + " }");
        QObject::connect(key, &QToolButton::clicked, key, [nudge = build.commands.nudge_text, step] { nudge(step); });
        header->addWidget(key);
        return key;
    };
    build.ui.text_smaller = text_key(QString::fromUtf8("\u2212"), -1);
    build.ui.text_larger = text_key("+", 1);
    lower_column->addLayout(header);
    lower_column->addSpacing(4 + 8);

    build.ui.game_header_label = new QLabel(lower);
    build.ui.game_header_label->setFont(console_font("Lucida Console", 8));
    build.ui.game_header_label->setStyleSheet("color: " + qstring(colours.CYAN) + "; " + _background(colours.BAY));
    build.ui.game_header_label->setWordWrap(true);
    build.ui.game_header_label->setMaximumWidth(300);
    build.ui.game_header_label->hide();
    lower_column->addWidget(build.ui.game_header_label);
    build.ui.game_header_gap = new QWidget(lower);
    build.ui.game_header_gap->setFixedHeight(5);
    build.ui.game_header_gap->hide();
    lower_column->addWidget(build.ui.game_header_gap);

    auto* list_row = new QHBoxLayout;
    list_row->setSpacing(4);
    auto* sheet = new QFrame(lower);
    build.ui.move_list_frame = sheet;
    sheet->setObjectName("move_sheet");
    sheet->setStyleSheet("#move_sheet { " + _background(shade(colours.BACKGROUND, 0.45)) + " }");
    auto* sheet_layout = new QVBoxLayout(sheet);
    sheet_layout->setContentsMargins(1, 1, 1, 1);
    build.ui.move_list = _text_box(sheet, colours.IVORY, mix(colours.BACKGROUND, colours.IVORY, SHEET_TINT), 10, 8);
    build.ui.move_list->setLineWrapMode(QTextEdit::NoWrap);
    sheet_layout->addWidget(build.ui.move_list);
    list_row->addWidget(sheet, 1);
    build.ui.move_list_scrollbar = new ConsoleScrollbar(lower, {}, &colours);
    connect_scrollbar(*build.ui.move_list_scrollbar, *build.ui.move_list);
    list_row->addWidget(build.ui.move_list_scrollbar);
    lower_column->addLayout(list_row, 1);

    PushButtonStyle replay_style;
    replay_style.background = colours.BAY;
    replay_style.disabled_colour = colours.BEZEL;
    replay_style.led = false;
    std::vector<PushButton*> replay_keys;
    for (const char* caption : REPLAY_CAPTIONS) {
        const auto command = build.commands.replay.find(caption);
        const bool wired = command != build.commands.replay.end();
        auto* key = new PushButton(nullptr, caption, wired ? command->second : std::function<void()>{}, replay_style);
        key->set_state(key_state(wired));
        build.ui.replay_keys[caption] = key;
        replay_keys.push_back(key);
    }
    lower_column->addSpacing(4);
    lower_column->addWidget(_centred_row(lower, replay_keys, 3));

    column->addWidget(lower, 1);
}

void _build_main_area(Build& build) {
    const QuellonPalette& colours = kx::palette();
    auto* area = new QWidget(build.ui.application_shell);
    build.ui.main_area = area;
    area->setStyleSheet(_background(colours.BACKGROUND));
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* match_panel = new QFrame(area);
    match_panel->setFixedWidth(250);
    match_panel->hide();
    build.ui.match_panel = match_panel;
    row->addWidget(match_panel);

    auto* board = new BoardCanvas(build.look.pieces, area);
    build.ui.board_canvas = board;
    QObject::connect(board, &BoardCanvas::left_pressed, board,
                     [clicked = build.commands.square_clicked](std::optional<chess::Square> square, QPointF) {
                         if (square) clicked(*square);
                     });
    if (build.commands.board_released)
        QObject::connect(board, &BoardCanvas::left_released, board,
                         [released = build.commands.board_released](std::optional<chess::Square> square, QPointF) {
                             released(square);
                         });
    if (build.commands.board_right_pressed)
        QObject::connect(board, &BoardCanvas::right_pressed, board,
                         [pressed = build.commands.board_right_pressed](std::optional<chess::Square> square, QPointF) {
                             pressed(square);
                         });
    row->addWidget(board, 1);

    row->addSpacing(4);
    auto* sash = new QWidget(area);
    sash->setFixedWidth(8);
    sash->setCursor(Qt::SizeHorCursor);
    sash->installEventFilter(build.look.sash_filter);
    build.ui.panel_sash = sash;
    row->addWidget(sash);
    row->addSpacing(2);

    auto* panel = new QFrame(area);
    panel->setObjectName("info_panel");
    panel->setStyleSheet("#info_panel { " + _background(colours.BAY) + " }");
    build.ui.info_panel = panel;
    _build_info_panel(build, panel);
    row->addWidget(panel);
}

void _build_deck(Build& build) {
    std::vector<DeckKey> units;
    int previous_cluster = 0;
    for (const DeckKeyEntry& entry : DECK_KEYS) {
        const std::string caption = entry.caption;
        const auto command = build.commands.deck.find(caption);
        PushButton* key =
            _deck_key(build, caption, command != build.commands.deck.end() ? command->second : std::function<void()>{});
        const bool last = caption == "OPTIONS";
        units.push_back({key, entry.cluster != previous_cluster ? CLUSTER_GAP : 0, last ? 0 : KEY_RIGHT_GAP});
        previous_cluster = entry.cluster;
    }
    build.ui.move_now_button = build.ui.deck_keys["MOVE NOW"];
    build.ui.analyze_button = build.ui.deck_keys["ANALYZE"];
    build.ui.play_from_here_button = build.ui.deck_keys["CONTINUE"];
    build.ui.play_from_here_button->set_state(KeyState::disabled);

    QWidget* parent = build.look.tablet_mode ? static_cast<QWidget*>(build.ui.info_panel) : build.ui.application_shell;
    ControlDeckSetup setup;
    setup.keypad = build.look.tablet_mode;
    setup.deck_colour = build.look.tablet_mode ? kx::palette().BAY : kx::palette().DECK;
    setup.fascia_colour = kx::palette().PANEL;
    setup.caption_font = build.look.tablet_mode ? TABLET_CAPTION_FONT : CAPTION_FONT;
    setup.dpi_scale = build.look.dpi_scale;
    setup.settings_path = build.look.settings_path;
    build.ui.control_panel = new ControlDeck(parent, setup, std::move(units));
    if (!build.ui.control_panel->logo_error().empty())
        diagnostic_log("brand logo not shown: " + build.ui.control_panel->logo_error());
    if (build.look.tablet_mode) {
        auto* column = static_cast<QVBoxLayout*>(build.ui.info_panel->layout());
        column->addSpacing(8);
        column->addWidget(build.ui.control_panel);
    }
}

}  // namespace

void build_console(QMainWindow& window, ConsoleWidgets& ui, const ConsoleLook& look, const ConsoleCommands& commands) {
    const QuellonPalette& colours = kx::palette();
    ui = {};
    Build build{ui, look, commands};
    set_tint(colours.BRONZE);

    auto* shell = new QFrame(&window);
    shell->setObjectName("application_shell");
    shell->setStyleSheet("#application_shell { " + _background(colours.BACKGROUND) + " border: 1px solid " +
                         qstring(colours.BRONZE_DARK) + "; }");
    window.setCentralWidget(shell);
    build.ui.application_shell = shell;
    auto* column = new QVBoxLayout(shell);
    const int margin_x = build.look.tablet_mode ? 8 : 16, margin_y = build.look.tablet_mode ? 6 : 12;
    column->setContentsMargins(margin_x, margin_y, margin_x, margin_y);
    column->setSpacing(0);

    if (!build.look.tablet_mode) {
        build.ui.header_frame = new FasciaCanvas(shell, FasciaCanvas::Kind::strip);
        column->addWidget(build.ui.header_frame);
        column->addSpacing(10);
    } else {
        column->addSpacing(4);
    }
    _build_main_area(build);
    column->addWidget(build.ui.main_area, 1);
    _build_deck(build);
    if (!build.look.tablet_mode) {
        column->addSpacing(10);
        column->addWidget(build.ui.control_panel);
    }
}

}  // namespace kx
