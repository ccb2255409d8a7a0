// simulated_dgt_board: a DGT electronic chess board behind a pseudo-terminal, for tests.
//
//   simulated_dgt_board --link PATH [--model eboard|revelation] [--version 3.1] [--serial 12345]
//                       [--battery PERCENT] [--rotated] [--fen FEN] [--quiet] [--modem]
//
// It opens a pseudo-terminal pair, points the symbolic link PATH at the slave side, prints
// "ready SLAVE-PATH" and answers the board protocol on it as a board does: reset (0x40), board
// dump (0x42 -> 0x86, 64 fields a8..h1), update modes (0x43, 0x44, 0x4b -> field updates 0x8e),
// serial number (0x45 -> 0x91), trademark (0x47 -> 0x92), version (0x4d -> 0x93), long serial
// number (0x55 -> 0xa2), battery (0x4c -> 0xa0, only with --battery) and the LED command
// (0x60 size pattern first-field last-field 0x00). "revelation" names itself a Revelation II in
// its trademark; "eboard" is a board without lights (it still records LED commands, so a test can
// see that none came). --rotated lays the board with Black on the near side.
//
// Control lines on standard input; each is answered by one line on standard output, "ok" unless
// said otherwise, once its bytes are written:
//   move e2e4          lift the piece on e2, put it on e4 (two field updates; a capture replaces)
//   lift e2            take the piece off e2
//   put e4 wq          put a piece on e4 (w/b and p n b r q k)
//   position FEN       set the whole board (field updates for the squares that change)
//   pull               cable pulled: the pseudo-terminal closes and PATH disappears
//   plug               cable back: a new pseudo-terminal behind the same PATH
//   garbage N          N bytes of noise that are no board message
//   half               the first half of a board dump, never finished
//   flood N            N field updates in a burst (the pieces stay where they are)
//   slow MS            answer the board's commands MS milliseconds late (0: at once)
//   quiet / talk       stop / resume answering, like a port where no board is
//   modem              answer every command with "OK" lines, like a modem
//   battery N          the battery level reported from now on
//   leds?              answers "leds" and the lit squares, a1 first ("leds e2 e4")
//   board?             answers "board" and the FEN placement the board holds
//   quit               end

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/fen.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
namespace chess = kx::chess;

// The board's piece codes, indexed by our Piece value (see core/chess/types.h).
constexpr std::array<std::uint8_t, 14> CODE_OF_PIECE = {
    0x01, 0x03, 0x04, 0x02, 0x06, 0x05,  // white pawn knight bishop rook queen king
    0x00, 0x00,                          // no piece, and a value no piece has
    0x07, 0x09, 0x0a, 0x08, 0x0c, 0x0b,  // black pawn knight bishop rook queen king
};
constexpr std::uint8_t MESSAGE_BOARD_DUMP = 0x86;
constexpr std::uint8_t MESSAGE_FIELD_UPDATE = 0x8e;
constexpr std::uint8_t MESSAGE_SERIAL_NUMBER = 0x91;
constexpr std::uint8_t MESSAGE_TRADEMARK = 0x92;
constexpr std::uint8_t MESSAGE_VERSION = 0x93;
constexpr std::uint8_t MESSAGE_BATTERY = 0xa0;
constexpr std::uint8_t MESSAGE_LONG_SERIAL_NUMBER = 0xa2;
// Commands with data carry a size byte and that many bytes after it.
constexpr std::uint8_t COMMAND_CLOCK_MESSAGE = 0x2b;
constexpr std::uint8_t COMMAND_SET_LEDS = 0x60;
constexpr const char* EBOARD_TRADEMARK =
    "DGT Projects - This DGT board is produced by DGT Projects.\n"
    "DGT Projects is a registered trade mark.\n"
    "220798 ISP/bus/8KP/8KE/P6/Fritz5 Vs 1.00. Serial nr. 00137 1.0";
constexpr const char* REVELATION_TRADEMARK = "DGT Projects - This is a DGT Revelation II board.";
constexpr std::array<std::uint8_t, 8> NOISE = {0x4f, 0x4b, 0x0d, 0x0a, 0xaa, 0x86, 0x7f, 0xff};

