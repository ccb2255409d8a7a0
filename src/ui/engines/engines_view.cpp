#include "ui/engines/engines_view.h"

#include <QFileDialog>
#include <QWidget>

#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/opening_book_check.h"
#include "core/engine/standard_engine.h"
#include "core/engine/treva_book.h"
#include "core/game/game_session.h"
#include "platform/file_names.h"
#include "render/qt_text.h"
#include "ui/console_dialog.h"
#include "ui/engines/saved_engines_dialog.h"
#include "ui/engines/select_engine_dialog.h"
#include "ui/engines/starting_engine_window.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr const char* BROWSE_TITLE = "SELECT UCI ENGINE";
constexpr const char* SAVED_ENGINE_FILE_TITLE = "ENGINE FILE FOR A SAVED ENGINE";
constexpr const char* BOOK_TITLE = "SELECT OPENING BOOK";

std::string _all_files() { return std::string("All files (") + all_files_pattern() + ")"; }

std::string _engine_filters() { return "Engines (*.exe *.bat *.cmd);;Engine executables (*.exe);;" + _all_files(); }

std::string _book_filters() {
    return "Opening books (*.bin *.txt *.book);;Binary books (*.bin);;Text books (*.txt);;" + _all_files();
}

std::optional<fs::path> _file_dialog(QWidget* parent, const FileQuestion& question) {
    // Off Windows engine files carry no extension, so every file is offered first.
    QString selected = qstring(executable_suffix()[0] ? std::string() : _all_files());
    const QString file = QFileDialog::getOpenFileName(parent, qstring(question.title), {}, qstring(question.filters),
                                                      selected.isEmpty() ? nullptr : &selected,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return std::nullopt;
    return fs::path(file.toStdString());
}

}  // namespace

EnginesView::EnginesView(QWidget* window, GameSession& session, std::optional<fs::path> settings_path,
                         DeliveredEngines delivered, Hooks hooks)
    : window_(window),
      session_(session),
      settings_path_(std::move(settings_path)),
      delivered_(std::move(delivered)),
      hooks_(std::move(hooks)),
      choose_file_([window](const FileQuestion& question) { return _file_dialog(window, question); }) {
    connect(&start_poll_, &QTimer::timeout, this, [this] { _poll_start(); });
}

EnginesView::~EnginesView() { shut_down(); }

void EnginesView::_status(const std::string& text) {
    if (hooks_.set_status) hooks_.set_status(text);
}

std::optional<fs::path> EnginesView::_choose_engine_file(const std::string& title) {
    return choose_file_({title, _engine_filters()});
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
    _close_notice();
    starter_.shut_down();
}

// ---- BOOK ----

void EnginesView::select_opening_book() {
    const auto adapter = session_.engine().adapter;
    if (!adapter) {
        (void)show_info("OPENING BOOK", "No engine is running.", window_);
        return;
    }
    // The book waits for the search's lock: asked mid-search it would hold the console until the move.
    if (session_.engine_search_active()) {
        (void)show_info("OPENING BOOK", "The engine is thinking. Set the book between moves.", window_);
        return;
    }
    const auto file = choose_file_({BOOK_TITLE, _book_filters()});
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
