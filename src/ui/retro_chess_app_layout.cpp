// The console's widgets: the shell, the fascia, the board area, the right panel with the clock,
// the engine output box, the move history and their keys, and the control deck.

#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>

#include "core/console/console_options.h"
#include "render/qt_text.h"
#include "core/base/diagnostic_log.h"
#include "render/console_fonts.h"
#include "render/display_frame.h"
#include "render/palette.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/console_scrollbar.h"
#include "ui/control_deck.h"
#include "ui/engine_output_box.h"
#include "ui/fascia_canvas.h"
#include "ui/push_button.h"
#include "ui/retro_chess_app.h"

namespace kx {

namespace {

// Builds the console's widget tree and ties its keys and shortcuts to commands. `build_ui` works
// from the outside in: shell, fascia, main area with board and side panel, then the deck, which
// stands below the main area or, in tablet mode, at the foot of the side panel. Widgets needed
// later are recorded in `ui_`, where the rest of the class finds them. The order matters: the main
// area needs the shell as parent, and the tablet deck needs the side panel and its layout. Keys
// without a command are built too, but disabled.
struct DeckKeyEntry {
    int cluster;
    const char* caption;
};

// The seventeen deck keys in deck order, by cluster.
constexpr DeckKeyEntry DECK_KEYS[] = {
    {1, "NEW GAME"}, {1, "OPEN"},     {1, "SAVE"},     {1, "SETUP"},           {2, "TAKEBACK"}, {2, "HINT"},
    {2, "MOVE NOW"}, {2, "RESIGN"},   {2, "FLIP"},     {3, "ANALYZE"},         {3, "CONTINUE"}, {4, "ENGINE"},
    {4, "ENGINE SETTINGS"},           {4, "MATCH"},    {4, "BOOK"},            {4, "HISTORY"},  {5, "OPTIONS"},
};
constexpr const char* SECTION_TITLE_FAMILY = "MicrogrammaDMedExt";
constexpr double SECTION_TITLE_POINTS = 11;
constexpr double SHEET_TINT = 0.09;
// These texts also serve as the lookup keys of `ui_.replay_keys`, so changing a caption changes
// its key there.
constexpr const char* REPLAY_CAPTIONS[] = {"\u25C4\u25C4", "\u25C4", "\u25BA", "\u25BA\u25BA"};

// Ends with a semicolon so that further declarations can follow it in the same style rule.
QString _background(std::string_view colour) {
    return "background-color: " + qstring(colour) + ";";
}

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
    // Both built-in bars are off; the move list scrolls through the separate `ConsoleScrollbar`
    // joined to it in `_build_info_panel`.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextInteractionFlags(Qt::NoTextInteraction);
    box->viewport()->setCursor(Qt::ArrowCursor);
    // The document's own margin would add to the padding below, so it is set to zero.
    box->document()->setDocumentMargin(0);
    // Style sheets name the vertical padding first, hence the swapped order: `margin_x` 10 and
    // `margin_y` 8 become "padding: 8px 10px".
    box->setStyleSheet("QTextEdit { color: " + qstring(text_colour) + "; " + _background(background) +
                       " border: none; padding: " + QString::number(margin_y) + "px " + QString::number(margin_x) +
                       "px; }");
    return box;
}

// Equal stretches on both sides keep the keys in the middle. The keys arrive without a parent, and
// from here the row owns and deletes them.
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

}  // namespace

PushButton* RetroChessApp::_deck_key(const std::string& caption, std::function<void()> command, bool available) {
    PushButtonStyle style;
    style.background = tablet_mode_ ? kx::palette().BAY : kx::palette().DECK;
    style.disabled_colour = kx::palette().BEZEL;
    style.font = tablet_mode_ ? TABLET_CAPTION_FONT : CAPTION_FONT;
    style.led = false;
    style.caption_width = KEY_CAPTION_WIDTH;
    style.caption_lines = 2;
    auto* key = new PushButton(nullptr, caption, std::move(command), style);
    // A key whose operation this edition does not have yet stays dark rather than pretend.
    if (!available) key->set_state("disabled");
    // Filed under the caption, by which `_build_deck` fetches some keys again. Captions must
    // therefore be unique, and a misspelt lookup with `[]` would quietly add an empty entry.
    ui_.deck_keys[caption] = key;
    return key;
}

