#include "ui/engines/engines_view.h"

#include <QWidget>

#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/engine/chess_computers.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/opening_book_check.h"
#include "core/engine/standard_engine.h"
#include "core/engine/treva_book.h"
#include "core/game/game_session.h"
#include "core/machine/machine_levels.h"
#include "platform/on_screen_keyboard.h"
#include "ui/console_dialog.h"
#include "ui/engines/saved_engines_dialog.h"
#include "ui/engines/select_engine_dialog.h"
#include "ui/engines/starting_engine_window.h"
#include "ui/engines/engine_settings_dialog.h"
#include "ui/engines/uci_options_dialog.h"
#include "ui/text_prompt_dialog.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr const char* BROWSE_TITLE = "SELECT UCI ENGINE";
constexpr const char* SAVED_ENGINE_FILE_TITLE = "ENGINE FILE FOR A SAVED ENGINE";
constexpr const char* BOOK_TITLE = "SELECT OPENING BOOK";
constexpr const char* SAVE_AS_TITLE = "SAVE AS ENGINE";
constexpr const char* SAVE_AS_PROMPT = "A name for this engine with these options, e.g. 'MM5 [level3]':";
constexpr const char* NO_OPTIONS_TEXT = "This engine advertises no options.";
constexpr const char* THINKING_OPTIONS_TEXT = "The engine is thinking. Set options between moves.";
constexpr const char* NO_ENGINE_TEXT = "No engine is running.";
constexpr const char* SETTINGS_NOT_WRITTEN = "The settings file could not be written.";
constexpr const char* KEYBOARD_OPENED = "ON-SCREEN KEYBOARD OPENED\nCLOSE IT WITH ITS OWN KEY";
constexpr const char* NO_KEYBOARD = "NO ON-SCREEN KEYBOARD\nON THIS WINDOWS";

std::string _book_filters() {
    return "Opening books (*.bin *.txt *.book);;Binary books (*.bin);;Text books (*.txt);;" + all_files_filter();
}

}  // namespace

std::string engine_file_filters() {
    return "Engines (*.exe *.bat *.cmd);;Engine executables (*.exe);;" + all_files_filter();
}

EnginesView::EnginesView(QWidget* window, GameSession& session, std::optional<fs::path> settings_path,
                         DeliveredEngines delivered, Hooks hooks)
    : window_(window),
      session_(session),
      settings_path_(std::move(settings_path)),
      delivered_(std::move(delivered)),
      hooks_(std::move(hooks)),
      choose_file_([window](const FileQuestion& question) { return ask_file(window, question); }) {
    connect(&start_poll_, &QTimer::timeout, this, [this] { _poll_start(); });
    connect(&standard_poll_, &QTimer::timeout, this, [this] { _poll_standard_start(); });
}

void EnginesView::start_standard_engine(Json settings, std::function<void(const std::string&)> ready) {
    if (standard_ready_ || closing_) return;
    standard_ready_ = std::move(ready);
    standard_starter_.start(std::move(settings), delivered_);
    standard_poll_.start(START_POLL_MS);
}

void EnginesView::show_standard_start_notice() {
    if (!standard_ready_ || standard_notice_) return;
    const SessionEngine& chosen = session_.engine();
    const bool emulated = EngineAdapter::handshake_timeout_for(chosen.path, chosen.own_pace()) > HANDSHAKE_TIMEOUT_S;
    standard_notice_ = new StartingEngineWindow(window_, chosen.label(), emulated);
}

void EnginesView::_poll_standard_start() {
    if (closing_) return;
    auto outcome = standard_starter_.take_outcome();
    if (!outcome) return;
    standard_poll_.stop();
    if (standard_notice_) delete standard_notice_.data();
    session_.install_engine(std::move(outcome->engine));
    const auto ready = std::exchange(standard_ready_, nullptr);
    ready(outcome->warning);
}

EnginesView::~EnginesView() { shut_down(); }

bool EnginesView::starting() const { return starter_.busy() || pending_.has_value(); }

StartingEngineWindow* EnginesView::starting_window() const { return notice_.data(); }

void EnginesView::_status(const std::string& text) {
    if (hooks_.set_status) hooks_.set_status(text);
}

std::optional<fs::path> EnginesView::_choose_engine_file(const std::string& title) {
    return choose_file_({title, engine_file_filters(), false, {}});
}

// ---- ENGINE ----