struct Options {
    std::string link;
    bool revelation = false;
    std::uint8_t version_major = 3, version_minor = 1;
    std::string serial = "12345";
    std::optional<int> battery;
    bool rotated = false;
    std::string fen{chess::START_FEN};
    bool quiet = false;
    bool modem = false;
};

class SimulatedBoard {
public:
    explicit SimulatedBoard(Options options) : options_(std::move(options)) {
        const auto board = chess::read_fen(options_.fen, chess::FenMode::TOLERANT);
        if (!board) throw std::runtime_error("bad FEN: " + board.error);
        for (int square = 0; square < 64; ++square) squares_[square] = board.value->piece_on(chess::Square(square));
    }

    bool plug() {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return false;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        // Our own descriptor on the slave keeps the master from hanging up while no reader has it open.
        slave_ = slave;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        slave_path_ = ::ttyname(slave);
        const std::string temporary = options_.link + ".new";
        std::filesystem::remove(temporary);
        std::filesystem::create_symlink(slave_path_, temporary);
        std::filesystem::rename(temporary, options_.link);
        update_mode_ = false;
        pending_.clear();
        return true;
    }

    void pull() {
        std::error_code error;
        std::filesystem::remove(options_.link, error);
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        master_ = slave_ = -1;
        pending_.clear();
    }

    int master() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }

    // Bytes from the computer.
    void receive(const Bytes& bytes) {
        for (const std::uint8_t byte : bytes) {
            if (skip_ > 0) {
                command_.push_back(byte);
                if (--skip_ == 0) _finish_command();
                continue;
            }
            if (!command_.empty()) {  // the size byte of a command with data
                command_.push_back(byte);
                skip_ = byte;
                if (skip_ == 0) _finish_command();
                continue;
            }
            if (byte == COMMAND_SET_LEDS || byte == COMMAND_CLOCK_MESSAGE) {
                command_.push_back(byte);
                continue;
            }
            _answer(byte);
        }
    }

    // Sends what is due; the time of the next answer, if any waits.
    std::optional<Clock::time_point> flush() {
        const auto now = Clock::now();
        while (!pending_.empty() && pending_.front().first <= now) {
            _write(pending_.front().second);
            pending_.pop_front();
        }
        if (pending_.empty()) return std::nullopt;
        return pending_.front().first;
    }

    std::string control(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "move") {
            std::string move;
            in >> move;
            const auto from = _square(move.substr(0, 2)), to = _square(move.size() >= 4 ? move.substr(2, 2) : "");
            if (!from || !to) return "error bad move";
            const chess::Piece piece = squares_[*from];
            _set(*from, chess::NO_PIECE);
            _set(*to, piece);
        } else if (word == "lift") {
            std::string name;
            in >> name;
            const auto square = _square(name);
            if (!square) return "error bad square";
            _set(*square, chess::NO_PIECE);
        } else if (word == "put") {
            std::string name, piece;
            in >> name >> piece;
            const auto square = _square(name);
            if (!square || piece.size() != 2 || (piece[0] != 'w' && piece[0] != 'b')) return "error bad put";
            const char letter = char(piece[0] == 'w' ? std::toupper(piece[1]) : piece[1]);
            const chess::Piece p = chess::piece_from_char(letter);
            if (p == chess::NO_PIECE) return "error bad piece";
            _set(*square, p);
        } else if (word == "position") {
            std::string fen;
            std::getline(in >> std::ws, fen);
            const auto board = chess::read_fen(fen, chess::FenMode::TOLERANT);
            if (!board) return "error " + board.error;
            for (int square = 0; square < 64; ++square) _set(square, board.value->piece_on(chess::Square(square)));
        } else if (word == "pull") {
            pull();
        } else if (word == "plug") {
            if (master_ < 0 && !plug()) return "error openpty failed";
        } else if (word == "garbage") {
            int count = 0;
            in >> count;
            Bytes noise;
            for (int i = 0; i < count; ++i) noise.push_back(NOISE[std::size_t(i) % NOISE.size()]);
            _write(noise);
        } else if (word == "half") {
            Bytes dump = _board_dump();
            dump.resize(dump.size() / 2);
            _write(dump);
        } else if (word == "flood") {
            int count = 0;
            in >> count;
            Bytes burst;
            for (int i = 0; i < count; ++i) {
                const int field = i % 64;
                const auto update =
                    _message(MESSAGE_FIELD_UPDATE, {std::uint8_t(field), _code(_square_of_field(field))});
                burst.insert(burst.end(), update.begin(), update.end());
            }
            _write(burst);
        } else if (word == "slow") {
            in >> delay_ms_;
        } else if (word == "quiet") {
            quiet_ = true;
        } else if (word == "talk") {
            quiet_ = modem_ = false;
        } else if (word == "modem") {
            modem_ = true;
        } else if (word == "battery") {
            int percent = 0;
            in >> percent;
            options_.battery = percent;
        } else if (word == "leds?") {
            std::string text = "leds";
            for (int square = 0; square < 64; ++square) {
                if (lit_.count(_field_of_square(square)) != 0) text += " " + chess::square_name(chess::Square(square));
            }
            return text;
        } else if (word == "board?") {
            chess::Board board = chess::Board::empty();
            for (int square = 0; square < 64; ++square) board.put_piece(chess::Square(square), squares_[square]);
            const std::string fen = chess::write_fen(board);
            return "board " + fen.substr(0, fen.find(' '));
        } else if (word == "quit") {
            return "bye";
        } else {
            return "error unknown command " + word;
        }
        return "ok";
    }

