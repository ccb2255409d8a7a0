#include "core/machine/machine_info_exchange.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/base/diagnostic_log.h"
#include "core/machine/machine_readers.h"

namespace kx {

namespace {

void real_sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

MachineInfoExchange::MachineInfoExchange(const KeyTable& keys, std::shared_ptr<MachineDisplay> display,
                                         SendCommands send, DisplayClock clock, Sleep sleep, Log log)
    : keys_(keys),
      display_(std::move(display)),
      send_(std::move(send)),
      clock_(std::move(clock)),
      sleep_(sleep ? std::move(sleep) : Sleep(real_sleep)),
      log_(log ? std::move(log) : Log([](const std::string& line) { diagnostic_log(line); })) {
    if (keys_.line) display_->set_segment_line(keys_.line->rows, keys_.line->segments, keys_.line->name);
}

void MachineInfoExchange::_send(const std::vector<std::string>& lines) const {
    if (!lines.empty() && send_) send_(lines);
}

void MachineInfoExchange::prepare_search(std::string_view fen, const std::vector<std::string>& /*moves*/) {
    bool end_display;
    {
        std::lock_guard lock(mutex_);
        const bool window_open = request_ && sent_ && clock_() < window_end_;
        end_display = window_open || setup_in_flight_.has_value();
    }
    if (end_display) _end_machine_display();
    std::lock_guard lock(mutex_);
    request_.reset();
    fen_ = std::string(fen);
    _send({"clear"});
}

void MachineInfoExchange::_end_machine_display() {
    std::optional<InFlight> in_flight;
    bool window_open;
    {
        std::lock_guard lock(mutex_);
        window_open = request_ && sent_ && clock_() < window_end_;
        in_flight = setup_in_flight_;
        if (in_flight && clock_() < in_flight->start - 2 * PLUGIN_POLL_S && !setup_after_move(keys_)) {
            // The plugin has not begun the selection: it goes again with the next sequence.
            selection_made_ = false;
            setup_in_flight_.reset();
            return;
        }
    }
    if (in_flight) {
        sleep_(in_flight->end - clock_());
        std::lock_guard lock(mutex_);
        setup_in_flight_.reset();
    }
    if (window_open && !keys_.cleanup.empty()) {
        _send(cleanup_lines(keys_));
        sleep_(CLEANUP_WAIT_S);
    }
}

void MachineInfoExchange::machine_reset() {
    std::lock_guard lock(mutex_);
    selection_made_ = false;
}

bool MachineInfoExchange::syncs_entry() const { return keys_.when == KeyMoment::search; }

void MachineInfoExchange::moves_entered(double seconds_after_go) {
    if (keys_.when != KeyMoment::search) return;
    log_("the plugin has entered the moves " + one_decimal(seconds_after_go) + " s after go: the machine's keys in " +
         one_decimal(keys_.settle) + " s");
    std::vector<std::string> outgoing;
    {
        std::lock_guard lock(mutex_);
        _request_locked({}, wait_seconds(keys_), outgoing);
    }
    _send(outgoing);
}

void MachineInfoExchange::machine_moved(std::string_view move) {
    std::vector<std::string> outgoing;
    std::vector<std::string> setup;
    {
        std::lock_guard lock(mutex_);
        if (keys_.when == KeyMoment::after) {
            _request_locked(std::string(move), 0.0, outgoing);
        } else {
            const bool had_gone = request_ && sent_;
            sent_ = true;
            if (had_gone && !keys_.cleanup.empty()) {
                outgoing = cleanup_lines(keys_);
                window_end_ = clock_();
            } else {
                outgoing = {"clear"};
            }
            if (setup_after_move(keys_) && !selection_made_) _setup_alone_locked(setup);
        }
    }
    _send(outgoing);
    _send(setup);
}

void MachineInfoExchange::_request_locked(std::string own_move, double wait, std::vector<std::string>& outgoing) {
    request_ = Request{display_->history_length(), std::move(own_move), display_->lamp_log_length()};
    last_ = {};
    sent_ = false;
    due_ = clock_() + wait;
    if (wait <= 0) _sequence_locked(outgoing);
}

void MachineInfoExchange::_sequence_locked(std::vector<std::string>& outgoing) {
    const bool with_setup = !keys_.setup.empty() && !selection_made_ && !setup_after_move(keys_);
    outgoing = command_lines(keys_, with_setup);
    for (std::string& line : watch_lines(keys_)) outgoing.push_back(std::move(line));
    const double now = clock_();
    if (with_setup) {
        selection_made_ = true;
        const double start = now + keys_.delay;
        setup_in_flight_ = InFlight{start, start + setup_seconds(keys_) + PLUGIN_POLL_S};
    } else {
        setup_in_flight_.reset();
    }
    window_end_ = now + window_seconds(keys_, with_setup);
    sent_ = true;
}

void MachineInfoExchange::_setup_alone_locked(std::vector<std::string>& outgoing) {
    outgoing = setup_lines(keys_);
    selection_made_ = true;
    const double start = clock_() + keys_.setup_delay.value_or(keys_.delay);
    setup_in_flight_ = InFlight{start, start + setup_seconds(keys_) + PLUGIN_POLL_S};
}

MachineReading MachineInfoExchange::_read_locked() const {
    ReaderContext context;
    context.fen = fen_;
    context.evaluation = keys_.evaluation;
    std::vector<std::string> texts;
    switch (keys_.source) {
        case KeySource::lamps:
            context.events = display_->lamp_events(request_->lamp_position);
            break;
        case KeySource::line:
            context.line = display_->segment_line();
            for (const LampEvent& event : display_->lamp_events(request_->lamp_position))
                if (event.name.starts_with("mem.")) context.lamps[event.name] = event.value;
            break;
        case KeySource::texts:
            for (DisplayHistoryEntry& entry : display_->history_since(request_->history_position))
                texts.push_back(std::move(entry.text));
            break;
    }
    return read_pages(keys_.reader, texts, request_->own_move, context);
}

std::optional<MachineReading> MachineInfoExchange::collect() {
    std::vector<std::string> outgoing;
    std::optional<MachineReading> found;
    {
        std::lock_guard lock(mutex_);
        if (!request_) return std::nullopt;
        if (!sent_) {
            if (clock_() >= due_) _sequence_locked(outgoing);
        } else {
            MachineReading reading = _read_locked();
            if (!reading.empty() && reading != last_) {
                last_ = reading;
                found = std::move(reading);
            }
        }
    }
    _send(outgoing);
    return found;
}

}  // namespace kx
