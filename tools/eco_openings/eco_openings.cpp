// Turns an ECO classification file in Scid's format into the program's opening names,
// "eco_openings.json": a list of {"eco", "name", "uci"} in the order of the source.
//
//   eco_openings <source.eco> <eco_openings.json>
//
// A source record is a code, a quoted name and SAN moves up to "*", possibly over several lines;
// lines starting with "#" are comments. Scid's finer codes (A00b, C60a1) are cut to the standard
// three characters. Records without moves (the start position) and records whose moves cannot be
// played are left out and counted; the exit code is 1 only when nothing usable was read or the
// output cannot be written.

#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/app_config.h"
#include "core/base/atomic_file.h"
#include "core/chess/board.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace {

struct Record {
    std::string code;
    std::string name;
    std::vector<std::string> san;
};

struct Source {
    std::vector<Record> records;
    std::vector<std::string> problems;
};

std::string without_comments(std::istream& in) {
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] == '#') continue;
        text += line;
        text += '\n';
    }
    return text;
}

// "12.Nf3" -> "Nf3", "3..." -> "", "e4" -> "e4".
std::string without_move_number(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    if (i == 0 || i == token.size() || token[i] != '.') return token;
    while (i < token.size() && token[i] == '.') ++i;
    return token.substr(i);
}

Source read_source(const std::string& text) {
    Source source;
    std::size_t pos = 0;
    const auto skip_blanks = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    };
    const auto word = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        return text.substr(start, pos - start);
    };
    for (skip_blanks(); pos < text.size(); skip_blanks()) {
        Record record{word(), {}, {}};
        skip_blanks();
        const std::size_t close = pos < text.size() && text[pos] == '"' ? text.find('"', pos + 1) : std::string::npos;
        if (close == std::string::npos) {
            source.problems.push_back(record.code + ": no quoted name; the rest of the file is skipped");
            break;
        }
        record.name = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        bool ended = false;
        for (skip_blanks(); pos < text.size(); skip_blanks()) {
            const std::string token = word();
            if (token == "*") {
                ended = true;
                break;
            }
            if (std::string move = without_move_number(token); !move.empty()) record.san.push_back(std::move(move));
        }
        if (!ended)
            source.problems.push_back(record.code + " \"" + record.name + "\": no closing *");
        else
            source.records.push_back(std::move(record));
    }
    return source;
}

// The moves in UCI, or the problem.
std::optional<std::vector<std::string>> uci_moves(const Record& record, std::string& problem) {
    kx::chess::Board board;
    std::vector<std::string> moves;
    for (const std::string& san : record.san) {
        const auto move = kx::chess::parse_san(board, san);
        if (!move) {
            problem = record.code + " \"" + record.name + "\": " + move.error;
            return std::nullopt;
        }
        moves.push_back(kx::chess::to_uci(*move.value));
        board.make_move(*move.value);
    }
    return moves;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: eco_openings <source.eco> <eco_openings.json>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "eco_openings: cannot read " << argv[1] << "\n";
        return 1;
    }
    Source source = read_source(without_comments(in));
    std::string out = "[\n";
    std::size_t written = 0, without_moves = 0;
    for (const Record& record : source.records) {
        if (record.san.empty()) {
            ++without_moves;
            continue;
        }
        std::string problem;
        const auto moves = uci_moves(record, problem);
        if (!moves) {
            source.problems.push_back(problem);
            continue;
        }
        const kx::Json entry{{"eco", record.code.substr(0, 3)}, {"name", record.name}, {"uci", *moves}};
        out += (written++ ? ",\n" : "") + entry.dump(-1, ' ', false, kx::Json::error_handler_t::replace);
    }
    out += "\n]\n";
    for (const std::string& problem : source.problems) std::cerr << "eco_openings: skipped " << problem << "\n";
    std::cout << "eco_openings: " << written << " openings from " << argv[1] << " (" << without_moves
              << " without moves, " << source.problems.size() << " skipped)\n";
    if (written == 0) {
        std::cerr << "eco_openings: no openings read\n";
        return 1;
    }
    if (!kx::write_file_atomically(argv[2], out)) {
        std::cerr << "eco_openings: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
