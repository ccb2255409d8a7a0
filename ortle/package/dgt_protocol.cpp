/*
 * Bytes become values in two stages: `MessageReader` cuts the stream into messages by id, length
 * and top bit, and the decoders then check the contents before the caller uses them. The reader
 * alone holds state, one unfinished message and two running counts, so a message may be spread
 * over several reads. The size tables decide which ids can start a message at all. The remaining
 * functions translate between board fields and squares and build the light command.
 */
#include "dgt_protocol.h"

#include <algorithm>

namespace ortle::dgt {

namespace {

// Sizes of the messages whose length the protocol fixes, header included.
struct FixedSize {
    std::uint8_t id;
    std::size_t size;
};
// Also serves as the list of known ids. Clock and bus address messages have no decoder here, but
// without their entries their bytes would count as garbage.
constexpr FixedSize FIXED_SIZES[] = {
    {MSG_BOARD_DUMP, BOARD_DUMP_SIZE},
    {MSG_CLOCK_TIME, 10},
    {MSG_FIELD_UPDATE, FIELD_UPDATE_SIZE},
    {MSG_BUS_ADDRESS, 5},
    {MSG_SERIAL_NUMBER, 8},
    {MSG_VERSION, VERSION_SIZE},
    {MSG_LONG_SERIAL_NUMBER, 13},
};
// Messages of varying length; a longer one is taken for noise.
constexpr std::uint8_t VARIABLE_SIZE_IDS[] = {MSG_TRADEMARK, MSG_BATTERY_STATUS};
// Two 7-bit length bytes can claim up to 16383; the cap keeps a corrupted length from holding the
// reader on a message that never ends.
constexpr std::size_t MAX_VARIABLE_SIZE = 512;

}  // namespace

kx::chess::Piece piece_of_code(std::uint8_t code) {
    return code < PIECE_OF_CODE.size() ? PIECE_OF_CODE[code] : kx::chess::NO_PIECE;
}

// Fields run from the top rank down, squares from the bottom up. Field 12 is row 1, column 4,
// giving (7 - 1) * 8 + 4 = 52, e7; rotated it is 63 - 52 = 11, d2.
int square_of_field(int field, bool rotated) {
    const int square = (7 - field / 8) * 8 + field % 8;
    return rotated ? 63 - square : square;
}

int field_of_square(int square, bool rotated) {
    // The mapping is its own inverse: a flip of the ranks, and the half-turn for a rotated board.
    return square_of_field(square, rotated);
}

Placement placement_of_fields(const Fields& fields, bool rotated) {
    Placement placement{};
    for (int field = 0; field < 64; ++field) placement[square_of_field(field, rotated)] = piece_of_code(fields[field]);
    return placement;
}

namespace {

std::optional<std::size_t> fixed_size(std::uint8_t id) {
    for (const auto& entry : FIXED_SIZES) {
        if (entry.id == id) return entry.size;
    }
    return std::nullopt;
}

bool known_message(std::uint8_t id) {
    return fixed_size(id).has_value() ||
           std::find(std::begin(VARIABLE_SIZE_IDS), std::end(VARIABLE_SIZE_IDS), id) != std::end(VARIABLE_SIZE_IDS);
}

}  // namespace

// Clears the unfinished message without counting it, so `feed` has to add it to the totals first.
// A stray data byte also ends up here and counts as garbage, since every known id has the top bit
// set.
void MessageReader::_restart(std::uint8_t byte, Clock::time_point now) {
    partial_.clear();
    expected_size_ = 0;
    if (known_message(byte)) {
        partial_.push_back(byte);
        started_ = now;
    } else {
        ++garbage_;
    }
}

// The age runs from the id byte, not the latest byte, so a message that trickles in too slowly is
// dropped as well.
bool MessageReader::expire(Clock::time_point now) {
    if (partial_.empty() || now - started_ < half_message_timeout_) return false;
    garbage_ += partial_.size();
    ++dropped_;
    partial_.clear();
    expected_size_ = 0;
    return true;
}

std::vector<Message> MessageReader::feed(const std::uint8_t* bytes, std::size_t size, Clock::time_point now) {
    std::vector<Message> messages;
    // Stale bytes go first, or the new ones would be appended to a message that has already timed
    // out.
    expire(now);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = bytes[i];
        if (partial_.empty() || (byte & MESSAGE_BIT) != 0) {
            // A byte with the top bit set always starts a message: whatever came before was broken.
            if (!partial_.empty()) {
                garbage_ += partial_.size();
                ++dropped_;
            }
            _restart(byte, now);
            continue;
        }
        partial_.push_back(byte);
        if (partial_.size() == HEADER_SIZE) {
            // Both length bytes are below 0x80 here, as a higher one would have restarted the
            // message. 0x00 0x43 gives 67, a board dump; 0x01 0x02 gives 128 + 2 = 130. This
            // `size` hides the parameter of the same name inside the block.
            const std::size_t size = (std::size_t(partial_[1]) << 7) | partial_[2];
            const auto fixed = fixed_size(partial_[0]);
            const bool plausible = fixed ? size == *fixed : size >= HEADER_SIZE && size <= MAX_VARIABLE_SIZE;
            // The data bytes that follow a refused header are then counted as garbage one by one
            // until the next id.
            if (!plausible) {
                garbage_ += partial_.size();
                ++dropped_;
                partial_.clear();
                continue;
            }
            expected_size_ = size;
        }
        // Runs in the same pass as the header check, because a variable message of length 3 has no
        // data and is complete at once.
        if (partial_.size() >= HEADER_SIZE && partial_.size() == expected_size_) {
            messages.push_back(Message{partial_[0], Bytes(partial_.begin() + HEADER_SIZE, partial_.end())});
            partial_.clear();
            expected_size_ = 0;
        }
    }
    return messages;
}

