/*
 * Lets the user pick one game from a PGN index that may still be growing. The constructor builds
 * the filter, table, progress bar and keys and then starts a timer; each tick takes newly indexed
 * games into the model, updates the progress and the count, and decides whether the form ends by
 * itself, stays hidden or appears. Typing in the filter runs the same tick at once. A choice is
 * stored in chosen_ before finish(), because ask_game_from_list reads it from there.
 */
#include "ui/games/game_list_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <array>

#include "core/base/text_helpers.h"
#include "core/game/pgn_index.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_inputs.h"
#include "ui/console_scrollbar.h"
#include "ui/games/game_list_model.h"

namespace kx {

namespace {

// Also the amount waited_ms_ grows by per tick. The constructor runs the first tick itself, so the
// limit of 150 is reached on the fifth tick, about 120 ms after the timer starts.
constexpr int TICK_MS = 30;
// A file still being read after this long shows the form with what it has so far.
constexpr int SHOW_AFTER_MS = 150;
constexpr double LIST_POINTS = 9.0;
constexpr int LIST_LINES = 16;
constexpr int FILTER_CHARS = 24;
// Column widths in characters: number, White, Black, Result, Date; Event takes the rest.
constexpr std::array<int, GameListModel::COLUMN_COUNT - 1> COLUMN_CHARS = {8, 24, 24, 8, 11};
constexpr int EVENT_CHARS = 28;
constexpr int PROGRESS_STEPS = 1000;
constexpr int PROGRESS_HEIGHT = 8;

}  // namespace

GameListDialog::GameListDialog(QWidget* parent, const std::filesystem::path& file,
                               std::shared_ptr<const PgnIndex> index)
    : ConsoleForm(parent, GAME_LIST_TITLE, "GAMES IN " + ascii_upper(file.filename().string())),
      index_(std::move(index)) {
    const QuellonPalette& p = colours();
    add_row_title(0, "PLAYER");
    filter_ = console_text_field(panel(), p, FILTER_CHARS);
    filter_->setObjectName("player_filter");
    rows()->addWidget(filter_, 0, 1, Qt::AlignLeft);

    model_ = new GameListModel(index_, this);
    auto* holder = new QFrame(panel());
    auto* holder_layout = new QHBoxLayout(holder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    holder_layout->setSpacing(px(LIST_BAR_GAP));
    table_ = new QTableView(holder);
    table_->setObjectName("game_list");
    table_->setModel(model_);
    table_->setFont(console_font("Lucida Console", LIST_POINTS));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    // The arguments are numbered by position and %1 and %4 serve several rules, so a colour added
    // in the middle shifts those after it.
    table_->setStyleSheet(QString("QTableView { background: %1; color: %2; border: 1px inset %3; }"
                                  "QTableView::item:selected { background: %4; color: %1; }"
                                  "QHeaderView::section { background: %5; color: %4; border: none; padding: 2px; }")
                              .arg(qstring(p.BEZEL), qstring(p.IVORY), qstring(shade(p.BEZEL, 0.6)), qstring(p.AMBER),
                                   qstring(p.PANEL_DARK)));
    // Fixed row heights keep a million rows as cheap as ten: no row is measured.
    const QFontMetrics metrics(table_->font());
    QHeaderView* rows_header = table_->verticalHeader();
    rows_header->hide();
    rows_header->setSectionResizeMode(QHeaderView::Fixed);
    rows_header->setDefaultSectionSize(metrics.lineSpacing() + px(4));
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setStretchLastSection(true);
    columns->setHighlightSections(false);
    // Starts with the share of Event, whose column gets no width of its own but stretches over
    // what the others leave. The loop adds 8 + 24 + 24 + 8 + 11 = 75 characters to these 28, so
    // the table is 103 digit widths wide.
    int width = metrics.horizontalAdvance('0') * EVENT_CHARS;
    for (std::size_t column = 0; column < COLUMN_CHARS.size(); ++column) {
        const int column_width = metrics.horizontalAdvance('0') * COLUMN_CHARS[column];
        table_->setColumnWidth(static_cast<int>(column), column_width);
        width += column_width;
    }
    // Room for 16 rows and the heading; the 2 pixels in each direction are the 1px border of the
    // style sheet on both sides.
    table_->setFixedSize(width + 2, rows_header->defaultSectionSize() * LIST_LINES + columns->sizeHint().height() + 2);
    auto* bar = new ConsoleScrollbar(holder, {}, &p, LIST_BAR_WIDTH);
    connect_scrollbar(*bar, *table_);
    holder_layout->addWidget(table_);
    holder_layout->addWidget(bar);
    rows()->addWidget(holder, 1, 0, 1, 2);
    rows()->setColumnStretch(1, 1);  // the field stays beside its title, the list takes the width

    progress_ = new QProgressBar(panel());
    progress_->setObjectName("reading_progress");
    progress_->setRange(0, PROGRESS_STEPS);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(px(PROGRESS_HEIGHT));
    progress_->setStyleSheet(QString("QProgressBar { background: %1; border: 1px inset %2; }"
                                     "QProgressBar::chunk { background: %3; }")
                                 .arg(qstring(p.BEZEL), qstring(shade(p.BEZEL, 0.6)), qstring(p.AMBER)));
    notes()->addWidget(progress_);
    count_ = text_label("", p.MUTED, LIST_POINTS - 1);
    count_->setObjectName("game_count");
    notes()->addWidget(count_);

    // A changed filter resets the model, which drops the table's current row. The tick selects the
    // first match again and corrects the count without waiting for the timer.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->set_player_filter(text);
        _tick();
    });
    connect(table_, &QTableView::doubleClicked, this, [this] { _open_selected(); });
    add_key(
        OPEN_GAME_KEY, [this] { _open_selected(); }, true);
    add_key("CANCEL", [this] { finish(false); });

