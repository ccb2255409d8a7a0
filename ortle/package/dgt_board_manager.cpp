/*
 * Finds a DGT board on the serial ports, keeps one connected and reports what happens on it as
 * events. One I/O thread, started by start and joined by stop, loops through commands, a port scan
 * and one step of its phase: searching, connected or reconnecting. Console calls that touch the
 * board reach it as queued commands; while no thread runs they are carried out at once on the
 * caller's thread. That is why the connection, sync_ and the retry tables are used without a lock,
 * whereas the command queue, the status snapshot and the log lines are shared under mutex_. Events
 * wait in events_ until drain fetches them.
 */
#include "dgt_board_manager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/chess/board.h"

namespace ortle {

namespace {

using namespace std::chrono_literals;

constexpr auto SCAN_INTERVAL = 1s;      // how often the ports are listed again
constexpr auto IDLE_WAIT = 50ms;        // the I/O thread's sleep while no board is connected
constexpr auto POLL_WAIT = 20ms;        // the longest a command waits while a board is connected
constexpr auto HANDSHAKE_TIMEOUT = 3s;  // a board answers in well under a second, even over Bluetooth
constexpr auto PROBE_TIMEOUT = 1500ms;
constexpr auto FIRST_RETRY = 500ms;  // a port that failed is tried again after this, then doubling...
constexpr auto MAX_RETRY = 8s;       // ...up to this, so a port that is no board costs little
constexpr auto BATTERY_INTERVAL = 60s;
constexpr auto FLASH_INTERVAL = 250ms;
constexpr int FLASH_TOGGLES = 6;              // three flashes, ending dark
constexpr auto TROUBLE_REPORT_INTERVAL = 2s;  // noise on a connected board is reported at most this often
constexpr std::size_t RECENT_LOG_LINES = 50;
constexpr const char* UNKNOWN_BOARD_NAME = "DGT board";
constexpr std::string_view LED_FEATURES[] = {"show_move", "set_squares", "clear_leds"};
constexpr std::string_view ORIENTATIONS[] = {"auto", "normal", "rotated"};

const dgt::Placement& start_placement() {
    static const dgt::Placement placement = placement_of(kx::chess::Board());
    return placement;
}

bool valid_square(int square) { return square >= 0 && square < 64; }

}  // namespace

DgtBoardManager::DgtBoardManager(ManagerConfig config) : config_(std::move(config)) {}

DgtBoardManager::~DgtBoardManager() { stop(); }

std::map<std::string, Transport> DgtBoardManager::add_windows_sources() {
    auto transports = serial_transports();
    _publish([&](Snapshot& s) { s.transports = transports; });
    return transports;
}

// True from start until stop has joined the thread. _post decides by this where a command runs, so
// start, stop and the posting calls must come from the same thread.
bool DgtBoardManager::running() const { return thread_.joinable(); }

void DgtBoardManager::start(Mode mode) {
    if (mode == Mode::OFF) {
        stop();
        return;
    }
    if (running()) return;
    // No thread exists yet, so these fields are reset without the lock. The expected position, the
    // orientation and the ports that answered a probe are kept from the last run.
    stop_ = false;
    phase_ = Phase::SEARCHING;
    was_ready_ = false;
    announced_ports_.clear();
    offered_keys_.clear();
    retry_at_.clear();
    retry_delay_.clear();
    reported_problem_.clear();
    next_scan_ = Clock::now();
    _publish([](Snapshot& s) { s.state = "searching"; });
    thread_ = std::thread([this] { _run(); });
}

void DgtBoardManager::stop() {
    if (!running()) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the I/O thread cannot check its wait condition, miss the
        // change and then sleep through the notification.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    commands_.clear();
    connection_.reset();
    _publish([](Snapshot& s) {
        s.connected = false;
        s.leds = false;
        s.state = "off";
    });
}

std::vector<Event> DgtBoardManager::drain() {
    auto events = events_.drain();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and written after it is released, so a slow host_log does not
        // hold up the I/O thread, which needs mutex_ to log and to fetch commands.
        lines.swap(host_lines_);
    }
    // The console's log is written on its own thread: here, not from the I/O thread.
    if (config_.host_log) {
        for (const auto& line : lines) config_.host_log(line);
    }
    return events;
}

