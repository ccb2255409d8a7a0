#include "core/machine/conchess_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

// Event times are sums of steps; this absorbs their rounding.
constexpr double TIME_TOLERANCE = 1e-9;
constexpr double ON_SHARE = 0.85;
constexpr double BLINK_SHARE = 0.15;

struct Slot {
    double time = 0.0;
    std::set<std::string> lit;
};

struct Phase {
    ConchessSignature signature{};
    double start = 0.0;
    double length = 0.0;
    bool closed = false;
};

using SquarePair = std::pair<int, int>;

bool lit(LedState state) { return state != LedState::off; }

std::vector<Slot> sample(const std::vector<LampEvent>& events, double start) {
    std::vector<Slot> slots;
    const double end = events.back().time + CONCHESS_SLOT_S;
    std::set<std::string> state;
    std::size_t next = 0;
    for (double t = start; t <= end + TIME_TOLERANCE; t += CONCHESS_SLOT_S) {
        for (; next < events.size() && events[next].time <= t + TIME_TOLERANCE; ++next) {
            if (events[next].value != 0)
                state.insert(events[next].name);
            else
                state.erase(events[next].name);
        }
        slots.push_back({t, state});
    }
    return slots;
}

ConchessSignature window_signature(const std::vector<Slot>& slots, std::size_t last) {
    ConchessSignature signature{};
    for (std::size_t led = 0; led < CONCHESS_PIECE_LEDS.size(); ++led) {
        int count = 0;
        for (std::size_t i = last + 1 - CONCHESS_WINDOW_SLOTS; i <= last; ++i)
            count += slots[i].lit.contains(CONCHESS_PIECE_LEDS[led]) ? 1 : 0;
        const double share = static_cast<double>(count) / CONCHESS_WINDOW_SLOTS;
        signature[led] = share >= ON_SHARE ? LedState::on : share >= BLINK_SHARE ? LedState::blink : LedState::off;
    }
    return signature;
}

std::vector<Phase> phases_of(const std::vector<Slot>& slots) {
    std::vector<Phase> runs;
    for (std::size_t last = CONCHESS_WINDOW_SLOTS - 1; last < slots.size(); ++last) {
        const ConchessSignature signature = window_signature(slots, last);
        if (!runs.empty() && runs.back().signature == signature) {
            runs.back().length += CONCHESS_SLOT_S;
        } else {
            runs.push_back({signature, slots[last + 1 - CONCHESS_WINDOW_SLOTS].time, CONCHESS_SLOT_S, false});
        }
    }
    std::vector<Phase> phases;
    for (const Phase& run : runs) {
        if (run.length < CONCHESS_MIN_PHASE_S - TIME_TOLERANCE) continue;
        if (!phases.empty() && phases.back().signature == run.signature &&
            run.start - (phases.back().start + phases.back().length) < CONCHESS_MIN_PHASE_S) {
            phases.back().length = run.start + run.length - phases.back().start;
        } else {
            phases.push_back(run);
        }
    }
    std::erase_if(phases,
                  [](const Phase& phase) { return std::none_of(phase.signature.begin(), phase.signature.end(), lit); });
    for (std::size_t i = 0; i < phases.size(); ++i) {
        phases[i].length = std::round(phases[i].length * 1000.0) / 1000.0;
        phases[i].closed = i + 1 < phases.size();
    }
    return phases;
}

std::vector<SquarePair> frequent_pairs(const std::vector<Slot>& slots) {
    std::vector<SquarePair> order;
    std::map<SquarePair, int> counts;
    for (const Slot& slot : slots) {
        std::vector<int> squares;
        for (const std::string& name : slot.lit)
            if (const auto square = conchess_square(name)) squares.push_back(*square);
        if (squares.size() != 2) continue;
        const SquarePair pair{std::min(squares[0], squares[1]), std::max(squares[0], squares[1])};
        if (counts[pair]++ == 0) order.push_back(pair);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](const SquarePair& a, const SquarePair& b) { return counts[a] > counts[b]; });
    if (order.size() > 2) order.resize(2);
    return order;
}

std::optional<chess::Move> move_between(const chess::Board& board, const SquarePair& pair) {
    for (const chess::Move move : chess::generate_legal(board)) {
        const bool joins = (move.from() == pair.first && move.to() == pair.second) ||
                           (move.from() == pair.second && move.to() == pair.first);
        if (joins && (move.promotion_type() == chess::NO_PIECE_TYPE || move.promotion_type() == chess::QUEEN))
            return move;
    }
    return std::nullopt;
}

std::vector<std::string> line_from(chess::Board board, const std::vector<SquarePair>& pairs) {
    std::vector<std::string> line;
    for (const SquarePair& pair : pairs) {
        const auto move = move_between(board, pair);
        if (!move) break;
        line.push_back(chess::to_uci(*move));
        board.make_move(*move);
    }
    return line;
}

std::vector<std::string> expected_line(const chess::Board& board, const std::vector<SquarePair>& pairs) {
    std::vector<std::string> best;
    if (pairs.empty()) return best;
    best = line_from(board, pairs);
    if (pairs.size() == 2) {
        const auto reversed = line_from(board, {pairs[1], pairs[0]});
        if (reversed.size() > best.size()) best = reversed;
    }
    return best;
}