// One code above 15 rejects the whole dump, so a damaged one never replaces part of a position.
std::optional<Fields> decode_board_dump(const Message& message) {
    if (message.id != MSG_BOARD_DUMP || message.data.size() != 64) return std::nullopt;
    Fields fields{};
    for (int field = 0; field < 64; ++field) {
        if (message.data[field] > LAST_PIECE_CODE) return std::nullopt;
        fields[field] = message.data[field];
    }
    return fields;
}

std::optional<FieldUpdate> decode_field_update(const Message& message) {
    if (message.id != MSG_FIELD_UPDATE || message.data.size() != 2) return std::nullopt;
    if (message.data[0] > 63 || message.data[1] > LAST_PIECE_CODE) return std::nullopt;
    return FieldUpdate{message.data[0], message.data[1]};
}

std::optional<std::string> decode_version(const Message& message) {
    if (message.id != MSG_VERSION || message.data.size() != 2) return std::nullopt;
    // The second number is not padded: bytes 3 and 10 give "3.10".
    return std::to_string(message.data[0]) + "." + std::to_string(message.data[1]);
}

// Takes any message id, as trademark and serial numbers share it. A line break becomes a single
// space, other control bytes vanish: "A\r\nB" gives "A B". Nothing printable gives an empty
// string.
std::string decode_text(const Message& message) {
    std::string text;
    for (const std::uint8_t byte : message.data) {
        if (byte >= 0x20 && byte < 0x7f)
            text.push_back(char(byte));
        else if (byte == '\n' && !text.empty() && text.back() != ' ')
            text.push_back(' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<int> decode_battery_percent(const Message& message) {
    // Only the first data byte is used; anything above 100 is no percentage and yields nothing.
    if (message.id != MSG_BATTERY_STATUS || message.data.empty() || message.data[0] > 100) return std::nullopt;
    return int(message.data[0]);
}

// The field numbers are narrowed to bytes unchecked, so the caller must keep them within 0 to 63.
// Giving the same number twice addresses a single field.
Bytes set_leds_command(bool on, int first_field, int last_field) {
    return {SET_LEDS, 0x04, std::uint8_t(on ? 1 : 0), std::uint8_t(first_field), std::uint8_t(last_field), 0x00};
}

}  // namespace ortle::dgt
