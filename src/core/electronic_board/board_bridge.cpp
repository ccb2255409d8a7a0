#include "core/electronic_board/board_bridge.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>

#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"
#include "core/game/game_session.h"
#include "platform/local_calendar.h"

namespace kx {

namespace {

constexpr std::size_t MISMATCH_SQUARES_SHOWN = 6;
constexpr std::size_t CALIBRATION_DETAIL_CHARS = 40;
constexpr std::size_t PROBE_DETAIL_CHARS = 30;
constexpr std::size_t RECENT_LOG_LINES = 12;

std::string _text(const nlohmann::json& value, const std::string& fallback = {}) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    return fallback;
}

bool _truth(const nlohmann::json& value) { return value.is_boolean() ? value.get<bool>() : false; }

std::optional<long long> _number(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) return static_cast<long long>(value.get<double>());
    return std::nullopt;
}

std::pair<std::string, std::string> _split_via(const std::string& label) {
    const auto via = label.find(" via ");
    if (via == std::string::npos) return {label, {}};
    return {label.substr(0, via), label.substr(via + 5)};
}

std::optional<std::pair<int, int>> _squares_of(const chess::Board& board, const std::string& uci) {
    const auto move = chess::parse_uci_move(board, uci);
    if (!move) return std::nullopt;
    return std::pair(static_cast<int>(move->from()), static_cast<int>(move->to()));
}

}  // namespace

std::string board_mode(std::string_view mode) { return ascii_upper(mode) == "OFF" ? "OFF" : "AUTO"; }

BoardPackageAccess board_package_access(std::variant<BoardPackage, std::string> loaded) {
    if (auto* reason = std::get_if<std::string>(&loaded)) return {{}, {}, *reason};
    BoardPackage package = std::get<BoardPackage>(std::move(loaded));
    const ortle::PackageEntry* entry = package.entry;
    // The maker keeps the library loaded for as long as it, and so the manager it made, lives.
    return {[library = std::move(package.library), entry](const ortle::ManagerConfig& config) {
                return entry->make_manager(config);
            },
            entry->default_registry(), {}};
}

BoardBridge::BoardBridge(GameSession& session, BoardPackageAccess package, const std::filesystem::path& user_data_dir,
                         std::function<void()> redraw_display)
    : session_(session), package_(std::move(package)), redraw_display_(std::move(redraw_display)) {
    session_.set_board_follower(this);
    if (!package_.make_manager) {
        diagnostic_log("board bridge: ortle unavailable: " + package_.error);
        return;
    }
    try {
        ortle::ManagerConfig config;
        config.config_dir = user_data_dir / BOARD_PACKAGE_FOLDER;
        std::error_code ignored;
        std::filesystem::create_directories(config.config_dir, ignored);
        config.registry = package_.registry;
        config.host_log = [](const std::string& line) { diagnostic_log(line); };
        config.settle_s = BOARD_SETTLE_S;
        manager_ = package_.make_manager(config);
        if (!manager_) throw std::runtime_error("the package made no board manager");
        transports_ = manager_->add_windows_sources();
    } catch (const std::exception& error) {
        manager_.reset();
        last_error_ = error.what();
        diagnostic_log("board bridge: " + last_error_);
    }
}

BoardBridge::~BoardBridge() {
    session_.set_board_follower(nullptr);
    stop();
}

void BoardBridge::set_mode(std::string_view mode) {
    mode_ = board_mode(mode);
    if (!manager_) return;
    try {
        if (mode_ == "OFF") {
            if (manager_->running()) manager_->start(ortle::Mode::OFF);
            state_ = "none";
            label_.clear();
            battery_.reset();
            pending_san_.clear();
            return;
        }
        manager_->start(ortle::Mode::AUTO);
    } catch (const std::exception& error) {
        last_error_ = error.what();
        diagnostic_log("board bridge: " + last_error_);
    }
}