// Queued commands run in the order posted, on the thread that owns the board state. Without that
// thread nobody would empty the queue and there is nobody to race with, so the command runs right
// here.
void DgtBoardManager::_post(std::function<void()> command) {
    if (!running()) {
        command();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    wake_.notify_all();
}

void DgtBoardManager::set_expected_position(const std::string& fen, bool setup_mode) {
    _post([this, fen, setup_mode] {
        if (auto error = sync_.set_expected(fen, setup_mode); !error.empty())
            _emit(EventType::ERROR, {{"kind", "position"}, {"detail", error}});
    });
}

void DgtBoardManager::set_expected_position_with_pending(const std::string& fen, const std::string& pending_move) {
    _post([this, fen, pending_move] {
        if (auto error = sync_.set_expected_with_pending(fen, pending_move); !error.empty()) {
            _emit(EventType::ERROR, {{"kind", "position"}, {"detail", error}});
        }
    });
}

bool DgtBoardManager::supports(std::string_view feature) const {
    std::lock_guard lock(mutex_);
    return snapshot_.connected && snapshot_.leds &&
           std::find(std::begin(LED_FEATURES), std::end(LED_FEATURES), feature) != std::end(LED_FEATURES);
}

void DgtBoardManager::show_move(int from_square, int to_square) { set_squares({from_square, to_square}); }

void DgtBoardManager::set_squares(std::pair<int, int> squares) {
    _post([this, squares] {
        // Stops a running flash first, or its next step would overwrite these squares.
        flashes_left_ = 0;
        _light({squares.first, squares.second});
    });
}

void DgtBoardManager::flash_squares(std::pair<int, int> squares) {
    _post([this, squares] {
        _light({squares.first, squares.second});
        flash_squares_ = {squares.first, squares.second};
        flashes_left_ = FLASH_TOGGLES - 1;
        next_flash_ = Clock::now() + FLASH_INTERVAL;
    });
}

void DgtBoardManager::clear_leds() {
    _post([this] {
        flashes_left_ = 0;
        _light({});
    });
}

void DgtBoardManager::choose(const std::string& key) {
    _post([this, key] {
        // Only _search reads the choice, so it does not break a connection that exists. Clearing
        // the offered keys lets the list go out again if this port has vanished and several others
        // remain; dropping the retry time lets the port be tried without waiting.
        chosen_key_ = key;
        offered_keys_.clear();
        retry_at_.erase(key);
        next_scan_ = Clock::now();
    });
}

void DgtBoardManager::probe_port(const std::string& key) {
    _post([this, key] { _probe(key); });
}

void DgtBoardManager::set_orientation(const std::string& value) {
    _post([this, value] {
        const bool known = std::find(std::begin(ORIENTATIONS), std::end(ORIENTATIONS), value) != std::end(ORIENTATIONS);
        // An unknown value falls back to auto. The pieces have not moved, yet their fields may now
        // stand for other squares, so the placement is to be judged afresh.
        orientation_ = known ? value : "auto";
        sync_.forget_evaluation();
        _publish([&](Snapshot& s) { s.orientation = orientation_; });
    });
}

void DgtBoardManager::calibrate() {
    _emit(EventType::CALIBRATION, {{"ok", false}, {"count", 0}, {"detail", "DGT pieces need no teaching"}});
}

void DgtBoardManager::start_trace(const std::filesystem::path& path) {
    if (auto error = trace_.start(path); !error.empty()) {
        _emit(EventType::ERROR, {{"kind", "trace"}, {"detail", error}});
        return;
    }
    _log("trace started: " + path.string(), true);
}

void DgtBoardManager::stop_trace() { trace_.stop(); }

std::optional<std::filesystem::path> DgtBoardManager::trace() const { return trace_.path(); }

// ---- the I/O thread ----

void DgtBoardManager::_run() {
    while (!stop_) {
        // Commands come before the clock is read, so a choose or probe that sets next_scan_ to the
        // present gets its scan in this same pass.
        _run_commands();
        const auto now = Clock::now();
        if (now >= next_scan_) {
            _scan();
            next_scan_ = now + SCAN_INTERVAL;
        }
        switch (phase_) {
            case Phase::SEARCHING:
                _search(now);
                break;
            case Phase::RECONNECTING:
                _reconnect(now);
                break;
            case Phase::CONNECTED:
                _serve(now);
                break;
        }
        // Only the phases without a board sleep here; with one, the wait inside poll is the pause.
        // A posted command or stop ends the sleep early.
        if (phase_ != Phase::CONNECTED) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, IDLE_WAIT, [this] { return stop_ || !commands_.empty(); });
        }
    }
    connection_.reset();
}

