// The board protocol without a port: framing of the byte stream, and decoding of the messages.

#include "dgt_protocol.h"

#include <gtest/gtest.h>

#include "board_sync.h"
#include "core/chess/board.h"
#include "core/chess/fen.h"
#include "serial_port.h"

namespace ortle::dgt {
namespace {

using namespace std::chrono_literals;
using Clock = MessageReader::Clock;

// Byte streams written out by hand go through MessageReader, which cuts them into messages, and
// the decoders then turn the data of a message into fields, pieces or text. A decoder returns
// nothing when the data does not fit its message. The reader keeps an unfinished message between
// calls, and time is handed to it from outside, so timeouts are tested without waiting. Squares
// are converted to the board's own field numbers and back, for a board standing normally and for
// one turned round.
const Bytes FIELD_UPDATE_E4_WHITE_PAWN = {0x8e, 0x00, 0x05, 36, 0x01};
// A message is an id, two length bytes and the data. The length counts the three header bytes too,
// so 5 means two bytes of data, here 3 and 1 for version 3.1.
const Bytes VERSION_3_1 = {0x93, 0x00, 0x05, 0x03, 0x01};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

struct FramingCase {
    const char* name;
    Bytes input;
    std::vector<std::uint8_t> ids;  // of the messages found, in order
    bool garbage;
};

TEST(OrtleDgtFraming, FindsTheMessagesInTheStream) {
    // Ids have their top bit set and data bytes do not, which is how the reader finds its place
    // again. In the message cut short, 0x93 arrives where the dump's fourth data byte should be;
    // the dump is given up and the version message is still found.
    const FramingCase cases[] = {
        {"one message", FIELD_UPDATE_E4_WHITE_PAWN, {MSG_FIELD_UPDATE}, false},
        {"two back to back", join({VERSION_3_1, FIELD_UPDATE_E4_WHITE_PAWN}), {MSG_VERSION, MSG_FIELD_UPDATE}, false},
        {"modem text before", join({{'O', 'K', '\r', '\n'}, VERSION_3_1}), {MSG_VERSION}, true},
        {"an unknown id", join({{0xfe, 0x00, 0x05, 1, 2}, VERSION_3_1}), {MSG_VERSION}, true},
        {"a wrong length for a fixed-size message", join({{0x8e, 0x00, 0x07}, VERSION_3_1}), {MSG_VERSION}, true},
        {"a message cut short by the next one", join({{0x86, 0x00, 0x43, 1, 2, 3}, VERSION_3_1}), {MSG_VERSION}, true},
        {"a data byte with the top bit set", join({{0x8e, 0x00, 0x05, 0x90, 0x01}, VERSION_3_1}), {MSG_VERSION}, true},
        {"all zeros", Bytes(100, 0x00), {}, true},
    };
    for (const auto& c : cases) {
        // A reader for each case keeps the count of garbage bytes and any unfinished message from
        // reaching the next one.
        MessageReader reader;
        std::vector<std::uint8_t> ids;
        for (const auto& message : reader.feed(c.input, Clock::now())) ids.push_back(message.id);
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(reader.garbage_bytes() > 0, c.garbage) << c.name;
    }
}

TEST(OrtleDgtFraming, AMessageMayArriveByteByByte) {
    MessageReader reader;
    std::vector<Message> found;
    for (const std::uint8_t byte : FIELD_UPDATE_E4_WHITE_PAWN) {
        // Four of the five calls return nothing; the message comes out of the call that brings its
        // last byte.
        for (auto& message : reader.feed(&byte, 1, Clock::now())) found.push_back(message);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, (Bytes{36, 0x01}));
}

TEST(OrtleDgtFraming, AHalfMessageIsDroppedAfterTheTimeout) {
    MessageReader reader(500ms);
    const auto start = Clock::now();
    EXPECT_TRUE(reader.feed(Bytes{0x86, 0x00, 0x43, 1, 2}, start).empty());
    // With a timeout of 500 ms the half message is still kept after 100 ms and is dropped after
    // 600 ms. expire() returns true only when it drops something.
    EXPECT_FALSE(reader.expire(start + 100ms));
    EXPECT_TRUE(reader.expire(start + 600ms));
    EXPECT_EQ(reader.dropped_messages(), 1u);
    // The rest of the old message, arriving late, is noise and does not hide the next message.
    const auto later = reader.feed(join({{5, 6, 7}, VERSION_3_1}), start + 700ms);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].id, MSG_VERSION);
}

TEST(OrtleDgtMessages, BoardDumpFieldsRunFromA8ToH1) {
    // The start position as a board sends it: a8..h8 black pieces, then the black pawns ...
    Bytes dump = {0x86, 0x00, 67, 0x08, 0x09, 0x0a, 0x0c, 0x0b, 0x0a, 0x09, 0x08};
    dump.insert(dump.end(), 8, 0x07);
    dump.insert(dump.end(), 32, 0x00);
    dump.insert(dump.end(), 8, 0x01);
    // The last eight fields are a1 to h1, so the queen's code 0x06 on d1 comes before the king's
    // 0x05 on e1.
    for (const std::uint8_t code : {0x02, 0x03, 0x04, 0x06, 0x05, 0x04, 0x03, 0x02}) dump.push_back(code);
    MessageReader reader;
    const auto messages = reader.feed(dump, Clock::now());
    ASSERT_EQ(messages.size(), 1u);
    const auto fields = decode_board_dump(messages[0]);
    ASSERT_TRUE(fields);
    EXPECT_EQ(placement_of_fields(*fields, false), placement_of(kx::chess::Board()));
    // Read as a board turned round, the same fields put the black pieces on ranks 1 and 2.
    const auto turned = placement_of_fields(*fields, true);
    // The black king is sent as the field for e8, square 60. Turned round it becomes 63 - 60 = 3,
    // which is d1.
    EXPECT_EQ(turned[kx::chess::D1], kx::chess::BLACK_KING);
    EXPECT_EQ(turned[kx::chess::D8], kx::chess::WHITE_KING);
    EXPECT_EQ(turned[kx::chess::A2], kx::chess::BLACK_PAWN);

    auto broken = messages[0];
    broken.data[10] = 0x10;  // no piece has this code
    EXPECT_FALSE(decode_board_dump(broken));
    broken.data.pop_back();
    EXPECT_FALSE(decode_board_dump(broken));
}