private:
    static std::optional<int> _square(const std::string& name) {
        const auto square = chess::parse_square(name);
        if (!square) return std::nullopt;
        return int(*square);
    }
    int _field_of_square(int square) const {
        const int turned = options_.rotated ? 63 - square : square;
        return (7 - turned / 8) * 8 + turned % 8;
    }
    int _square_of_field(int field) const {
        const int square = (7 - field / 8) * 8 + field % 8;
        return options_.rotated ? 63 - square : square;
    }
    std::uint8_t _code(int square) const { return CODE_OF_PIECE[squares_[square]]; }

    static Bytes _message(std::uint8_t id, const Bytes& data) {
        const std::size_t size = data.size() + 3;
        Bytes bytes = {id, std::uint8_t(size >> 7), std::uint8_t(size & 0x7f)};
        bytes.resize(size);
        std::copy(data.begin(), data.end(), bytes.begin() + 3);
        return bytes;
    }
    static Bytes _text(const std::string& text) { return Bytes(text.begin(), text.end()); }

    Bytes _board_dump() const {
        Bytes fields(64);
        for (int field = 0; field < 64; ++field) fields[field] = _code(_square_of_field(field));
        return _message(MESSAGE_BOARD_DUMP, fields);
    }

    void _set(int square, chess::Piece piece) {
        if (squares_[square] == piece) return;
        squares_[square] = piece;
        if (update_mode_)
            _write(_message(MESSAGE_FIELD_UPDATE, {std::uint8_t(_field_of_square(square)), _code(square)}));
    }

    void _answer(std::uint8_t command) {
        if (modem_) {
            _reply(_text("\r\nOK\r\n"));
            return;
        }
        switch (command) {
            case 0x40:
                update_mode_ = false;
                break;
            case 0x42:
                _reply(_board_dump());
                break;
            case 0x43:
            case 0x44:
            case 0x4b:
                update_mode_ = !quiet_;
                break;
            case 0x45:
                _reply(_message(MESSAGE_SERIAL_NUMBER, _text(options_.serial)));
                break;
            case 0x47:
                _reply(
                    _message(MESSAGE_TRADEMARK, _text(options_.revelation ? REVELATION_TRADEMARK : EBOARD_TRADEMARK)));
                break;
            case 0x4c:
                if (options_.battery) {
                    _reply(_message(MESSAGE_BATTERY, {std::uint8_t(*options_.battery), 0x7f, 0x7f, 0, 0, 0, 0, 0, 0}));
                }
                break;
            case 0x4d:
                _reply(_message(MESSAGE_VERSION, {options_.version_major, options_.version_minor}));
                break;
            case 0x55:
                _reply(_message(MESSAGE_LONG_SERIAL_NUMBER, _text(("00000" + options_.serial).substr(0, 10))));
                break;
            default:
                break;  // a command this board does not know is ignored, as boards do
        }
    }

    void _finish_command() {
        const Bytes command = std::move(command_);
        command_.clear();
        // 0x60 0x04 pattern first last 0x00: the fields first..last lit (pattern 1) or dark (0).
        if (command[0] != COMMAND_SET_LEDS || command.size() < 5) return;
        const int first = std::min<int>(command[3], 63), last = std::min<int>(command[4], 63);
        for (int field = first; field <= last; ++field) {
            if (command[2] != 0)
                lit_.insert(field);
            else
                lit_.erase(field);
        }
    }

    void _reply(const Bytes& bytes) {
        if (quiet_) return;
        pending_.emplace_back(Clock::now() + std::chrono::milliseconds(delay_ms_), bytes);
        flush();
    }

    void _write(const Bytes& bytes) {
        if (master_ < 0) return;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (wrote > 0) {
                done += std::size_t(wrote);
            } else {
                pollfd pfd{master_, POLLOUT, 0};
                if (::poll(&pfd, 1, 1000) <= 0) return;  // nobody reads: the rest is lost, as on a wire
            }
        }
    }

    Options options_;
    std::array<chess::Piece, 64> squares_{};
    std::set<int> lit_;  // by field
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
    bool update_mode_ = false;
    bool quiet_ = false;
    bool modem_ = false;
    int delay_ms_ = 0;
    Bytes command_;
    int skip_ = 0;
    std::deque<std::pair<Clock::time_point, Bytes>> pending_;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--link")
            options.link = value();
        else if (arg == "--model")
            options.revelation = value() == "revelation";
        else if (arg == "--serial")
            options.serial = value();
        else if (arg == "--battery")
            options.battery = std::stoi(value());
        else if (arg == "--rotated")
            options.rotated = true;
        else if (arg == "--fen")
            options.fen = value();
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--modem")
            options.modem = true;
        else if (arg == "--version") {
            const std::string v = value();
            const auto dot = v.find('.');
            if (dot == std::string::npos) return std::nullopt;
            options.version_major = std::uint8_t(std::stoi(v.substr(0, dot)));
            options.version_minor = std::uint8_t(std::stoi(v.substr(dot + 1)));
        } else
            return std::nullopt;
    }
    if (options.link.empty()) return std::nullopt;
    return options;
}