void BoardBridge::stop() {
    if (!manager_) return;
    try {
        if (manager_->running()) manager_->stop();
    } catch (const std::exception& error) {
        diagnostic_log(std::string("board bridge: ") + error.what());
    }
}

bool BoardBridge::wants_poll() const { return manager_ && mode_ == "AUTO" && manager_->running(); }

bool BoardBridge::poll() {
    if (!wants_poll()) return false;
    const std::vector<ortle::Event> events = manager_->drain();
    for (const ortle::Event& event : events) {
        try {
            _handle(event);
        } catch (const std::exception& error) {
            diagnostic_log("board bridge event " + std::string(ortle::event_type_value(event.type)) + ": " +
                           error.what());
        }
    }
    return !events.empty();
}

bool BoardBridge::_active() const {
    return manager_ && mode_ == "AUTO" && manager_->running() && (state_ == "ready" || state_ == "differs");
}

// ---- What the session tells the board ----

void BoardBridge::game_changed() {
    if (!_active()) return;
    pending_san_.clear();
    manager_->set_expected_position(session_.game().fen(), session_.in_setup());
}

void BoardBridge::engine_moved(const std::string& uci) {
    if (!_active()) return;
    ChessGame before = session_.game();
    if (!before.move_history.empty() && before.move_history.back() == uci) before.take_back();
    manager_->set_expected_position_with_pending(before.fen(), uci);
    const auto move = chess::parse_uci_move(before.board, uci);
    pending_san_ = move ? chess::to_san(before.board, *move) : ascii_upper(uci);
    if (move && manager_->supports("show_move"))
        manager_->show_move(static_cast<int>(move->from()), static_cast<int>(move->to()));
    _status("PLAY " + ascii_upper(pending_san_) + " ON THE BOARD");
}

void BoardBridge::show_hint(const std::string& uci) {
    if (!_active() || !manager_->supports("set_squares")) return;
    if (const auto squares = _squares_of(session_.game().board, uci)) manager_->set_squares(*squares);
}

void BoardBridge::show_coach(const std::string& uci) {
    if (!_active() || !manager_->supports("set_squares")) return;
    // The better move was one for the position before the user's move.
    ChessGame before = session_.game();
    before.take_back();
    if (const auto squares = _squares_of(before.board, uci)) manager_->flash_squares(*squares);
}

void BoardBridge::clear_indicators() {
    // The engine's move stays lit until the hand has made it.
    if (!_active() || !pending_san_.empty() || !manager_->supports("clear_leds")) return;
    manager_->clear_leds();
}

// ---- Events ----

