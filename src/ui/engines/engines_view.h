#pragma once
// The engines feature on the console: the ENGINE key (SELECT ENGINE and the saved engines), starting
// the chosen engine behind the STARTING ENGINE window, ENGINE SETTINGS with UCI OPTIONS, and BOOK.
// The engine in use belongs to the game session; this view starts a new one on a worker, hands it to
// the session and keeps the settings file's engine keys (saved engines, remembered option values, the
// standard engine) in step.
//
// User-interface thread only. The session must outlive the view; `shut_down` before it goes.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/engine_library.h"
#include "core/engine/engine_starter.h"
#include "core/engine/uci_option_form.h"
#include "core/game/standard_engine_starter.h"
#include "ui/file_chooser.h"

class QWidget;

namespace kx {

class GameSession;
class StartingEngineWindow;

// The engine's options as UCI OPTIONS showed them.
struct UciOptionsSnapshot {
    std::shared_ptr<EngineAdapter> adapter;
    UciOptions options;
    AppliedOptions applied;
    std::vector<OptionRow> rows;
};

inline constexpr int START_POLL_MS = 100;

// The engine file types of the dialogs that pick an engine file.
[[nodiscard]] std::string engine_file_filters();

class EnginesView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const std::string&)> set_status;
        // Draws what the session reports (a new engine changes the status, the board and the output).
        std::function<void()> session_changed;
        // The emulated computers' dialogs (the curated list or all of them); the keys stay dark without.
        std::function<void(bool curated, bool remember)> open_computers;
    };

    EnginesView(QWidget* window, GameSession& session, std::optional<std::filesystem::path> settings_path,
                DeliveredEngines delivered, Hooks hooks);
    ~EnginesView() override;

    // ENGINE.
    void select_engine();
    void open_engine_library();
    // Starts an engine file or a saved engine behind the starting window and installs it.
    void activate_engine(const std::filesystem::path& path, bool remember = false,
                         const std::optional<EngineSpec>& entry = std::nullopt);
    // ENGINE SETTINGS, and UCI OPTIONS from there.
    void open_engine_settings();
    void open_uci_options();
    // BOOK.
    void select_opening_book();

    // The standard engine of `settings`, started on a worker while the splash shows; `ready` gets the
    // start-up warning (empty when the choice stood) once the session has the engine.
    void start_standard_engine(Json settings, std::function<void(const std::string&)> ready);
    [[nodiscard]] bool standard_engine_starting() const { return standard_ready_ != nullptr; }
    // STARTING ENGINE over the console while that start still runs; nothing once it is done.
    void show_standard_start_notice();

    // Ends a start under way (its engine is closed again) before the window goes.
    void shut_down();

    void set_file_chooser(FileChooser chooser) { choose_file_ = std::move(chooser); }
    [[nodiscard]] bool starting() const;
    [[nodiscard]] StartingEngineWindow* starting_window() const;

private:
    struct PendingStart {
        EngineStartRequest request;
        bool remember = false;
    };

    [[nodiscard]] std::optional<std::filesystem::path> _choose_engine_file(const std::string& title);
    void _start(EngineStartRequest request, bool remember);
    void _poll_start();
    void _poll_standard_start();
    void _close_notice();
    void _install(std::shared_ptr<EngineAdapter> adapter, const PendingStart& start);
    // The offer to copy TREVA96's book beside another TREVA engine; true when the book was copied.
    bool _offer_treva_book(const std::filesystem::path& path, const std::string& error);
    // UCI OPTIONS: its hooks, and APPLY's sending and remembering.
    [[nodiscard]] bool _engine_thinking();
    // Nothing when the engine changed or thinks; an exception of the dialogue is a refusal.
    [[nodiscard]] std::optional<EngineAdapter::Result> _send_option(const std::shared_ptr<EngineAdapter>& adapter,
                                                                    const std::string& name,
                                                                    const std::optional<OptionValue>& value);
    void _press_uci_button(const std::string& name);
    bool _save_as_engine(const UciOptionsSnapshot& shown, const std::vector<OptionValue>& values);
    void _apply_uci_options(const UciOptionsSnapshot& shown, const std::vector<OptionValue>& values);
    void _remember_uci_options(const UciOptionsSnapshot& shown, const Json& values);
    void _remember_standard(const std::filesystem::path& path, const std::optional<EngineSpec>& entry);
    void _status(const std::string& text);

    QWidget* window_;
    GameSession& session_;
    std::optional<std::filesystem::path> settings_path_;
    DeliveredEngines delivered_;
    Hooks hooks_;
    FileChooser choose_file_;

    EngineStarter starter_;
    std::optional<PendingStart> pending_;
    QPointer<StartingEngineWindow> notice_;
    QTimer start_poll_;
    StandardEngineStarter standard_starter_;
    std::function<void(const std::string&)> standard_ready_;
    QPointer<StartingEngineWindow> standard_notice_;
    QTimer standard_poll_;
    bool closing_ = false;
};

}  // namespace kx