void EnginesView::select_engine() {
    if (starting()) return;
    const Json settings = read_engine_config(settings_path_);
    SelectEngineSetup setup;
    setup.standard_caption = standard_engine_caption(settings);
    setup.delivered = {{"QUELLON", delivered_.quellon},
                       {"TREVA96", delivered_.treva96},
                       {"VANTROSK", delivered_.vantrosk},
                       {"OSTLINDER", delivered_.ostlinder}};
    setup.saved_engines = static_cast<int>(entries(settings).size());
    setup.computers_available = static_cast<bool>(hooks_.open_computers);
    if (edition_emulator_folder())
        setup.emulator = EmulatorInstallation::delivered;
    else if (stored_cb_emu(settings))
        setup.emulator = EmulatorInstallation::users_own;
    const auto choice = ask_select_engine(window_, setup);
    if (!choice) return;
    using Kind = SelectEngineChoice::Kind;
    switch (choice->kind) {
        case Kind::engine_file:
            activate_engine(choice->path, choice->remember);
            return;
        case Kind::browse:
            if (const auto file = _choose_engine_file(BROWSE_TITLE)) activate_engine(*file, choice->remember);
            return;
        case Kind::curated_computers:
        case Kind::all_computers:
            if (hooks_.open_computers) hooks_.open_computers(choice->kind == Kind::curated_computers, choice->remember);
            return;
        case Kind::saved_engines:
            open_engine_library();
            return;
        case Kind::reset_standard:
            update_engine_config(settings_path_, [](Json& changed) { (void)forget_standard_engine(changed); });
            activate_engine(delivered_.treva96);
            return;
    }
}

void EnginesView::open_engine_library() {
    SavedEnginesHooks hooks;
    hooks.choose_file = [this] { return _choose_engine_file(SAVED_ENGINE_FILE_TITLE); };
    hooks.check_engine = [](const fs::path& file) {
        return EngineAdapter::validate_uci_engine(file, EngineAdapter::handshake_timeout_for(file)).message;
    };
    hooks.renamed = [this](const std::string& old_name, const EngineSpec& renamed) {
        const auto& in_use = session_.engine().entry;
        if (!in_use || ascii_lower(*in_use->name) != ascii_lower(old_name)) return;
        EngineSpec entry = *in_use;
        entry.name = renamed.name;
        session_.set_engine_entry(std::move(entry));
        if (hooks_.session_changed) hooks_.session_changed();
    };
    if (const auto& in_use = session_.engine().entry) hooks.in_use = in_use->name;
    if (const auto chosen = ask_saved_engines(window_, settings_path_, std::move(hooks)))
        activate_engine(chosen->path, false, chosen);
}

// ---- Starting an engine ----

void EnginesView::activate_engine(const fs::path& path, bool remember, const std::optional<EngineSpec>& entry) {
    if (starting() || closing_) return;
    EngineStartRequest request;
    request.path = path;
    request.entry = entry;
    request.handshake_timeout = EngineAdapter::handshake_timeout_for(path, entry && entry->own_pace);
    // The worker never reads the settings file: what it sends is read here.
    if (!entry) request.remembered_options = saved_uci_options(read_engine_config(settings_path_), path);
    _start(std::move(request), remember);
}

void EnginesView::_start(EngineStartRequest request, bool remember) {
    const bool emulated = request.handshake_timeout > HANDSHAKE_TIMEOUT_S;
    notice_ = new StartingEngineWindow(window_, request.label(), emulated);
    pending_ = PendingStart{request, remember};
    starter_.start(std::move(request));
    start_poll_.start(START_POLL_MS);
}

void EnginesView::_close_notice() {
    if (notice_) delete notice_.data();
}

void EnginesView::_poll_start() {
    if (closing_) return;
    auto outcome = starter_.take_outcome();
    if (!outcome) return;
    start_poll_.stop();
    _close_notice();
    const PendingStart start = *std::exchange(pending_, std::nullopt);
    if (outcome->adapter) {
        _install(std::move(outcome->adapter), start);
        return;
    }
    if (outcome->failed_handshake() && _offer_treva_book(start.request.path, outcome->error)) {
        _start(start.request, start.remember);
        return;
    }
    (void)show_error(outcome->error_title, outcome->error_text, window_);
}

void EnginesView::_install(std::shared_ptr<EngineAdapter> adapter, const PendingStart& start) {
    session_.install_engine(make_session_engine(std::move(adapter), start.request.path, start.request.entry, delivered_));
    if (start.remember) _remember_standard(start.request.path, start.request.entry);
    if (hooks_.session_changed) hooks_.session_changed();
}

void EnginesView::_remember_standard(const fs::path& path, const std::optional<EngineSpec>& entry) {
    update_engine_config(settings_path_, [&](Json& settings) { remember_standard_engine(settings, path, entry); });
}