void BoardBridge::_handle(const ortle::Event& event) {
    using ortle::EventType;
    bool redraw = true;
    switch (event.type) {
        case EventType::BOARD_DISCOVERED:
            redraw = state_ == "none";
            if (redraw) state_ = "found";
            break;
        case EventType::BOARD_CONNECTING:
            state_ = "connecting";
            label_ = _text(event.get("name"));
            break;
        case EventType::BOARD_READY:
            state_ = "ready";
            label_ = _text(event.get("label"));
            choices_.clear();
            _status(_truth(event.get("reconnected")) ? "BOARD RECONNECTED" : "ELECTRONIC BOARD CONNECTED");
            diagnostic_log("board ready: " + label_ + " (orientation " + _text(event.get("orientation"), "?") + ")");
            game_changed();
            break;
        case EventType::BOARD_DISCONNECTED:
            state_ = "reconnecting";
            pending_san_.clear();
            _status("BOARD DISCONNECTED, RECONNECTING");
            break;
        case EventType::BOARD_RECONNECTING:
            state_ = "reconnecting";
            break;
        case EventType::BOARDS_FOUND: {
            choices_.clear();
            const nlohmann::json boards = event.get("boards");
            if (boards.is_array())
                for (const auto& board : boards)
                    if (board.is_object())
                        choices_.push_back({_text(board.value("name", nlohmann::json())),
                                            _text(board.value("key", nlohmann::json()))});
            _status("SEVERAL BOARDS FOUND: CHOOSE ONE UNDER OPTIONS");
            break;
        }
        case EventType::MOVE_DETECTED:
            redraw = false;
            _move_from_board(_text(event.get("move")));
            break;
        case EventType::PENDING_MOVE_DONE:
            redraw = false;
            pending_san_.clear();
            _status(_whose_turn());
            manager_->set_expected_position(session_.game().fen(), false);
            break;
        case EventType::PROMOTION_NEEDED:
            redraw = false;
            _promotion_needed(event);
            break;
        case EventType::SYNC_STATE:
            _sync(event);
            break;
        case EventType::BATTERY_CHANGED:
            if (const auto percent = _number(event.get("percent"))) battery_ = static_cast<int>(*percent);
            break;
        case EventType::CALIBRATION:
            if (_truth(event.get("ok"))) {
                _status("PIECES TAUGHT: " + _text(event.get("count"), "0") + " CHIPS");
                game_changed();
            } else {
                _status("CALIBRATION FAILED: " + ascii_upper(_text(event.get("detail"))).substr(0, CALIBRATION_DETAIL_CHARS));
            }
            break;
        case EventType::PROBE: {
            const std::string port = ascii_upper(_text(event.get("port")));
            if (_truth(event.get("ok")))
                _status(port.empty() ? "BOARD ANSWERED" : "BOARD ANSWERED ON " + port);
            else
                _status(port.empty() ? "NO BOARD ANSWERED: " + ascii_upper(_text(event.get("detail"))).substr(0, PROBE_DETAIL_CHARS)
                                     : "NO BOARD ANSWERED ON " + port);
            break;
        }
        case EventType::ERROR: {
            redraw = false;
            const std::string kind = _text(event.get("kind"), "error");
            last_error_ = kind + ": " + _text(event.get("detail"));
            diagnostic_log("board error: " + last_error_);
            if (state_ == "connecting" || state_ == "reconnecting" || state_ == "found")
                _status("BOARD: " + ascii_upper(kind) + ", RETRYING");
            break;
        }
    }
    if (redraw && redraw_display_) redraw_display_();
}

void BoardBridge::_sync(const ortle::Event& event) {
    const std::string state = _text(event.get("state"));
    if (state == ortle::sync_state_value(ortle::SyncState::MISMATCH)) {
        state_ = "differs";
        std::string squares;
        const nlohmann::json listed = event.get("squares");
        const std::size_t count = listed.is_array() ? listed.size() : 0;
        for (std::size_t i = 0; i < count && i < MISMATCH_SQUARES_SHOWN; ++i)
            squares += (i ? " " : "") + ascii_upper(_text(listed[i]));
        if (count > MISMATCH_SQUARES_SHOWN) squares += " ...";
        _status("BOARD DIFFERS: " + squares);
    } else if (state == ortle::sync_state_value(ortle::SyncState::TAKEBACK_SEQUENCE)) {
        const long long plies = _number(event.get("plies")).value_or(0);
        if (plies <= 0 || static_cast<long long>(session_.game().move_history.size()) < plies) return;
        if (session_.engine_turn_running() || session_.move_held() || session_.replay_position()) return;
        for (long long i = 0; i < plies; ++i) session_.take_back();
        _status("TAKEN BACK ON THE BOARD");
    } else if (state == ortle::sync_state_value(ortle::SyncState::SYNCED)) {
        if (state_ == "differs") state_ = "ready";
        _status(pending_san_.empty() ? _whose_turn() : "PLAY " + ascii_upper(pending_san_) + " ON THE BOARD");
    }
}