void DgtBoardManager::_run_commands() {
    std::deque<std::function<void()>> commands;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the commands run without the lock: they may call _log, which takes
        // mutex_ itself, and the console can go on posting meanwhile.
        commands.swap(commands_);
    }
    for (auto& command : commands) command();
}

// Splits the ports in two: those recognised or proven by a probe are left to _candidates, the rest
// are published for the diagnostics, where the user can find one to probe.
void DgtBoardManager::_scan() {
    ports_ = list_serial_ports();
    std::vector<PortInfo> unrecognised;
    for (const auto& port : ports_) {
        if (!port.recognised && answered_ports_.count(port.key) == 0) unrecognised.push_back(port);
    }
    _publish([&](Snapshot& s) { s.ports = unrecognised; });
}

std::vector<PortInfo> DgtBoardManager::_candidates() const {
    std::vector<PortInfo> candidates;
    for (const auto& port : ports_) {
        if (port.recognised || answered_ports_.count(port.key) != 0) candidates.push_back(port);
    }
    return candidates;
}

// A chosen port wins; failing that, a single candidate is taken without asking. With several and
// no choice, BOARDS_FOUND goes out only when the list differs from the last one offered, since
// this runs at every pass of the search.
void DgtBoardManager::_search(Clock::time_point now) {
    const auto candidates = _candidates();
    if (candidates.empty()) _publish([](Snapshot& s) { s.state = "searching"; });
    for (const auto& port : candidates) {
        if (announced_ports_.insert(port.key).second) {
            _emit(EventType::BOARD_DISCOVERED, {{"name", UNKNOWN_BOARD_NAME}, {"port", port.key}});
        }
    }
    const PortInfo* target = nullptr;
    for (const auto& port : candidates) {
        if (chosen_key_ == port.key) target = &port;
    }
    if (target == nullptr && candidates.size() == 1) target = &candidates.front();
    if (target == nullptr) {
        std::vector<std::string> keys;
        nlohmann::json boards = nlohmann::json::array();
        for (const auto& port : candidates) {
            keys.push_back(port.key);
            boards.push_back({{"name", std::string(UNKNOWN_BOARD_NAME) + " on " + port.key}, {"key", port.key}});
        }
        if (keys.size() > 1 && keys != offered_keys_) _emit(EventType::BOARDS_FOUND, {{"boards", boards}});
        offered_keys_ = keys;
        return;
    }
    if (now < retry_at_[target->key]) return;
    _connect(*target, false);
}

// The old port is preferred, but a lone other candidate is accepted, as a board plugged in
// elsewhere may come back under another key. With no candidate the phase stays as it is and the
// next pass looks again.
void DgtBoardManager::_reconnect(Clock::time_point now) {
    const auto candidates = _candidates();
    const PortInfo* target = nullptr;
    for (const auto& port : candidates) {
        if (port.key == board_port_.key) target = &port;
    }
    if (target == nullptr && candidates.size() == 1) target = &candidates.front();
    if (target == nullptr) {
        // Several boards and the old one is not among them: the user chooses again.
        if (candidates.size() > 1) phase_ = Phase::SEARCHING;
        return;
    }
    if (now < retry_at_[target->key]) return;
    _connect(*target, true);
}