    connect(&ticker_, &QTimer::timeout, this, [this] { _tick(); });
    // The direct tick can already finish the form when the index is complete with fewer than two
    // games. The timer is running by then, and its next tick sees is_finished() and stops it.
    ticker_.start(TICK_MS);
    _tick();
}

void GameListDialog::_tick() {
    if (is_finished()) {
        ticker_.stop();
        return;
    }
    // Taken before the rows, so that the rows hold at least these games.
    const bool read = index_->finished();
    const std::size_t games = index_->size();
    model_->refresh();
    // Judged by the indexed games, not by the rows, so a filter that matches nothing does not
    // close the form. While reading goes on, a single game decides nothing, as a second may
    // follow.
    if (read && games < 2) {
        // One game needs no list; none is for OPEN to explain.
        if (games == 1) chosen_ = 0;
        // One game is accepted with chosen_ at 0; an empty file is rejected with chosen_ unset,
        // just like a cancel, so a caller must ask the index which of the two it was.
        finish(games == 1);
        return;
    }
    // Only when no row is current, so rows added later do not move the user's selection.
    if (!table_->currentIndex().isValid() && model_->rowCount() > 0) table_->selectRow(0);
    progress_->setValue(static_cast<int>(index_->progress() * PROGRESS_STEPS));
    progress_->setVisible(!read);
    _show_count();
    waited_ms_ += TICK_MS;
    // The visibility test makes this happen once. Without it each tick would take the focus back
    // from the player field while the user types.
    if (!isVisible() && (games >= 2 || waited_ms_ >= SHOW_AFTER_MS)) {
        present();
        table_->setFocus();
    }
}

// With 37 matches among 1200 games in a fully read file this gives "37 OF 1200 GAMES", followed by
// " ..." until the filter has looked at all of them.
void GameListDialog::_show_count() {
    const QString games = QString::number(index_->size());
    QString text = index_->finished() ? games + " GAMES" : "READING THE FILE: " + games + " GAMES";
    if (!filter_->text().trimmed().isEmpty())
        text = QString::number(model_->rowCount()) + " OF " + text + (model_->filter_caught_up() ? "" : " ...");
    count_->setText(text);
}

void GameListDialog::_open_selected() {
    // An empty table has no current row, so the key then does nothing and the form stays open. The
    // row goes through the model because under a filter row 0 may be any game of the file.
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    chosen_ = model_->game_at(current.row());
    finish(true);
}

std::optional<std::size_t> ask_game_from_list(QWidget* parent, const std::filesystem::path& file,
                                              std::shared_ptr<const PgnIndex> index) {
    return run_form<GameListDialog>([](const GameListDialog& form) { return form.chosen(); }, parent, file,
                                    std::move(index));
}

}  // namespace kx