// Can run again to rebuild the console: it first drops the old widget pointers and resets the
// start check, then puts a new shell in place.
void RetroChessApp::build_ui() {
    const QuellonPalette& colours = kx::palette();
    ui_ = {};
    applied_panel_width_.reset();
    start_check_done_ = false;
    start_check_tries_ = 0;
    _read_panel_settings();
    set_tint(colours.BRONZE);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 dots per inch count as scale 1, so 144 gives 1.5; without a screen the scale stays 1.
    dpi_scale_ = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;

    auto* shell = new QFrame(this);
    // The name limits the style rule to the shell itself; an unnamed rule would pass the border on
    // to the child widgets.
    shell->setObjectName("application_shell");
    shell->setStyleSheet("#application_shell { " + _background(colours.BACKGROUND) + " border: 1px solid " +
                         qstring(colours.BRONZE_DARK) + "; }");
    // The main window takes ownership of the new shell and disposes of the previous central
    // widget.
    setCentralWidget(shell);
    ui_.application_shell = shell;
    auto* column = new QVBoxLayout(shell);
    const int margin_x = tablet_mode_ ? 8 : 16, margin_y = tablet_mode_ ? 6 : 12;
    column->setContentsMargins(margin_x, margin_y, margin_x, margin_y);
    column->setSpacing(0);

    if (!tablet_mode_) {
        ui_.header_frame = new FasciaCanvas(shell, FasciaCanvas::Kind::strip);
        column->addWidget(ui_.header_frame);
        column->addSpacing(10);
    } else {
        column->addSpacing(4);
    }
    // Must come before `_build_deck`, which in tablet mode puts the deck into the side panel
    // created here.
    _build_main_area();
    column->addWidget(ui_.main_area, 1);
    _build_deck();
    // In tablet mode `_build_deck` has already added the deck to the side panel, so only the
    // desktop layout adds it here.
    if (!tablet_mode_) {
        column->addSpacing(10);
        column->addWidget(ui_.control_panel);
    }
    // A newly made fascia knows nothing of the current status, so the stored text is written into
    // it again. In tablet mode there is no header and the call does nothing.
    _update_header_status();
    _apply_panel_scale();
}

void RetroChessApp::_build_main_area() {
    const QuellonPalette& colours = kx::palette();
    auto* area = new QWidget(ui_.application_shell);
    ui_.main_area = area;
    area->setStyleSheet(_background(colours.BACKGROUND));
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* match_panel = new QFrame(area);
    match_panel->setFixedWidth(250);
    // A hidden widget takes no room in a box layout, so the board starts at the left edge until
    // this panel is shown.
    match_panel->hide();
    ui_.match_panel = match_panel;
    row->addWidget(match_panel);

    auto* board = new BoardCanvas(pieces_.get(), area);
    ui_.board_canvas = board;
    connect(board, &BoardCanvas::left_pressed, this, [this](std::optional<chess::Square> square, QPointF) {
        // A press outside the squares arrives without a square and is ignored.
        if (square) square_clicked(*square);
    });
    // The board is the only item in this row with a stretch, so it takes the width the other parts
    // leave over.
    row->addWidget(board, 1);

    row->addSpacing(4);
    auto* sash = new QWidget(area);
    sash->setFixedWidth(8);
    sash->setCursor(Qt::SizeHorCursor);
    // The sash is a plain widget with no dragging of its own; its mouse events reach this window's
    // event filter.
    sash->installEventFilter(this);
    ui_.panel_sash = sash;
    row->addWidget(sash);
    row->addSpacing(2);

    auto* panel = new QFrame(area);
    panel->setObjectName("info_panel");
    panel->setStyleSheet("#info_panel { " + _background(colours.BAY) + " }");
    ui_.info_panel = panel;
    _build_info_panel(panel);
    row->addWidget(panel);
}