void DgtBoardManager::_connect(const PortInfo& port, bool reconnecting) {
    if (!reconnecting) {
        _emit(EventType::BOARD_CONNECTING, {{"name", UNKNOWN_BOARD_NAME}});
        _publish([](Snapshot& s) { s.state = "connecting"; });
    }
    auto opened = open_serial_port(port.path);
    if (!opened.port) {
        _fail(port, {opened.kind, opened.detail});
        return;
    }
    // A port tried again after trouble already reported is not worth another line in the console's log.
    _log("port opened: " + port.key, reported_problem_.count(port.key) == 0);
    auto connection = std::make_unique<DgtConnection>(std::move(opened.port), port.key, trace_);
    if (auto problem = connection->handshake(HANDSHAKE_TIMEOUT, stop_)) {
        // A handshake cut short by stop says nothing about the port, so it earns neither a delay
        // nor an error.
        if (!stop_) _fail(port, *problem);
        return;
    }
    connection_ = std::move(connection);
    board_port_ = port;
    phase_ = Phase::CONNECTED;
    retry_delay_.erase(port.key);
    reported_problem_.erase(port.key);
    chosen_key_.reset();
    // Must come before BOARD_READY, which reports the orientation. The start position tells which
    // side is near; with any other placement the last detected orientation stays.
    if (orientation_ == "auto") {
        const auto fields = connection_->fields();
        if (dgt::placement_of_fields(fields, false) == start_placement()) detected_rotated_ = false;
        if (dgt::placement_of_fields(fields, true) == start_placement()) detected_rotated_ = true;
    }
    const auto& identity = connection_->identity();
    const std::string label = identity.name() + " via " + port.transport;
    _publish([&](Snapshot& s) {
        s.connected = true;
        s.leds = identity.has_leds;
        s.board = identity.name();
        s.port = port.key;
        s.serial_number = identity.serial_number;
        s.trademark = identity.trademark;
        s.state = "connected";
    });
    _log("board identified: " + identity.name() + ", serial number " +
             (identity.serial_number.empty() ? "-" : identity.serial_number) + ", on " + port.key,
         true);
    _emit(EventType::BOARD_READY,
          {{"label", label}, {"reconnected", was_ready_}, {"orientation", _rotated() ? "rotated" : "normal"}});
    // Set after the event, so the first board since start is reported as new and later ones as
    // reconnected, even when they came through a fresh search.
    was_ready_ = true;
    sync_.forget_evaluation();
    next_battery_ = Clock::now() + BATTERY_INTERVAL;
}

void DgtBoardManager::_fail(const PortInfo& port, const Problem& problem) {
    if (phase_ == Phase::SEARCHING) _publish([](Snapshot& s) { s.state = "searching"; });
    auto& delay = retry_delay_[port.key];
    // A new map entry is zero, which marks a first failure. Repeated failures of one port then
    // wait 0.5, 1, 2, 4, 8 and again 8 seconds, until a good handshake or the loss of a connected
    // board erases the entry.
    delay = delay == Clock::duration::zero() ? Clock::duration(FIRST_RETRY)
                                             : std::min<Clock::duration>(delay * 2, MAX_RETRY);
    retry_at_[port.key] = Clock::now() + delay;
    // The same trouble again and again is reported once.
    const std::string text = problem.kind + ": " + problem.detail;
    if (reported_problem_[port.key] == text) return;
    reported_problem_[port.key] = text;
    _log("board error on " + port.key + ": " + text, true);
    _emit(EventType::ERROR, {{"kind", problem.kind}, {"detail", problem.detail}});
}

// One pass with a connected board: read, report, see to battery and lights, then judge the
// placement. Sending can lose the connection midway, hence the early returns and the check of
// connection_ after the flash step.
void DgtBoardManager::_serve(Clock::time_point now) {
    auto result = connection_->poll(POLL_WAIT);
    if (result.lost) {
        _lose(*result.lost);
        return;
    }
    if (result.trouble && now - last_trouble_ >= TROUBLE_REPORT_INTERVAL) {
        last_trouble_ = now;
        _log("board trouble: " + result.trouble->detail, false);
        _emit(EventType::ERROR, {{"kind", result.trouble->kind}, {"detail", result.trouble->detail}});
    }
    if (const auto percent = connection_->battery_percent(); percent && percent != battery_) {
        battery_ = percent;
        _publish([&](Snapshot& s) { s.battery = battery_; });
        _emit(EventType::BATTERY_CHANGED, {{"percent", *battery_}});
    }
    if (battery_ && now >= next_battery_) {
        next_battery_ = now + BATTERY_INTERVAL;
        if (auto error = connection_->send({dgt::SEND_BATTERY_STATUS}); !error.empty()) {
            _lose({"io", error});
            return;
        }
    }
    _flash_step(now);
    // With settle_s at 1.5, a piece lifted and set down within that time is not judged in between.
    // Once settled, this runs at every pass and sync_ drops the repeats. The orientation goes
    // first because _evaluate uses it to map fields to squares.
    if (connection_ && now - connection_->last_change() >= std::chrono::duration<double>(config_.settle_s)) {
        _follow_orientation();
        _evaluate();
    }
}

// Sets the retries for this port back to their beginning, the first after half a second.
// board_port_ is kept because _reconnect looks for it, and the battery is forgotten so that the
// next value counts as a change.
void DgtBoardManager::_lose(const Problem& problem) {
    connection_.reset();
    phase_ = Phase::RECONNECTING;
    retry_at_[board_port_.key] = Clock::now() + FIRST_RETRY;
    retry_delay_.erase(board_port_.key);
    battery_.reset();
    flashes_left_ = 0;
    _publish([](Snapshot& s) {
        s.connected = false;
        s.leds = false;
        s.battery.reset();
        s.state = "reconnecting";
    });
    _log("board disconnected: " + problem.detail, true);
    _emit(EventType::BOARD_DISCONNECTED, {{"detail", problem.detail}});
    _emit(EventType::BOARD_RECONNECTING);
}