bool EnginesView::_offer_treva_book(const fs::path& path, const std::string& error) {
    const auto folder = treva_book_destination(path, delivered_.treva96);
    if (!folder) return false;
    const std::string question = path.filename().string() + " did not start:\n" + error +
                                 "\n\nTreva engines need their opening book " + TREVA_BOOK_FILE +
                                 " in the same folder as the engine. Copy KELMORATHIX's bundled book to\n" +
                                 folder->string() + "\nand try again?";
    if (!ask_yes_no("TREVA NEEDS ITS OPENING BOOK", question, window_)) return false;
    if (const std::string failure = copy_treva_book(delivered_.treva96, *folder); !failure.empty()) {
        (void)show_error("OPENING BOOK", "The book could not be copied:\n" + failure, window_);
        return false;
    }
    diagnostic_log(std::string("copied ") + TREVA_BOOK_FILE + " beside " + path.string());
    return true;
}

void EnginesView::shut_down() {
    closing_ = true;
    start_poll_.stop();
    standard_poll_.stop();
    _close_notice();
    if (standard_notice_) delete standard_notice_.data();
    starter_.shut_down();
    standard_starter_.shut_down();
}

// ---- ENGINE SETTINGS and UCI OPTIONS ----

void EnginesView::open_engine_settings() {
    if (starting()) return;
    const SessionEngine& engine = session_.engine();
    EngineSettingsSetup setup;
    setup.engine_label = engine.label();
    setup.quellon = engine.is_quellon;
    setup.own_pace = engine.own_pace();
    setup.control = session_.engine_control();
    setup.time_control = session_.clock().label();
    if (engine.adapter) setup.option_count = static_cast<int>(option_rows(engine.adapter->uci_options(), {}).size());
    const auto choice = ask_engine_settings(window_, setup);
    if (!choice) return;
    if (choice->kind == EngineSettingsChoice::Kind::uci_options) {
        open_uci_options();
        return;
    }
    session_.apply_engine_control(choice->control);
    if (hooks_.session_changed) hooks_.session_changed();
}

// Options wait for the search's lock: sent mid-search they would hold the console until the move.
bool EnginesView::_engine_thinking() {
    if (!session_.engine_search_active()) return false;
    (void)show_info(UCI_OPTIONS_TITLE, THINKING_OPTIONS_TEXT, window_);
    return true;
}

void EnginesView::open_uci_options() {
    if (starting()) return;
    UciOptionsSnapshot shown{session_.engine().adapter, {}, {}, {}};
    if (!shown.adapter) {
        (void)show_info(UCI_OPTIONS_TITLE, NO_ENGINE_TEXT, window_);
        return;
    }
    shown.options = shown.adapter->uci_options();
    shown.applied = shown.adapter->applied_options();
    shown.rows = option_rows(shown.options, shown.applied);
    if (shown.rows.empty()) {
        (void)show_info(UCI_OPTIONS_TITLE, NO_OPTIONS_TEXT, window_);
        return;
    }
    if (_engine_thinking()) return;
    UciOptionsSetup setup;
    setup.engine_label = session_.engine_label();
    setup.file_name = shown.adapter->exe_path().filename().string();
    setup.rows = shown.rows;
    setup.options = shown.options;
    setup.press_button = [this](const std::string& name) { _press_uci_button(name); };
    setup.save_as = [this, &shown](const std::vector<OptionValue>& values) { return _save_as_engine(shown, values); };
    if (osk_available()) setup.open_keyboard = [this] { _status(show_osk() ? KEYBOARD_OPENED : NO_KEYBOARD); };
    setup.level_forms = level_presets(shown.adapter->exe_path(), session_.engine().own_pace(),
                                      known_emulator_folder(read_engine_config(settings_path_)));
    const auto values = ask_uci_options(window_, std::move(setup));
    if (values) _apply_uci_options(shown, *values);
}

std::optional<EngineAdapter::Result> EnginesView::_send_option(const std::shared_ptr<EngineAdapter>& adapter,
                                                             const std::string& name,
                                                             const std::optional<OptionValue>& value) {
    if (session_.engine().adapter != adapter || _engine_thinking()) return std::nullopt;
    try {
        return adapter->set_option(name, value);
    } catch (const std::exception& error) {
        return EngineAdapter::Result{false, error.what()};
    }
}

void EnginesView::_press_uci_button(const std::string& name) {
    const auto result = _send_option(session_.engine().adapter, name, std::nullopt);
    if (!result) return;
    _status(result->success ? "UCI: " + ascii_upper(name) + " SENT" : "UCI: " + result->message);
}

