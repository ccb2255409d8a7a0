/*
 * Shows the bridge's diagnostic text in a read-only box, with keys below it that act on the
 * bridge. A timer and several of the keys lead to refresh(), which reads the text and the trace
 * state again and rebuilds the row of choices from what the bridge reports at that moment. A
 * choice key runs its command, informs the owner through status_changed_ and looks again after a
 * delay of its own. With a null bridge the dialog still opens, with a fixed text and no choices.
 */
#include "ui/electronic_board/board_diagnostics_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "core/base/text_helpers.h"
#include "core/electronic_board/board_bridge.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr int TEXT_COLUMNS = 88;
constexpr int TEXT_LINES = 26;
constexpr double TEXT_POINTS = 8.0;
constexpr int REFRESH_MS = 2000;
// Waits between a choice key's command and the extra refresh that follows it, one for each kind of
// command. The regular timer keeps running beside them.
constexpr int CHOSEN_REFRESH_MS = 800;
constexpr int CALIBRATE_REFRESH_MS = 1500;
constexpr int PROBE_REFRESH_MS = 3500;
// With six unrecognised ports the first four get a key and the last two are left out.
constexpr std::size_t MAX_ASK_KEYS = 4;
constexpr int KEY_WIDTH = 90;
constexpr const char* UNAVAILABLE_TEXT = "The electronic board support (ortle) is not available in this build.";

// The menu's entries and the orientation each sets.
constexpr std::array<std::pair<const char*, const char*>, 3> ORIENTATIONS{{
    {"AUTO", "auto"},
    {"WHITE SIDE", "normal"},
    {"BLACK SIDE", "rotated"},
}};

}  // namespace

BoardDiagnosticsDialog::BoardDiagnosticsDialog(QWidget* parent, BoardBridge* bridge,
                                               std::function<void()> status_changed)
    : ConsoleForm(parent, BOARD_DIAGNOSTICS_TITLE, BOARD_DIAGNOSTICS_TITLE),
      bridge_(bridge),
      status_changed_(std::move(status_changed)) {
    text_ = new QPlainTextEdit(panel());
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(console_font("Lucida Console", TEXT_POINTS));
    const QFontMetrics metrics(text_->font());
    // The size is counted in characters of the font in use, 88 advances of an M by 26 lines, so it
    // follows the font's metrics.
    text_->setFixedSize(metrics.horizontalAdvance(QLatin1Char('M')) * TEXT_COLUMNS + px(12),
                        metrics.lineSpacing() * TEXT_LINES + px(12));
    text_->setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; }")
                             .arg(qstring(colours().PANEL_DARK), qstring(colours().IVORY), qstring(colours().BEZEL)));
    // The box's own bar is switched off because the console's scrollbar beside it takes over the
    // scrolling.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* text_row = new QHBoxLayout;
    text_row->setSpacing(px(4));
    text_row->addWidget(text_);
    auto* bar = new ConsoleScrollbar(panel(), {}, &colours());
    connect_scrollbar(*bar, *text_);
    text_row->addWidget(bar);
    rows()->addLayout(text_row, 0, 0, 1, 2);

    // Stays empty until refresh() fills it, so it has to exist before the first call at the end of
    // the constructor.
    choices_ = new QHBoxLayout;
    choices_->setSpacing(px(8));
    rows()->addLayout(choices_, 1, 0, 1, 2);

    auto* keys = new QHBoxLayout;
    keys->setSpacing(px(8));
    keys->addWidget(make_key("REFRESH", [this] { refresh(); }, px(KEY_WIDTH)));
    keys->addWidget(text_label("BOARD TURNED:", colours().MUTED, 8.0));
    std::vector<std::string> entries;
    for (const auto& [entry, value] : ORIENTATIONS) entries.emplace_back(entry);
    orientation_ = new StyledOptionMenu(panel(), entries, entries.front(), &colours());
    connect(orientation_, &StyledOptionMenu::changed, this, [this](const QString& entry) {
        // The menu reports the caption, which is looked up here to find the value for the bridge:
        // "WHITE SIDE" sends "normal". A caption not in the table changes nothing.
        for (const auto& [caption, value] : ORIENTATIONS)
            if (entry == QLatin1String(caption) && bridge_) bridge_->set_orientation(value);
    });
    keys->addWidget(orientation_);
    trace_key_ = make_key("TRACE ON", [this] { _toggle_trace(); }, px(KEY_WIDTH));
    keys->addWidget(trace_key_);
    keys->addWidget(make_key("EXPORT", [this] { _export(); }, px(KEY_WIDTH)));
    keys->addStretch(1);
    rows()->addLayout(keys, 2, 0, 1, 2);
    // Decided once, when the dialog is built; refresh() does not touch these two again.
    for (QWidget* key : {static_cast<QWidget*>(orientation_), static_cast<QWidget*>(trace_key_)})
        key->setEnabled(bridge_ != nullptr && bridge_->available());

    add_key("CLOSE", [this] { finish(false); }, true);

    refresh_timer_.setInterval(REFRESH_MS);
    connect(&refresh_timer_, &QTimer::timeout, this, &BoardDiagnosticsDialog::refresh);
    refresh_timer_.start();
    // Fills the text and the choices before the dialog is presented, instead of leaving them empty
    // until the timer first fires.
    refresh();
    present();
}