void DgtBoardManager::_follow_orientation() {
    // A board turned round during play shows itself when the start position is set up again.
    if (orientation_ != "auto") return;
    const auto& fields = connection_->fields();
    const bool rotated_start = dgt::placement_of_fields(fields, true) == start_placement();
    const bool normal_start = dgt::placement_of_fields(fields, false) == start_placement();
    // A placement that is the start position in neither reading leaves the orientation alone, and
    // so does one that confirms it; only a contradiction turns the board.
    if ((rotated_start && !detected_rotated_) || (normal_start && detected_rotated_)) {
        detected_rotated_ = rotated_start;
        _log(std::string("board turned: ") + (rotated_start ? "black" : "white") + " on the near side", false);
        sync_.forget_evaluation();
    }
}

void DgtBoardManager::_evaluate() {
    if (auto event = sync_.evaluate(_placement())) events_.push(std::move(*event));
}

bool DgtBoardManager::_rotated() const {
    return orientation_ == "rotated" || (orientation_ == "auto" && detected_rotated_);
}

dgt::Placement DgtBoardManager::_placement() const {
    return dgt::placement_of_fields(connection_->fields(), _rotated());
}

void DgtBoardManager::_light(const std::vector<int>& squares) {
    if (!connection_ || !connection_->identity().has_leds) return;
    // Turns off fields 0 to 63 first and lights the wanted ones after that, in one send, so the
    // new squares replace the old. For e2 and e4 (12 and 28) that is one off command and two on
    // commands; an empty list just clears.
    Bytes bytes = dgt::set_leds_command(false, 0, 63);
    for (const int square : squares) {
        if (!valid_square(square)) continue;
        const int field = dgt::field_of_square(square, _rotated());
        const auto on = dgt::set_leds_command(true, field, field);
        bytes.insert(bytes.end(), on.begin(), on.end());
    }
    if (auto error = connection_->send(bytes); !error.empty()) _lose({"io", error});
}

void DgtBoardManager::_flash_step(Clock::time_point now) {
    if (flashes_left_ <= 0 || now < next_flash_) return;
    --flashes_left_;
    next_flash_ = now + FLASH_INTERVAL;
    _light(flashes_left_ % 2 == 1 ? std::vector<int>{} : flash_squares_);
}

void DgtBoardManager::_probe(const std::string& key) {
    _scan();
    const auto found = std::find_if(ports_.begin(), ports_.end(), [&](const PortInfo& p) { return p.key == key; });
    // Only a port of this computer's list is written to, never a path from elsewhere.
    if (found == ports_.end()) {
        _emit(EventType::PROBE, {{"port", key}, {"ok", false}, {"detail", "no such serial port"}});
        return;
    }
    // This port is already open for the connected board, so the answer is given without opening it
    // a second time.
    if (connection_ && board_port_.key == key) {
        _emit(EventType::PROBE, {{"port", key}, {"ok", true}, {"detail", "the connected board"}});
        return;
    }
    const PortInfo port = *found;
    _log("asking " + key + " whether a DGT board answers", true);
    auto opened = open_serial_port(port.path);
    if (!opened.port) {
        _emit(EventType::PROBE, {{"port", key}, {"ok", false}, {"detail", opened.detail}});
        return;
    }
    DgtConnection connection(std::move(opened.port), key, trace_);
    if (auto problem = connection.probe(PROBE_TIMEOUT, stop_)) {
        _emit(EventType::PROBE, {{"port", key}, {"ok", false}, {"detail", problem->detail}});
        return;
    }
    // From here on _candidates accepts the port although it is not recognised by itself, and start
    // does not undo this. It becomes the choice only during a search; while a board is connected
    // or awaited it is just one more candidate.
    answered_ports_.insert(key);
    retry_at_.erase(key);
    if (phase_ == Phase::SEARCHING) chosen_key_ = key;
    _emit(EventType::PROBE,
          {{"port", key}, {"ok", true}, {"detail", "a DGT board, version " + connection.identity().version}});
    next_scan_ = Clock::now();
}