int run(int argc, char** argv) {
    std::optional<Options> options;
    try {
        options = parse_options(argc, argv);
    } catch (const std::exception&) {
        options.reset();  // a number that does not read
    }
    if (!options) {
        std::cerr << "usage: simulated_dgt_board --link PATH [--model eboard|revelation] [--version M.m] "
                     "[--serial N] [--battery PERCENT] [--rotated] [--fen FEN] [--quiet] [--modem]\n";
        return 2;
    }
    SimulatedBoard board(*options);
    if (!board.plug()) {
        std::cerr << "simulated_dgt_board: openpty failed\n";
        return 1;
    }
    if (options->quiet) board.control("quiet");
    if (options->modem) board.control("modem");
    std::cout << "ready " << board.slave_path() << std::endl;
    std::string input;
    for (;;) {
        const auto due = board.flush();
        int timeout = -1;
        if (due) {
            timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now()).count()) + 1;
            timeout = std::max(timeout, 0);
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {board.master(), POLLIN, 0}};
        const int count = board.master() >= 0 ? 2 : 1;
        if (::poll(fds, nfds_t(count), timeout) < 0) continue;
        if (count == 2 && (fds[1].revents & POLLIN) != 0) {
            std::array<std::uint8_t, 1024> buffer{};
            const ssize_t got = ::read(board.master(), buffer.data(), buffer.size());
            if (got > 0) board.receive(Bytes(buffer.begin(), buffer.begin() + got));
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            char chunk[4096];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
            if (got <= 0) break;
            input.append(chunk, std::size_t(got));
            std::size_t end;
            while ((end = input.find('\n')) != std::string::npos) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                if (line.empty()) continue;
                const std::string answer = board.control(line);
                std::cout << answer << std::endl;
                if (answer == "bye") {
                    board.pull();
                    return 0;
                }
            }
        }
    }
    board.pull();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "simulated_dgt_board: " << error.what() << "\n";
        return 2;
    }
}
