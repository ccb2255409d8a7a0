#include "ui/match/match_setup_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "core/match/match_event.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/console_inputs.h"
#include "ui/engines/engines_view.h"
#include "ui/match/saved_engine_chooser.h"
#include "ui/stepper.h"

namespace kx {

namespace {

constexpr const char* BROWSE_TITLE = "SELECT UCI ENGINE";
constexpr const char* CLOCK_NOTE =
    "Unused time carries over. 0 further moves: the rest of the game in the extra time. Both engines' times are "
    "shown in the chess clock panel.";
constexpr const char* GAMES_NOTE =
    "A series: colours alternate each game; every game is saved as PGN and the result to results.txt in the matches "
    "folder.";
constexpr double NOTE_POINTS = 8.0;
constexpr int PLAYER_FIELD_CHARS = 40;
constexpr int PLAYER_KEY_WIDTH = 70;
constexpr int START_KEY_WIDTH = 16 * 9;

struct StepperField {
    double low, high, step;
    int decimals;
    int width;
    double initial;
};
// Depth, seconds per move, the clock (moves, minutes, extra moves, extra minutes), games.
constexpr std::array<StepperField, 7> STEPPER_FIELDS{{
    {1, 30, 1, 0, 4, 6},
    {0.1, 600, 1.0, 1, 6, 1.0},
    {0, 200, 1, 0, 4, 40},
    {0, 600, 0.5, 1, 6, 5.0},
    {0, 200, 1, 0, 4, 20},
    {0, 600, 0.5, 1, 6, 2.0},
    {1, MAX_MATCH_GAMES, 1, 0, 5, 1},
}};
enum Field : std::size_t { DEPTH, SECONDS, MOVES, MINUTES, EXTRA_MOVES, EXTRA_MINUTES, GAMES };

constexpr std::array<const char*, 3> MODE_CAPTIONS{"FIXED DEPTH", "TIME PER MOVE (SEC)", "GAME CLOCK"};

QWidget* _row_box(QWidget* parent, QHBoxLayout*& layout) {
    auto* box = new QWidget(parent);
    layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

}  // namespace

std::string player_text(const EngineSpec& spec) {
    if (!spec.name) return spec.path;
    return *spec.name + "  (" + std::filesystem::path(spec.path).filename().string() + ")";
}

EngineMatchDialog::EngineMatchDialog(QWidget* parent, MatchDialogSetup setup)
    : ConsoleForm(parent, MATCH_SETUP_TITLE, MATCH_SETUP_TITLE), setup_(std::move(setup)) {
    players_ = {setup_.white, setup_.black};
    _add_player_row(0, chess::WHITE);
    _add_player_row(1, chess::BLACK);

    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < MODE_CAPTIONS.size(); ++i) {
        mode_buttons_[i] = choice_button(MODE_CAPTIONS[i]);
        group->addButton(mode_buttons_[i]);
    }
    mode_buttons_[0]->setChecked(true);

    QHBoxLayout* line = nullptr;
    QWidget* box = _row_box(panel(), line);
    line->addWidget(mode_buttons_[0]);
    line->addWidget(_add_stepper(box, DEPTH));
    line->addSpacing(px(16));
    line->addWidget(mode_buttons_[1]);
    line->addWidget(_add_stepper(box, SECONDS));
    line->addStretch();
    rows()->addWidget(box, 2, 0, 1, 3);

    box = _row_box(panel(), line);
    line->addWidget(mode_buttons_[2]);
    const std::array<std::pair<Field, const char*>, 4> clock_fields{
        {{MOVES, "MOVES IN"}, {MINUTES, "MIN, THEN"}, {EXTRA_MOVES, "MOVES IN"}, {EXTRA_MINUTES, "MIN"}}};
    for (const auto& [field, words] : clock_fields) {
        line->addWidget(_add_stepper(box, field));
        line->addWidget(console_label(box, words, colours().IVORY, 9.0));
    }
    line->addStretch();
    rows()->addWidget(box, 3, 0, 1, 3);
    auto* clock_note = text_label(CLOCK_NOTE, colours().MUTED, NOTE_POINTS);
    clock_note->setWordWrap(true);
    rows()->addWidget(clock_note, 4, 0, 1, 3);

    add_row_title(5, "GAMES");
    rows()->addWidget(_add_stepper(panel(), GAMES), 5, 1, Qt::AlignLeft);
    auto* games_note = text_label(GAMES_NOTE, colours().MUTED, NOTE_POINTS);
    games_note->setWordWrap(true);
    rows()->addWidget(games_note, 6, 0, 1, 3);