// Stacks the side panel from top to bottom. The lower area has the stretch in the panel, and the
// move list row has it within the lower area, so spare height goes to the moves while the clock
// and the keys keep their size.
void RetroChessApp::_build_info_panel(QWidget* panel) {
    const QuellonPalette& colours = kx::palette();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, tablet_mode_ ? 2 : 10, 12, tablet_mode_ ? 2 : 10);
    column->setSpacing(0);

    if (tablet_mode_) {
        ui_.panel_fascia = new FasciaCanvas(panel, FasciaCanvas::Kind::panel);
        column->addWidget(ui_.panel_fascia);
        column->addSpacing(18);
    }

    auto* clock_panel = new QWidget(panel);
    ui_.clock_panel = clock_panel;
    auto* clock_layout = new QVBoxLayout(clock_panel);
    clock_layout->setContentsMargins(0, 0, 0, 0);
    ui_.clock_window_canvas = new ClockWindowCanvas(clock_panel);
    clock_layout->addWidget(ui_.clock_window_canvas);
    column->addWidget(clock_panel);
    column->addSpacing(tablet_mode_ ? 6 : 16);

    auto* lower = new QWidget(panel);
    ui_.lower_area = lower;
    lower->installEventFilter(this);
    auto* lower_column = new QVBoxLayout(lower);
    lower_column->setContentsMargins(0, 0, 0, 0);
    lower_column->setSpacing(0);

    // Engine output.
    lower_column->addWidget(_section_title("ENGINE OUTPUT", lower), 0, Qt::AlignLeft);
    lower_column->addSpacing(3 + 7);
    ui_.engine_output = new EngineOutputBox(lower);
    // The box starts from the stored settings, so a rebuilt console comes back with the same
    // theme, view, rotation and backlight.
    ui_.engine_output->set_theme(options_.scheme);
    ui_.engine_output->set_view(engine_output_view_);
    ui_.engine_output->set_rotating(engine_display_rotating_);
    ui_.engine_output->set_backlight(engine_lcd_backlight_);
    // The box receives a function instead of data, so each call collects the state of that moment.
    // It captures `this`, which holds because the box is a descendant of the window and goes with
    // it.
    ui_.engine_output->set_source([this] { return _engine_display_data(); });
    lower_column->addWidget(ui_.engine_output);

    PushButtonStyle display_style;
    display_style.background = colours.BAY;
    display_style.disabled_colour = colours.BEZEL;
    display_style.lit_colour = colours.MOVE_LED;
    display_style.caption_width = 6;
    const auto display_key = [&](const std::string& caption, bool led, std::function<void()> command) {
        PushButtonStyle style = display_style;
        style.led = led;
        // `command` is copied, not moved, because the test below still needs it: a moved-from
        // function may be empty, and a working key would then be disabled.
        auto* key = new PushButton(nullptr, caption, command, style);
        // The coach's keys come with the coach.
        if (!command) key->set_state("disabled");
        return key;
    };
    ui_.engine_output_view_button = display_key(engine_output_view_, true, [this] { cycle_engine_output_view(); });
    ui_.engine_rotate_button = display_key("ROTATE", true, [this] { toggle_engine_display_rotation(); });
    ui_.engine_backlight_button = display_key("LIGHT", true, [this] { toggle_engine_lcd_backlight(); });
    // Needs the three keys above to exist. It sets their first state, so ROTATE and LIGHT start
    // disabled unless the view is "DISPLAY".
    _update_display_keys();
    ui_.coach_button = display_key("COACH", true, {});
    ui_.yes_button = display_key("YES", false, {});
    ui_.no_button = display_key("NO", false, {});
    ui_.display_controls = _centred_row(lower,
                                        {ui_.engine_output_view_button, ui_.engine_rotate_button,
                                         ui_.engine_backlight_button, ui_.coach_button, ui_.yes_button, ui_.no_button},
                                        8);
    lower_column->addSpacing(tablet_mode_ ? 2 : 10);
    lower_column->addWidget(ui_.display_controls);
    lower_column->addSpacing(2);

    auto* output_sash = new QWidget(lower);
    output_sash->setFixedHeight(7);
    output_sash->setCursor(Qt::SizeVerCursor);
    output_sash->installEventFilter(this);
    ui_.output_sash = output_sash;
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
        // Without this, a click on the key could take the keyboard focus.
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoRaise(true);
        key->setCursor(Qt::PointingHandCursor);
        key->setFont(console_font("MicrogrammaDMedExt", 9));
        key->setStyleSheet("QToolButton { color: " + qstring(colours.MUTED) + "; " + _background(colours.BAY) +
                           " border: none; min-width: 2ex; } QToolButton:pressed { color: " + qstring(colours.IVORY) +
                           "; " + _background(colours.CONTROL_ACTIVE) + " }");
        // `step` is copied into the handler, which runs long after this method's locals are gone.
        connect(key, &QToolButton::clicked, this, [this, step] { _nudge_text_font(step); });
        header->addWidget(key);
        return key;
    };
    ui_.text_smaller = text_key(QString::fromUtf8("\u2212"), -1);
    ui_.text_larger = text_key("+", 1);
    lower_column->addLayout(header);
    lower_column->addSpacing(4 + 8);

    ui_.game_header_label = new QLabel(lower);
    ui_.game_header_label->setFont(console_font("Lucida Console", 8));
    ui_.game_header_label->setStyleSheet("color: " + qstring(colours.CYAN) + "; " + _background(colours.BAY));
    ui_.game_header_label->setWordWrap(true);
    // Together with the word wrap this breaks a long header into lines at 300 pixels instead of
    // letting it widen the panel.
    ui_.game_header_label->setMaximumWidth(300);
    // Label and gap start hidden; `_set_game_header` shows both once there is text.
    ui_.game_header_label->hide();
    lower_column->addWidget(ui_.game_header_label);
    ui_.game_header_gap = new QWidget(lower);
    ui_.game_header_gap->setFixedHeight(5);
    ui_.game_header_gap->hide();
    lower_column->addWidget(ui_.game_header_gap);

    auto* list_row = new QHBoxLayout;
    list_row->setSpacing(4);
    auto* sheet = new QFrame(lower);
    ui_.move_list_frame = sheet;
    sheet->setObjectName("move_sheet");
    sheet->setStyleSheet("#move_sheet { " + _background(shade(colours.BACKGROUND, 0.45)) + " }");
    auto* sheet_layout = new QVBoxLayout(sheet);
    // The one-pixel margin lets the frame's own colour show around the text box as a thin border.
    sheet_layout->setContentsMargins(1, 1, 1, 1);
    ui_.move_list = _text_box(sheet, colours.IVORY, mix(colours.BACKGROUND, colours.IVORY, SHEET_TINT), 10, 8);
    // Overrides the wrapping set by `_text_box`: a wrapped row would break the columns made by the
    // tab stops.
    ui_.move_list->setLineWrapMode(QTextEdit::NoWrap);
    sheet_layout->addWidget(ui_.move_list);
    list_row->addWidget(sheet, 1);
    ui_.move_list_scrollbar = new ConsoleScrollbar(lower, {}, &colours);
    connect_scrollbar(*ui_.move_list_scrollbar, *ui_.move_list);
    list_row->addWidget(ui_.move_list_scrollbar);
    lower_column->addLayout(list_row, 1);

    PushButtonStyle replay_style;
    replay_style.background = colours.BAY;
    replay_style.disabled_colour = colours.BEZEL;
    replay_style.led = false;
    std::vector<PushButton*> replay_keys;
    for (const char* caption : REPLAY_CAPTIONS) {
        auto* key = new PushButton(nullptr, caption, {}, replay_style);
        // Replaying a game comes with the game files feature.
        key->set_state("disabled");
        ui_.replay_keys[caption] = key;
        replay_keys.push_back(key);
    }
    lower_column->addSpacing(4);
    lower_column->addWidget(_centred_row(lower, replay_keys, 3));

    column->addWidget(lower, 1);
}