void BoardBridge::_move_from_board(const std::string& uci) {
    if (uci.size() < 4) return;
    const auto from = chess::parse_square(uci.substr(0, 2));
    const auto to = chess::parse_square(uci.substr(2, 2));
    if (!from || !to) return;
    if (session_.replay_position() || session_.in_setup() || session_.match_running()) return;
    if (session_.engine_turn_running() || session_.move_held() || session_.coach_question_stands())
        return _status("WAIT FOR THE ENGINE");
    if (session_.play_mode() == PlayMode::human_vs_engine &&
        session_.game().board.side_to_move() != session_.user_side())
        return _status(std::string(ENGINE_TURN_WAIT_STATUS));
    if (!chess::parse_uci_move(session_.game().board, uci)) return;
    session_.human_move(*from, *to, uci.size() > 4 ? uci.substr(4, 1) : "");
}

void BoardBridge::_promotion_needed(const ortle::Event& event) {
    const nlohmann::json candidates = event.get("candidates");
    if (!candidates.is_array() || candidates.empty()) return;
    std::string chosen = _text(candidates.front());
    for (const auto& candidate : candidates) {
        const std::string move = _text(candidate);
        if (!move.empty() && move.back() == 'q') {
            chosen = move;
            break;
        }
    }
    _status("PROMOTED TO A QUEEN ON THE BOARD");
    _move_from_board(chosen);
}

void BoardBridge::_status(const std::string& text) {
    // Logged as well: what the board told the user belongs in a bug report.
    diagnostic_log("board status: " + text);
    session_.announce(text);
}

std::string BoardBridge::_whose_turn() const {
    return session_.game().board.side_to_move() == chess::WHITE ? "WHITE TO MOVE" : "BLACK TO MOVE";
}

// ---- Texts ----