std::optional<int> latest_evaluation(const std::vector<Phase>& phases) {
    for (auto it = phases.rbegin(); it != phases.rend(); ++it)
        if (it->length >= CONCHESS_EVAL_PHASE_S - TIME_TOLERANCE)
            if (const auto value = conchess_evaluation(it->signature)) return value;
    return std::nullopt;
}

std::optional<int> latest_depth(const std::vector<Phase>& phases, bool evaluation) {
    for (std::size_t i = phases.size(); i-- > 0;) {
        const Phase& phase = phases[i];
        if (evaluation) {
            if (!phase.closed || phase.length > CONCHESS_DEPTH_PHASE_S + TIME_TOLERANCE || i == 0 ||
                i + 1 == phases.size())
                continue;
            if (phases[i - 1].length < CONCHESS_EVAL_PHASE_S - TIME_TOLERANCE ||
                phases[i + 1].length < CONCHESS_EVAL_PHASE_S - TIME_TOLERANCE)
                continue;
        } else if (phase.length < CONCHESS_HELD_DEPTH_S - TIME_TOLERANCE) {
            continue;
        }
        if (const auto depth = conchess_depth(phase.signature)) return depth;
    }
    return std::nullopt;
}

std::optional<chess::Board> board_after(std::string_view fen, std::string_view own_move) {
    auto board = chess::read_fen(fen);
    if (!board) return std::nullopt;
    const auto move = chess::parse_uci_move(*board.value, own_move);
    if (!move) return std::nullopt;
    board.value->make_move(*move);
    return board.value;
}

}  // namespace

std::optional<int> conchess_square(std::string_view name) {
    if (name.size() != 3 || name[1] != '.') return std::nullopt;
    const int row = name[0] - '0';
    const int column = name[2] - '0';
    if (row < 1 || row > 8 || column < 0 || column > 7) return std::nullopt;
    return column * 8 + (8 - row);
}

std::optional<int> conchess_depth(const ConchessSignature& signature) {
    std::optional<int> depth;
    for (int piece = LED_P; piece <= LED_Q; ++piece) {
        if (!lit(signature[piece])) continue;
        if (depth) return std::nullopt;
        depth = CONCHESS_LEVEL_LED[piece] + (signature[piece] == LedState::on ? 1 : 0);
    }
    if (!depth) return std::nullopt;
    if (signature[LED_K] == LedState::blink) *depth += 10;
    if (signature[LED_K] == LedState::on) *depth += 20;
    return *depth > CONCHESS_DEPTH_MAX ? std::nullopt : depth;
}

std::optional<int> conchess_evaluation(const ConchessSignature& signature) {
    const auto minors_lit = [&] { return std::any_of(signature.begin(), signature.begin() + LED_Q, lit); };
    if (signature[LED_K] == LedState::off) {
        if (signature[LED_Q] == LedState::blink && !minors_lit()) return 0;
        return std::nullopt;
    }
    const int sign = signature[LED_K] == LedState::on ? 1 : -1;
    if (signature[LED_Q] == LedState::on) {
        int pawns = 0;
        bool blinking = false;
        for (int piece = LED_P; piece < LED_Q; ++piece) {
            if (!lit(signature[piece])) continue;
            pawns += CONCHESS_MATERIAL[piece];
            blinking = blinking || signature[piece] == LedState::blink;
        }
        if (pawns == 0) return std::nullopt;
        return sign * (pawns * 100 + (blinking ? -25 : 25));
    }
    std::optional<int> level;
    for (int piece = LED_P; piece < LED_Q; ++piece) {
        if (!lit(signature[piece])) continue;
        if (level) return std::nullopt;
        level = CONCHESS_LEVEL_LED[piece] + (signature[piece] == LedState::on ? 1 : 0);
    }
    if (!level) return std::nullopt;
    const auto& table = signature[LED_Q] == LedState::off ? CONCHESS_SMALL_CP : CONCHESS_CLEAR_CP;
    return sign * table[static_cast<std::size_t>(*level - 1)];
}

MachineReading read_conchess(const std::vector<LampEvent>& events, std::string_view own_move, std::string_view fen,
                             bool evaluation) {
    MachineReading reading;
    if (events.empty()) return reading;
    std::optional<double> question;
    for (const LampEvent& event : events)
        if (event.name == CONCHESS_QUESTION_LED && event.value != 0) {
            question = event.time;
            break;
        }
    double start = question.value_or(events.front().time);
    if (events.back().time - start > CONCHESS_READ_SPAN_S) start = events.back().time - CONCHESS_READ_SPAN_S;
    const auto slots = sample(events, start);
    const auto phases = phases_of(slots);
    const auto pairs = frequent_pairs(slots);

    if (question && phases.empty() && events.back().time - *question >= CONCHESS_BOOK_BLANK_S - TIME_TOLERANCE &&
        pairs.empty()) {
        reading.book = true;
        return reading;
    }
    const auto board = board_after(fen, own_move);
    if (evaluation) {
        if (const auto white = latest_evaluation(phases)) {
            const bool machine_white = board && board->side_to_move() == chess::BLACK;
            reading.score = "cp " + std::to_string(machine_white ? *white : -*white);
        }
    }
    if (const auto depth = latest_depth(phases, evaluation)) reading.depth = depth;
    if (board) {
        const auto line = expected_line(*board, pairs);
        if (!line.empty()) {
            std::string pv(own_move);
            for (const std::string& move : line) pv += (pv.empty() ? "" : " ") + move;
            reading.pv = pv;
        }
    }
    return reading;
}

}  // namespace kx