// Makes the keys in table order, then hands them with their gaps to the `ControlDeck`. In tablet
// mode it also places the deck in the side panel; otherwise `build_ui` does so.
void RetroChessApp::_build_deck() {
    std::vector<DeckKey> units;
    int previous_cluster = 0;
    for (const DeckKeyEntry& entry : DECK_KEYS) {
        const std::string caption = entry.caption;
        // This map decides which deck keys work: "FLIP" finds `flip_board`, while "OPEN" finds
        // nothing and gives a disabled key. The text must match the caption in `DECK_KEYS`
        // exactly.
        const std::map<std::string, std::function<void()>> commands{
            {"NEW GAME", [this] { open_new_game_dialog(); }},
            {"TAKEBACK", [this] { take_back(); }},
            {"MOVE NOW", [this] { force_move(); }},
            {"RESIGN", [this] { resign_game(); }},
            {"FLIP", [this] { flip_board(); }},
        };
        const auto command_found = commands.find(caption);
        const bool available = command_found != commands.end();
        std::function<void()> command = available ? command_found->second : std::function<void()>{};
        PushButton* key = _deck_key(caption, std::move(command), available);
        const bool last = caption == "OPTIONS";
        // A cluster's first key gets the wide gap on its left: SETUP follows SAVE within cluster 1
        // and gets 0, TAKEBACK opens cluster 2 and gets `CLUSTER_GAP`. As `previous_cluster`
        // starts at 0, NEW GAME gets it too. The last key has no gap on its right, which relies on
        // OPTIONS staying at the end of the table.
        units.push_back({key, entry.cluster != previous_cluster ? CLUSTER_GAP : 0, last ? 0 : KEY_RIGHT_GAP});
        previous_cluster = entry.cluster;
    }
    ui_.move_now_button = ui_.deck_keys["MOVE NOW"];
    ui_.analyze_button = ui_.deck_keys["ANALYZE"];
    ui_.play_from_here_button = ui_.deck_keys["CONTINUE"];
    // `refresh_board` changes this state later, when `board_status` asks for it.
    ui_.play_from_here_button->set_state("disabled");

    QWidget* parent = tablet_mode_ ? static_cast<QWidget*>(ui_.info_panel) : ui_.application_shell;
    ControlDeckSetup setup;
    setup.keypad = tablet_mode_;
    setup.deck_colour = tablet_mode_ ? kx::palette().BAY : kx::palette().DECK;
    setup.fascia_colour = kx::palette().PANEL;
    setup.caption_font = tablet_mode_ ? TABLET_CAPTION_FONT : CAPTION_FONT;
    setup.dpi_scale = dpi_scale_;
    setup.settings_path = _standard_engine_config_path();
    // `units` is moved into the deck and must not be used after this.
    ui_.control_panel = new ControlDeck(parent, setup, std::move(units));
    // A logo that fails to load is only logged; the deck is used all the same.
    if (!ui_.control_panel->logo_error().empty())
        diagnostic_log("brand logo not shown: " + ui_.control_panel->logo_error());
    if (tablet_mode_) {
        // The cast relies on `_build_info_panel` having given this panel a `QVBoxLayout`; another
        // layout type there would make it invalid.
        auto* column = static_cast<QVBoxLayout*>(ui_.info_panel->layout());
        column->addSpacing(8);
        column->addWidget(ui_.control_panel);
    }
    connect(ui_.control_panel, &ControlDeck::window_fit_wanted, this, [this] {
        // The zero timer puts the fitting off until control is back in the event loop, outside the
        // deck's signal. `window_fitted_` is tested when the signal arrives, not when the timer
        // fires, and with `this` as context the call is dropped if the window is gone by then.
        if (window_fitted_) QTimer::singleShot(0, this, [this] { _fit_window_to_panel(); });
    });
}