void DgtBoardManager::_emit(EventType type, nlohmann::json fields) { events_.push(Event{type, std::move(fields)}); }

// Keeps the newest 50 lines for the diagnostics. Lines meant for the console's log wait in
// host_lines_ until the next drain, so both threads can log here.
void DgtBoardManager::_log(const std::string& line, bool to_host) {
    std::lock_guard lock(mutex_);
    recent_log_.push_back(line);
    if (recent_log_.size() > RECENT_LOG_LINES) recent_log_.pop_front();
    if (to_host) host_lines_.push_back("ortle: " + line);
}

// ---- diagnostics ----

nlohmann::json DgtBoardManager::diagnostics() const {
    std::lock_guard lock(mutex_);
    nlohmann::json ports = nlohmann::json::array();
    for (const auto& port : snapshot_.ports) ports.push_back({{"port", port.key}, {"key", port.key}});
    nlohmann::json transports = nlohmann::json::object();
    for (const auto& [name, transport] : snapshot_.transports) {
        transports[name] = {{"available", transport.usable}, {"detail", transport.detail}};
    }
    // Reads as the board's name and port while connected, otherwise as the bare state, such as
    // searching or off.
    const std::string adapter = snapshot_.connected ? snapshot_.board + " on " + snapshot_.port : snapshot_.state;
    return {{"ports", ports},
            {"transports", transports},
            {"adapters", {{"dgt", adapter}}},
            {"log", nlohmann::json(std::vector<std::string>(recent_log_.begin(), recent_log_.end()))}};
}

std::string DgtBoardManager::diagnostics_text() const {
    Snapshot s;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the text is put together without holding the lock the I/O thread needs.
        s = snapshot_;
    }
    const auto or_dash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::ostringstream out;
    out << "Package:       ortle " << API_VERSION << ", DGT boards on USB and serial ports\n";
    out << "Board state:   " << s.state << "\n";
    // The snapshot still holds the last board's name, port and numbers after it is lost, so
    // connected decides whether they are shown.
    out << "Board:         " << (s.connected ? s.board : std::string("-")) << "\n";
    out << "Port:          " << (s.connected ? s.port : std::string("-")) << "\n";
    out << "Serial number: " << or_dash(s.connected ? s.serial_number : std::string()) << "\n";
    out << "Trademark:     " << or_dash(s.connected ? s.trademark : std::string()) << "\n";
    out << "Lights:        " << (s.connected ? (s.leds ? "yes" : "no") : "-") << "\n";
    out << "Battery:       " << (s.battery ? std::to_string(*s.battery) + "%" : std::string("-")) << "\n";
    out << "Orientation:   " << s.orientation << "\n";
    char settle[32];
    std::snprintf(settle, sizeof(settle), "%.2f s", config_.settle_s);
    out << "Settle time:   " << settle << "\n";
    std::string other_ports;
    for (const auto& port : s.ports) other_ports += (other_ports.empty() ? "" : ", ") + port.key;
    out << "Other ports:   " << or_dash(other_ports) << "\n";
    const auto trace = trace_.path();
    out << "Trace:         " << (trace ? trace->string() : std::string("off")) << "\n";
    if (const auto dropped = events_.dropped(); dropped > 0) out << "Events lost:   " << dropped << "\n";
    return out.str();
}

std::vector<std::filesystem::path> DgtBoardManager::export_diagnostics(const std::filesystem::path& path) {
    const std::string text = diagnostics_text() + "\n" + diagnostics().dump(2) + "\n";
    std::error_code error;
    // A failure here is not reported by itself: if the folder is missing, opening the part file
    // fails and the error goes out below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    // A whole file or none: written beside the target, then renamed over it.
    const auto part = std::filesystem::path(path.string() + ".part");
    {
        std::ofstream out(part, std::ios::out | std::ios::trunc | std::ios::binary);
        out << text;
        // Flushing before the check brings out write errors, such as a full disk, that buffering
        // could hide until the stream closes.
        if (!out.flush()) {
            std::filesystem::remove(part, error);
            _emit(EventType::ERROR, {{"kind", "io"}, {"detail", "cannot write " + path.string()}});
            return {};
        }
    }
    // The inner block has closed the stream by now. The part file lies in the target's own folder,
    // so the rename stays within one folder and replaces an earlier export.
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
        _emit(EventType::ERROR, {{"kind", "io"}, {"detail", "cannot write " + path.string()}});
        return {};
    }
    return {path};
}

}  // namespace ortle