    // Tab goes from value to value, past the minus and plus keys; the depth has the keyboard first.
    for (std::size_t i = 1; i < steppers_.size(); ++i) setTabOrder(steppers_[i - 1]->field(), steppers_[i]->field());
    steppers_[DEPTH]->field()->setFocus();

    KeyCap* start_key = add_key(START_MATCH_KEY, [this] { start(); }, true);
    start_key->setMinimumWidth(px(START_KEY_WIDTH));
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void EngineMatchDialog::_add_player_row(int row, chess::Color side) {
    QLabel* title = text_label(side_name(side), colours().CYAN, 9.0, true);
    title->setMinimumWidth(px(7 * 9));
    rows()->addWidget(title, row, 0);
    QLineEdit* field = console_text_field(panel(), colours(), PLAYER_FIELD_CHARS);
    field->setReadOnly(true);
    player_fields_[side] = field;
    rows()->addWidget(field, row, 1);
    set_player(side, players_[side]);

    QHBoxLayout* line = nullptr;
    QWidget* keys = _row_box(panel(), line);
    for (const auto& [caption, file] : setup_.delivered)
        line->addWidget(make_key(caption, [this, side, file] { set_player(side, spec_from(file)); }, PLAYER_KEY_WIDTH));
    line->addWidget(make_key(
        "BROWSE",
        [this, side] {
            if (!setup_.choose_file) return;
            if (const auto file = setup_.choose_file({BROWSE_TITLE, engine_file_filters(), false, {}}))
                set_player(side, spec_from(*file));
        },
        PLAYER_KEY_WIDTH));
    if (!setup_.saved.empty())
        line->addWidget(make_key("SAVED", [this, side] { choose_saved(side); }, PLAYER_KEY_WIDTH));
    rows()->addWidget(keys, row, 2);
}

Stepper* EngineMatchDialog::_add_stepper(QWidget* parent, std::size_t index) {
    const StepperField& spec = STEPPER_FIELDS[index];
    auto* stepper = new Stepper(parent, spec.low, spec.high, spec.step, spec.decimals, spec.width, &colours());
    stepper->set_text(QString::fromStdString(stepper_text(spec.initial, spec.decimals)));
    steppers_[index] = stepper;
    // Changing a value chooses the condition it belongs to.
    QRadioButton* mode = index == DEPTH     ? mode_buttons_[0]
                         : index == SECONDS ? mode_buttons_[1]
                         : index == GAMES   ? nullptr
                                            : mode_buttons_[2];
    if (mode) connect(stepper, &Stepper::changed, mode, [mode] { mode->setChecked(true); });
    return stepper;
}

void EngineMatchDialog::set_player(chess::Color side, EngineSpec spec) {
    players_[side] = std::move(spec);
    QLineEdit* field = player_fields_[side];
    field->setText(QString::fromStdString(player_text(players_[side])));
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

void EngineMatchDialog::choose_saved(chess::Color side) {
    if (auto spec = ask_saved_engine(this, side_name(side), setup_.saved)) set_player(side, std::move(*spec));
}

MatchMode EngineMatchDialog::_mode() const {
    if (mode_buttons_[1]->isChecked()) return MatchMode::time_per_move;
    if (mode_buttons_[2]->isChecked()) return MatchMode::game_clock;
    return MatchMode::fixed_depth;
}

void EngineMatchDialog::start() {
    if (is_finished()) return;
    for (const EngineSpec& player : players_) {
        std::error_code error;
        if (player.path.empty() || !std::filesystem::is_regular_file(player.path, error)) {
            (void)show_error(MATCH_ERROR_TITLE, MATCH_FILES_ERROR, this);
            return;
        }
    }
    std::array<std::string, 7> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = steppers_[i]->text().toStdString();
    const auto setup = match_setup_from({_mode(), texts[DEPTH], texts[SECONDS], texts[MOVES], texts[MINUTES],
                                         texts[EXTRA_MOVES], texts[EXTRA_MINUTES], texts[GAMES]});
    if (!setup) {
        (void)show_error(MATCH_ERROR_TITLE, MATCH_FIELDS_ERROR, this);
        return;
    }
    request_ = MatchRequest{players_[chess::WHITE], players_[chess::BLACK], *setup};
    finish(true);
}

std::optional<MatchRequest> ask_engine_match(QWidget* parent, MatchDialogSetup setup) {
    return run_form<EngineMatchDialog>([](const EngineMatchDialog& dialog) { return dialog.request(); }, parent,
                                       std::move(setup));
}

}  // namespace kx