// The text is kept in `status_` even when no header exists, as in tablet mode, and
// `_engine_display_data` reads it from there. The engine output box is not rendered again here.
void RetroChessApp::set_status(std::string text) {
    status_ = std::move(text);
    _update_header_status();
}

void RetroChessApp::_update_header_status() {
    if (ui_.header_frame) ui_.header_frame->set_status(status_);
}

// Plain letters can serve as shortcuts because the text boxes never take the focus.
void RetroChessApp::bind_shortcuts() {
    const auto bind = [this](QKeySequence key, std::function<void()> action) {
        // Owned by the window and not by the shell, so the shortcuts outlive a rebuild. Bind them
        // once only: Qt treats two shortcuts on the same key as ambiguous and emits `activated`
        // for neither.
        auto* shortcut = new QShortcut(key, this);
        // Acts only while this window is the active one, so a letter typed into an open dialog
        // does not set off a command.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    bind(QKeySequence(Qt::Key_N), [this] { open_new_game_dialog(); });
    bind(QKeySequence(Qt::Key_T), [this] { take_back(); });
    // F forces the engine's move, as MOVE NOW does; flipping the board is on B.
    bind(QKeySequence(Qt::Key_F), [this] { force_move(); });
    bind(QKeySequence(Qt::Key_B), [this] { flip_board(); });
}

}  // namespace kx
