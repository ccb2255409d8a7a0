/*
 * Requests leave as command bytes through `send`, and answers come back only through `poll`, which
 * passes the port's bytes to the message reader and has `_apply` fold each message into the
 * identity, fields and battery level. `handshake` and `probe` put their questions and then share
 * `_await`, which polls until enough is known, the time is up or stop is raised. Answers are not
 * matched to questions, so a message changes the state whenever it arrives. Once connected, the
 * caller has to keep polling, or field updates stay unread.
 */
#include "dgt_connection.h"

#include <algorithm>
#include <cctype>

namespace ortle {

namespace {

// Board kinds told apart by a word of the trademark text (lower case), with their lights.
struct BoardKind {
    std::string_view word;
    std::string_view name;
    bool has_leds;
};
constexpr BoardKind BOARD_KINDS[] = {
    {"revelation", "DGT Revelation II", true},
    {"pegasus", "DGT Pegasus", true},
};
constexpr std::string_view PLAIN_BOARD_NAME = "DGT e-Board";
// The longest wait of one read in `_await`, and so roughly how late a raised stop flag is noticed.
constexpr auto POLL_STEP = std::chrono::milliseconds(20);

// Searches for each word anywhere in the text; with two words present, the earlier table entry
// wins. Null means a plain board, also when the trademark is empty.
const BoardKind* kind_of(const std::string& trademark) {
    std::string lower = trademark;
    // The cast through unsigned char matters: `std::tolower` is undefined for negative values,
    // which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& kind : BOARD_KINDS) {
        if (lower.find(kind.word) != std::string::npos) return &kind;
    }
    return nullptr;
}

}  // namespace

bool trademark_has_leds(const std::string& trademark) {
    const auto* kind = kind_of(trademark);
    return kind != nullptr && kind->has_leds;
}

std::string BoardIdentity::name() const {
    const auto* kind = kind_of(trademark);
    std::string text(kind ? kind->name : PLAIN_BOARD_NAME);
    if (!version.empty()) text += " " + version;
    return text;
}

DgtConnection::DgtConnection(std::unique_ptr<SerialPort> port, std::string port_name, TraceRecorder& trace)
    : port_(std::move(port)), port_name_(std::move(port_name)), trace_(trace) {}

// Recorded before the write, so the trace also shows a command whose write failed.
std::string DgtConnection::send(const Bytes& bytes) {
    trace_.record("out", port_name_, bytes);
    return port_->write_all(bytes);
}

// Success needs only the version and a board dump. A trademark, serial number or battery level
// that does not come leaves its field unset without failing the handshake.
std::optional<Problem> DgtConnection::handshake(std::chrono::milliseconds timeout, const std::atomic<bool>& stop) {
    const Bytes questions = {dgt::SEND_RESET,           dgt::SEND_TRADEMARK, dgt::SEND_VERSION,
                             dgt::RETURN_SERIAL_NUMBER, dgt::SEND_BOARD,     dgt::SEND_UPDATE_BOARD,
                             dgt::SEND_BATTERY_STATUS};
    if (auto error = send(questions); !error.empty()) return Problem{"io", error};
    auto problem = _await(timeout, stop, true);
    if (!problem) identity_.has_leds = trademark_has_leds(identity_.trademark);
    return problem;
}

// Does not ask for the fields or update mode, and so waits without requiring a board dump.
std::optional<Problem> DgtConnection::probe(std::chrono::milliseconds timeout, const std::atomic<bool>& stop) {
    if (auto error = send({dgt::SEND_RESET, dgt::SEND_VERSION}); !error.empty()) return Problem{"io", error};
    return _await(timeout, stop, false);
}