void EnginesView::_apply_uci_options(const UciOptionsSnapshot& shown, const std::vector<OptionValue>& values) {
    int sent = 0;
    std::string refusals;
    for (const OptionChange& change : changed_values(shown.rows, values, shown.options, shown.applied)) {
        const auto result = _send_option(shown.adapter, change.name, change.value);
        if (!result) return;  // the engine went or began to think: nothing more is sent or kept
        if (result->success) {
            ++sent;
        } else {
            refusals += (refusals.empty() ? "" : "\n") + change.name + ": " + result->message;
        }
    }
    _remember_uci_options(shown, option_values_json(shown.rows, values));
    if (!refusals.empty()) (void)show_error(UCI_OPTIONS_TITLE, refusals, window_);
    _status(sent ? "UCI OPTIONS: " + std::to_string(sent) + " CHANGED" : std::string("UCI OPTIONS: NO CHANGE"));
}

void EnginesView::_remember_uci_options(const UciOptionsSnapshot& shown, const Json& values) {
    const SessionEngine& engine = session_.engine();
    if (!engine.entry || !engine.entry->name) {
        const fs::path file = engine.path;
        update_engine_config(settings_path_, [&](Json& settings) {
            remember_uci_options(settings, file, merged_option_values(saved_uci_options(settings, file), values, shown.options));
        });
        return;
    }
    EngineSpec in_use = *engine.entry;
    in_use.options = merged_option_values(in_use.options, values, shown.options);
    update_engine_config(settings_path_, [&](Json& settings) {
        const auto saved = find(settings, *in_use.name);
        if (!saved) return;  // removed meanwhile: the engine in use keeps the values alone
        if (const auto updated = update_options(settings, *in_use.name,
                                                merged_option_values(saved->options, values, shown.options)))
            in_use.options = updated->options;
    });
    session_.set_engine_entry(std::move(in_use));
}

bool EnginesView::_save_as_engine(const UciOptionsSnapshot& shown, const std::vector<OptionValue>& values) {
    const SessionEngine& engine = session_.engine();
    const std::string suggestion = unique_name(read_engine_config(settings_path_), engine.label() + " [options]");
    const auto name = ask_text(window_, SAVE_AS_TITLE, SAVE_AS_PROMPT, suggestion);
    if (!name) return false;
    std::optional<EngineSpec> added;
    std::string refusal = SETTINGS_NOT_WRITTEN;
    const bool written = update_engine_config(settings_path_, [&](Json& settings) {
        try {
            added = add(settings, *name, engine.path.string(), option_values_json(shown.rows, values), engine.own_pace());
        } catch (const std::invalid_argument& error) {
            refusal = error.what();
        }
    });
    if (!added || !written) {
        (void)show_error(SAVE_AS_TITLE, refusal, window_);
        return false;
    }
    for (const OptionChange& change : changed_values(shown.rows, values, shown.options, shown.applied))
        if (!_send_option(shown.adapter, change.name, change.value)) break;
    session_.set_engine_entry(*added);
    if (hooks_.session_changed) hooks_.session_changed();
    _status("ENGINE SAVED: " + ascii_upper(*added->name));
    return true;
}

// ---- BOOK ----

void EnginesView::select_opening_book() {
    const auto adapter = session_.engine().adapter;
    if (!adapter) {
        (void)show_info("OPENING BOOK", NO_ENGINE_TEXT, window_);
        return;
    }
    // The book waits for the search's lock: asked mid-search it would hold the console until the move.
    if (session_.engine_search_active()) {
        (void)show_info("OPENING BOOK", "The engine is thinking. Set the book between moves.", window_);
        return;
    }
    const auto file = choose_file_({BOOK_TITLE, _book_filters(), false, {}});
    if (!file) return;
    // Engines pass over a file they cannot read without a word; the user learns it here.
    if (const std::string problem = opening_book_problem(*file); !problem.empty()) {
        (void)show_error("BOOK ERROR", "The file is not an opening book the engine can use.\n\n" + problem, window_);
        return;
    }
    EngineAdapter::Result result;
    try {
        result = adapter->configure_opening_book(file->string());
    } catch (const std::exception& error) {
        (void)show_error("BOOK ERROR", std::string("The engine rejected the opening book.\n\n") + error.what(), window_);
        return;
    }
    if (!result.success) {
        (void)show_info("OPENING BOOK", result.message, window_);
        return;
    }
    _status("BOOK: " + ascii_upper(file->filename().string()));
}

}  // namespace kx