TEST(OrtleDgtMessages, PieceCodesNameTheirPieces) {
    const std::pair<std::uint8_t, kx::chess::Piece> codes[] = {
        {0x00, kx::chess::NO_PIECE},
        {0x01, kx::chess::WHITE_PAWN},
        {0x02, kx::chess::WHITE_ROOK},
        {0x03, kx::chess::WHITE_KNIGHT},
        {0x04, kx::chess::WHITE_BISHOP},
        {0x05, kx::chess::WHITE_KING},
        {0x06, kx::chess::WHITE_QUEEN},
        {0x07, kx::chess::BLACK_PAWN},
        {0x08, kx::chess::BLACK_ROOK},
        {0x09, kx::chess::BLACK_KNIGHT},
        {0x0a, kx::chess::BLACK_BISHOP},
        {0x0b, kx::chess::BLACK_KING},
        {0x0c, kx::chess::BLACK_QUEEN},
        // The draw and win tokens are no chess pieces.
        {0x0d, kx::chess::NO_PIECE},
        {0x0f, kx::chess::NO_PIECE},
        {0x40, kx::chess::NO_PIECE},
    };
    // The code is printed as an int, since a std::uint8_t would be written to the message as a
    // character.
    for (const auto& [code, piece] : codes) EXPECT_EQ(piece_of_code(code), piece) << int(code);
}

TEST(OrtleDgtMessages, FieldUpdatesAndVersionDecode) {
    const auto update = decode_field_update(Message{MSG_FIELD_UPDATE, {36, 0x01}});
    ASSERT_TRUE(update);
    // Fields are counted from a8 along each rank, so 36 = 4 * 8 + 4 is the fifth file of the fifth
    // rank from the top, e4. Turned round, the same field is d5.
    EXPECT_EQ(square_of_field(update->field, false), kx::chess::E4);
    EXPECT_EQ(square_of_field(update->field, true), kx::chess::D5);
    EXPECT_EQ(piece_of_code(update->code), kx::chess::WHITE_PAWN);
    // Fields run from 0 to 63, so 64 is refused, as is a piece code of 0x11 in the next line.
    EXPECT_FALSE(decode_field_update(Message{MSG_FIELD_UPDATE, {64, 0x01}}));
    EXPECT_FALSE(decode_field_update(Message{MSG_FIELD_UPDATE, {36, 0x11}}));
    EXPECT_EQ(decode_version(Message{MSG_VERSION, {3, 1}}), "3.1");
    // The first byte is the percentage, and the one after it does not disturb the result. A value
    // above 100, such as 120 below, gives nothing.
    EXPECT_EQ(decode_battery_percent(Message{MSG_BATTERY_STATUS, {80, 0x7f}}), 80);
    EXPECT_FALSE(decode_battery_percent(Message{MSG_BATTERY_STATUS, {120}}));
    // The line break becomes a space and the control character 0x01 is left out.
    EXPECT_EQ(decode_text(Message{MSG_TRADEMARK, {'D', 'G', 'T', '\n', 'x', 0x01}}), "DGT x");
}

TEST(OrtleDgtMessages, LedCommandNamesTheBoardsFields) {
    // The second byte counts the four bytes after it: on or off, two fields and a closing zero. A
    // single square is sent as the same field twice.
    EXPECT_EQ(set_leds_command(true, 52, 52), (Bytes{0x60, 0x04, 0x01, 52, 52, 0x00}));
    EXPECT_EQ(set_leds_command(false, 0, 63), (Bytes{0x60, 0x04, 0x00, 0, 63, 0x00}));
    EXPECT_EQ(field_of_square(kx::chess::E2, false), 52);
    EXPECT_EQ(field_of_square(kx::chess::E2, true), 11);
    // Lights go from square to field and moves from field to square, so the two conversions must
    // undo each other on every square.
    for (int square = 0; square < 64; ++square) {
        EXPECT_EQ(square_of_field(field_of_square(square, true), true), square);
    }
}

TEST(OrtleUsbIdentity, OnlyTheMakersNameMakesABoard) {
    // The letters DGT in either text are enough, in capitals or not. A general USB adapter's name
    // is not, even though a board may be connected through it.
    const struct {
        const char* manufacturer;
        const char* product;
        bool board;
    } cases[] = {
        {"DGT", "DGT Chessboard", true},
        {"FTDI", "DGT Board", true},
        {"dgt projects", "", true},
        {"FTDI", "FT232R USB UART", false},  // a plain adapter: maybe a board, asked only on request
        {"Prolific Technology Inc.", "USB-Serial Controller", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_dgt_usb_identity(c.manufacturer, c.product), c.board) << c.manufacturer << " / " << c.product;
    }
}

}  // namespace
}  // namespace ortle::dgt