std::optional<std::string> BoardBridge::header_row(int width) const {
    if (!manager_ || mode_ != "AUTO" || width <= 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(width);
    std::string row;
    if (state_ == "ready") {
        const auto [name, transport] = _split_via(label_);
        row = ascii_upper(name);
        if (battery_) row += " " + std::to_string(*battery_) + "%";
        if (!transport.empty() && row.size() + 1 + transport.size() <= size) row += " " + ascii_upper(transport);
    } else if (state_ == "differs") {
        row = "BOARD DIFFERS";
    } else if (state_ == "connecting") {
        row = "CONNECTING " + ascii_upper(label_);
    } else if (state_ == "reconnecting") {
        row = "BOARD RECONNECTING";
    } else if (!choices_.empty()) {
        row = "SEVERAL BOARDS FOUND";
    } else if (state_ == "found") {
        row = "BOARD FOUND";
    } else {
        return std::nullopt;
    }
    return row.substr(0, size);
}

std::string BoardBridge::state_text() const {
    if (!manager_) return "UNAVAILABLE: " + (package_.error.empty() ? last_error_ : package_.error);
    if (mode_ == "OFF") return "OFF";
    if (state_ == "ready" || state_ == "differs") {
        std::string text = ascii_upper(label_);
        if (battery_) text += ", " + std::to_string(*battery_) + "%";
        if (supports_calibration() && !pieces_taught()) text += ", PIECES NOT TAUGHT YET";
        return text;
    }
    if (state_ == "reconnecting") return "DISCONNECTED, RECONNECTING";
    if (!choices_.empty()) {
        std::string text = "SEVERAL BOARDS FOUND: ";
        for (std::size_t i = 0; i < choices_.size(); ++i)
            text += (i ? ", " : "") + (choices_[i].name.empty() ? std::string("?") : choices_[i].name);
        return text;
    }
    if (state_ == "connecting") return "CONNECTING";
    std::string missing;
    for (const auto& [name, transport] : transports_)
        if (!transport.usable) missing += (missing.empty() ? "" : ", ") + name;
    return missing.empty() ? "NONE FOUND" : "NONE FOUND (no " + missing + ")";
}

// ---- The diagnostics dialog ----

void BoardBridge::choose(const std::string& key) {
    if (manager_) manager_->choose(key);
}

std::vector<BoardChoice> BoardBridge::ports() const {
    if (!manager_ || mode_ != "AUTO" || state_ == "ready" || state_ == "differs" || state_ == "connecting") return {};
    try {
        std::vector<BoardChoice> ports;
        const nlohmann::json listed = manager_->diagnostics().value("ports", nlohmann::json::array());
        for (const auto& port : listed)
            if (port.is_object())
                ports.push_back({_text(port.value("port", nlohmann::json())), _text(port.value("key", nlohmann::json()))});
        return ports;
    } catch (const std::exception&) {
        return {};
    }
}

void BoardBridge::probe_port(const std::string& key) {
    if (!manager_) return;
    _status("ASKING THE PORT");
    manager_->probe_port(key);
}

bool BoardBridge::supports_calibration() const { return manager_ && manager_->supports_calibration(); }

bool BoardBridge::pieces_taught() const { return manager_ && manager_->pieces_taught(); }

void BoardBridge::calibrate() {
    if (!manager_) return;
    _status("TEACHING THE PIECES, HOLD STILL");
    manager_->calibrate();
}

void BoardBridge::set_orientation(const std::string& value) {
    if (manager_) manager_->set_orientation(value);
}

std::string BoardBridge::diagnostics_text() const {
    if (!manager_) return "ORTLE unavailable: " + (package_.error.empty() ? last_error_ : package_.error);
    std::string text = "Setting:       " + mode_ + "\nBridge state:  " + state_ +
                       "\nLast error:    " + (last_error_.empty() ? "-" : last_error_) + "\n\n";
    try {
        text += manager_->diagnostics_text();
        if (!text.empty() && text.back() != '\n') text += "\n";
        const nlohmann::json diagnostics = manager_->diagnostics();
        text += "Transports:\n";
        const nlohmann::json transports = diagnostics.value("transports", nlohmann::json::object());
        for (const auto& [name, transport] : transports.items())
            text += "  " + name + ": " + (_truth(transport.value("available", nlohmann::json())) ? "ok" : "missing") +
                    " (" + _text(transport.value("detail", nlohmann::json())) + ")\n";
        std::string adapters;
        const nlohmann::json adapter_states = diagnostics.value("adapters", nlohmann::json::object());
        for (const auto& [name, value] : adapter_states.items())
            adapters += (adapters.empty() ? "" : ", ") + name + " " + _text(value, value.dump());
        text += "Adapters:      " + adapters + "\n";
        const nlohmann::json log = diagnostics.value("log", nlohmann::json::array());
        if (log.is_array() && !log.empty()) {
            text += "\nRecent:\n";
            const std::size_t first = log.size() > RECENT_LOG_LINES ? log.size() - RECENT_LOG_LINES : 0;
            for (std::size_t i = first; i < log.size(); ++i) text += "  " + _text(log[i]) + "\n";
        }
    } catch (const std::exception& error) {
        text += std::string("diagnostics failed: ") + error.what() + "\n";
    }
    return text;
}

std::string BoardBridge::_stamped_file(std::string_view prefix, std::string_view suffix) const {
    const std::tm now = local_calendar_time(std::time(nullptr));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    return (manager_->config_dir() / (std::string(prefix) + stamp + std::string(suffix))).string();
}

std::optional<std::filesystem::path> BoardBridge::start_trace() {
    if (!manager_) return std::nullopt;
    const std::filesystem::path path = _stamped_file("trace-", ".jsonl");
    manager_->start_trace(path);
    _status("BOARD TRACE RECORDING");
    diagnostic_log("board trace: " + path.string());
    return path;
}

void BoardBridge::stop_trace() {
    if (!manager_) return;
    manager_->stop_trace();
    _status("BOARD TRACE STOPPED");
}

bool BoardBridge::tracing() const { return manager_ && manager_->trace().has_value(); }

std::vector<std::filesystem::path> BoardBridge::export_diagnostics() {
    if (!manager_) return {};
    const std::filesystem::path path = _stamped_file("diagnostics-", ".txt");
    std::vector<std::filesystem::path> written = manager_->export_diagnostics(path);
    std::ofstream(path, std::ios::app) << "\n" << diagnostics_text() << "\n";
    return written;
}

}  // namespace kx