// Passes over `trouble` from `poll`, since noise ahead of the first answer need not mean the wrong
// device; only a lost port ends the wait early.
std::optional<Problem> DgtConnection::_await(std::chrono::milliseconds timeout, const std::atomic<bool>& stop,
                                             bool need_board) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && !stop) {
        auto result = poll(POLL_STEP);
        if (result.lost) return result.lost;
        if (!identity_.version.empty() && (!need_board || have_board_)) return std::nullopt;
    }
    // Tested before the garbage count, so that a requested stop is not reported as a foreign
    // device.
    if (stop) return Problem{"timeout", "stopped while waiting for the board"};
    // Separates a port that talks, but not as a DGT board, from a silent one: 12 stray bytes and
    // no version give "garbage", no bytes at all give "timeout".
    if (reader_.garbage_bytes() > 0) {
        return Problem{"garbage", std::to_string(reader_.garbage_bytes()) + " bytes from " + port_name_ +
                                      " that are no DGT board messages"};
    }
    return Problem{"timeout", "no DGT board answered on " + port_name_};
}

DgtConnection::PollResult DgtConnection::poll(std::chrono::milliseconds wait) {
    PollResult result;
    auto read = port_->read_some(wait);
    if (read.failed) {
        result.lost = Problem{"io", read.detail};
        return result;
    }
    trace_.record("in", port_name_, read.bytes);
    const auto now = Clock::now();
    // The reader keeps running totals, so only the difference across this read tells whether it
    // brought new noise.
    const std::size_t garbage_before = reader_.garbage_bytes();
    const std::size_t dropped_before = reader_.dropped_messages();
    // Applied in order of arrival, so an update that follows a dump lands on top of it. An empty
    // read goes through `feed` too, which lets an unfinished message expire on a quiet port.
    for (const auto& message : reader_.feed(read.bytes, now)) _apply(message);
    reader_.expire(now);
    // Must come before the garbage test: a dropped message raises both counts, and the other order
    // would report it as plain noise.
    if (reader_.dropped_messages() != dropped_before) {
        result.trouble = Problem{"timeout", "a message from the board broke off; the board was asked again"};
    } else if (reader_.garbage_bytes() != garbage_before) {
        result.trouble = Problem{"garbage", std::to_string(reader_.garbage_bytes() - garbage_before) +
                                                " bytes that are no DGT board messages; the board was asked again"};
    }
    // Updates may have been lost in the noise: the whole board again puts the fields right.
    if (result.trouble && have_board_) {
        // If this write fails, `lost` and `trouble` are both set, so a caller should look at
        // `lost` first.
        if (auto error = send({dgt::SEND_BOARD}); !error.empty()) result.lost = Problem{"io", error};
    }
    return result;
}

void DgtConnection::_apply(const dgt::Message& message) {
    switch (message.id) {
        case dgt::MSG_BOARD_DUMP:
            if (const auto fields = dgt::decode_board_dump(message)) {
                // Compared before the fields are overwritten. A repeated dump that merely confirms
                // the known position leaves the time of the last change alone.
                if (!have_board_ || *fields != fields_) last_change_ = Clock::now();
                fields_ = *fields;
                have_board_ = true;
            }
            break;
        case dgt::MSG_FIELD_UPDATE:
            if (const auto update = dgt::decode_field_update(message)) {
                // The decoder lets through only fields 0 to 63, which keeps the index inside the
                // array. An update ahead of the first dump is stored, but `have_board_` stays
                // false until a dump replaces everything.
                fields_[update->field] = update->code;
                last_change_ = Clock::now();
            }
            break;
        case dgt::MSG_VERSION:
            if (auto version = dgt::decode_version(message)) identity_.version = *version;
            break;
        case dgt::MSG_TRADEMARK:
            identity_.trademark = dgt::decode_text(message);
            break;
        case dgt::MSG_SERIAL_NUMBER:
        // Both forms of the serial number share one string; the one that arrives last stays.
        case dgt::MSG_LONG_SERIAL_NUMBER:
            identity_.serial_number = dgt::decode_text(message);
            break;
        case dgt::MSG_BATTERY_STATUS:
            // An unusable report keeps the previous level.
            if (auto percent = dgt::decode_battery_percent(message)) battery_percent_ = percent;
            break;
        default:
            break;
    }
}

}  // namespace ortle