void BoardDiagnosticsDialog::refresh() {
    if (!text_) return;
    const std::string text = bridge_ ? bridge_->diagnostics_text() : UNAVAILABLE_TEXT;
    // setPlainText() loses the scroll position and the selection, so unchanged text is left alone;
    // otherwise the reader would be thrown back at every tick.
    if (text_->toPlainText() != qstring(text)) text_->setPlainText(qstring(text));
    if (trace_key_) trace_key_->set_text(bridge_ && bridge_->tracing() ? "TRACE OFF" : "TRACE ON");
    _rebuild_choices();
}

std::vector<std::string> BoardDiagnosticsDialog::choice_captions() const { return choice_captions_; }

void BoardDiagnosticsDialog::_rebuild_choices() {
    while (QLayoutItem* item = choices_->takeAt(0)) {
        // takeAt() hands the item over, so it is deleted here. Its widget goes only once control
        // is back in the event loop, which keeps a key alive while it may still be handling a
        // press. The stretch at the end has no widget.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Cleared before the early return, so that the captions match the emptied row when the bridge
    // is unavailable.
    choice_captions_.clear();
    if (!bridge_ || !bridge_->available()) return;
    const auto note = [this](const std::string& text) { choices_->addWidget(text_label(text, colours().MUTED, 8.0)); };
    // A single board needs no choice, so these keys appear from two boards on.
    if (bridge_->choices().size() > 1) {
        note("SEVERAL BOARDS FOUND, CHOOSE:");
        for (const BoardChoice& board : bridge_->choices())
            _add_choice_key(ascii_upper(board.name), [this, key = board.key] { bridge_->choose(key); }, CHOSEN_REFRESH_MS);
    }
    if (bridge_->supports_calibration()) {
        note(std::string(bridge_->pieces_taught() ? "PIECES TAUGHT. TO TEACH AGAIN: " : "TEACH THE PIECES: ") +
             "START POSITION, SPARE QUEENS ON D3 AND D6, THEN");
        _add_choice_key("CALIBRATE", [this] { bridge_->calibrate(); }, CALIBRATE_REFRESH_MS);
    }
    // Ports are offered for asking only when the bridge lists no board at all.
    if (bridge_->choices().empty()) {
        // This list is gone when the function returns, so each key's command holds its own copy of
        // the port's key.
        const std::vector<BoardChoice> ports = bridge_->ports();
        if (!ports.empty()) {
            note("PORT NOT RECOGNISED. A DGT BOARD ANSWERS WHEN ASKED:");
            for (std::size_t i = 0; i < ports.size() && i < MAX_ASK_KEYS; ++i)
                _add_choice_key("ASK " + ascii_upper(ports[i].name), [this, key = ports[i].key] { bridge_->probe_port(key); },
                                PROBE_REFRESH_MS);
        }
    }
    choices_->addStretch(1);
}

void BoardDiagnosticsDialog::_add_choice_key(const std::string& caption, std::function<void()> command,
                                             int refresh_after_ms) {
    choice_captions_.push_back(caption);
    choices_->addWidget(make_key(
        caption,
        [this, command = std::move(command), refresh_after_ms] {
            // The owner is told right after the command, while the dialog's own look waits for the
            // given delay. That timer is bound to the dialog and is dropped if the dialog is
            // destroyed first.
            command();
            _told();
            QTimer::singleShot(refresh_after_ms, this, &BoardDiagnosticsDialog::refresh);
        },
        px(KEY_WIDTH)));
}

void BoardDiagnosticsDialog::_toggle_trace() {
    if (!bridge_) return;
    // The bridge's own state decides, not the caption. The result of starting is dropped because
    // refresh() asks tracing() again: if the trace did not start, the key still reads TRACE ON.
    if (bridge_->tracing())
        bridge_->stop_trace();
    else
        (void)bridge_->start_trace();
    _told();
    refresh();
}

void BoardDiagnosticsDialog::_export() {
    if (!bridge_) return;
    std::string files;
    // Each path goes on a line of its own below the heading; with no files the heading stands
    // alone.
    for (const auto& file : bridge_->export_diagnostics()) files += "\n" + file.string();
    show_info(BOARD_DIAGNOSTICS_TITLE, "Written for a bug report:" + files, this);
}

void BoardDiagnosticsDialog::_told() {
    // The callback may be empty, and calling an empty std::function throws.
    if (status_changed_) status_changed_();
}

}  // namespace kx
