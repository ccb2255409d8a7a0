#pragma once
// The DGT board's serial protocol: single-byte commands from the computer, framed messages from
// the board. A message is an id byte with the top bit set, two 7-bit bytes of total length
// (header included) and data bytes whose top bit is clear; that top bit is how a reader finds the
// start of a message again after noise. Field numbers are the board's own: 0 is a8, 63 is h1 when
// the board lies with White on the near side. Pure functions and a reader object; any thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chess/types.h"

namespace ortle::dgt {

using Bytes = std::vector<std::uint8_t>;

// Commands to the board.
inline constexpr std::uint8_t SEND_RESET = 0x40;
inline constexpr std::uint8_t SEND_BOARD = 0x42;
inline constexpr std::uint8_t SEND_UPDATE_BOARD = 0x44;  // field updates, no clock messages
inline constexpr std::uint8_t RETURN_SERIAL_NUMBER = 0x45;
inline constexpr std::uint8_t SEND_TRADEMARK = 0x47;
inline constexpr std::uint8_t SEND_BATTERY_STATUS = 0x4c;
inline constexpr std::uint8_t SEND_VERSION = 0x4d;
inline constexpr std::uint8_t SET_LEDS = 0x60;

// Message ids from the board, the top bit included.
inline constexpr std::uint8_t MESSAGE_BIT = 0x80;
inline constexpr std::uint8_t MSG_BOARD_DUMP = 0x86;
inline constexpr std::uint8_t MSG_CLOCK_TIME = 0x8d;
inline constexpr std::uint8_t MSG_FIELD_UPDATE = 0x8e;
inline constexpr std::uint8_t MSG_BUS_ADDRESS = 0x90;
inline constexpr std::uint8_t MSG_SERIAL_NUMBER = 0x91;
inline constexpr std::uint8_t MSG_TRADEMARK = 0x92;
inline constexpr std::uint8_t MSG_VERSION = 0x93;
inline constexpr std::uint8_t MSG_BATTERY_STATUS = 0xa0;
inline constexpr std::uint8_t MSG_LONG_SERIAL_NUMBER = 0xa2;

inline constexpr int HEADER_SIZE = 3;
inline constexpr int BOARD_DUMP_SIZE = HEADER_SIZE + 64;
inline constexpr int FIELD_UPDATE_SIZE = HEADER_SIZE + 2;
inline constexpr int VERSION_SIZE = HEADER_SIZE + 2;

// Piece codes of the board, by code; 0 is an empty field, 13-15 are the draw/win tokens (no chess piece).
inline constexpr std::array<kx::chess::Piece, 16> PIECE_OF_CODE = {
    kx::chess::NO_PIECE,     kx::chess::WHITE_PAWN,   kx::chess::WHITE_ROOK,   kx::chess::WHITE_KNIGHT,
    kx::chess::WHITE_BISHOP, kx::chess::WHITE_KING,   kx::chess::WHITE_QUEEN,  kx::chess::BLACK_PAWN,
    kx::chess::BLACK_ROOK,   kx::chess::BLACK_KNIGHT, kx::chess::BLACK_BISHOP, kx::chess::BLACK_KING,
    kx::chess::BLACK_QUEEN,  kx::chess::NO_PIECE,     kx::chess::NO_PIECE,     kx::chess::NO_PIECE,
};
inline constexpr std::uint8_t LAST_PIECE_CODE = 0x0f;

// The board's piece codes by its own field numbers.
using Fields = std::array<std::uint8_t, 64>;
// Pieces by our square numbers (a1 = 0), as the board sees them.
using Placement = std::array<kx::chess::Piece, 64>;

[[nodiscard]] kx::chess::Piece piece_of_code(std::uint8_t code);
// Board field <-> square; `rotated` when the board lies with Black on the near side.
[[nodiscard]] int square_of_field(int field, bool rotated);
[[nodiscard]] int field_of_square(int square, bool rotated);
[[nodiscard]] Placement placement_of_fields(const Fields& fields, bool rotated);

struct Message {
    std::uint8_t id = 0;
    Bytes data;  // without the header
};

// Splits the byte stream into messages. Bytes that cannot start or continue a message are counted
// as garbage and skipped; a message left unfinished for longer than `half_message_timeout` is
// dropped, so that a lost byte does not swallow the next good message.
class MessageReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit MessageReader(std::chrono::milliseconds half_message_timeout = std::chrono::milliseconds(500))
        : half_message_timeout_(half_message_timeout) {}

    // The messages completed by `bytes`, oldest first.
    [[nodiscard]] std::vector<Message> feed(const std::uint8_t* bytes, std::size_t size, Clock::time_point now);
    [[nodiscard]] std::vector<Message> feed(const Bytes& bytes, Clock::time_point now) {
        return feed(bytes.data(), bytes.size(), now);
    }
    // Drops a message left unfinished too long; true when it did.
    bool expire(Clock::time_point now);

    [[nodiscard]] std::size_t garbage_bytes() const { return garbage_; }
    [[nodiscard]] std::size_t dropped_messages() const { return dropped_; }

private:
    void _restart(std::uint8_t byte, Clock::time_point now);

    std::chrono::milliseconds half_message_timeout_;
    Bytes partial_;
    std::size_t expected_size_ = 0;
    Clock::time_point started_{};
    std::size_t garbage_ = 0;
    std::size_t dropped_ = 0;
};

// The 64 piece codes of a board dump; nothing for a malformed one.
[[nodiscard]] std::optional<Fields> decode_board_dump(const Message& message);
struct FieldUpdate {
    int field = 0;
    std::uint8_t code = 0;
};
[[nodiscard]] std::optional<FieldUpdate> decode_field_update(const Message& message);
// "3.1" from the two version bytes.
[[nodiscard]] std::optional<std::string> decode_version(const Message& message);
// The printable text of a trademark or serial-number message.
[[nodiscard]] std::string decode_text(const Message& message);
[[nodiscard]] std::optional<int> decode_battery_percent(const Message& message);

// Lights (`on`) or darkens the fields from `first_field` to `last_field`, in the board's numbering.
[[nodiscard]] Bytes set_leds_command(bool on, int first_field, int last_field);

}  // namespace ortle::dgt
