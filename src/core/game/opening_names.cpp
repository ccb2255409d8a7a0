/*
 * Reads a JSON list of openings and names a game by the longest listed line that its moves begin
 * with. Loading checks each entry, and _add files it under its moves joined by single spaces;
 * lookup joins the game's moves the same way, so both must use the same notation. A file that
 * cannot be read or parsed gives an empty database and a log line, while a malformed entry is
 * skipped and counted.
 */
#include "core/game/opening_names.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"

namespace kx {

namespace {

// Far beyond any real opening list; a larger file is not read into memory.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;

// Whitespace is refused because a space separates the moves in the joined key: one text "e2e4
// e7e5" would give the same key as two moves.
bool _is_move_text(const Json& move) {
    if (!move.is_string()) return false;
    const auto& text = move.get_ref<const std::string&>();
    return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

// Nothing when the entry is not an object with "eco" and "name" texts and a "uci" list of moves.
std::optional<Opening> _entry_from_json(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto eco = entry.find("eco");
    const auto name = entry.find("name");
    const auto uci = entry.find("uci");
    if (eco == entry.end() || !eco->is_string() || name == entry.end() || !name->is_string() || uci == entry.end() ||
        !uci->is_array())
        return std::nullopt;
    Opening opening{eco->get<std::string>(), name->get<std::string>(), {}};
    opening.uci.reserve(uci->size());
    for (const Json& move : *uci) {
        // One bad move discards the whole entry, since a shortened line would put the name on a
        // different position.
        if (!_is_move_text(move)) return std::nullopt;
        opening.uci.push_back(move.get<std::string>());
    }
    return opening;
}

std::string _joined(const std::vector<std::string>& moves) {
    std::string line;
    for (const std::string& move : moves) {
        if (!line.empty()) line += ' ';
        line += move;
    }
    return line;
}

}  // namespace

OpeningDatabase OpeningDatabase::load() {
    return load(packaged_data_directory() / OPENING_NAMES_FILE, [](std::string_view line) { diagnostic_log(line); });
}

OpeningDatabase OpeningDatabase::load(const std::filesystem::path& path, const Log& log) {
    OpeningDatabase database;
    const auto not_loaded = [&](const std::string& why) {
        log("opening names not loaded from " + path.string() + ": " + why);
        return OpeningDatabase();
    };
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return not_loaded(error.message());
    if (size > MAX_FILE_BYTES)
        return not_loaded("the file is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A failed opening shows up here, after the read, because a stream that is not open just
    // yields an empty text.
    if (!file.is_open() || file.bad()) return not_loaded("the file cannot be read");
    Json data;
    try {
        data = Json::parse(text);
    } catch (const Json::exception& parse_error) {
        return not_loaded(parse_error.what());
    }
    if (!data.is_array()) return not_loaded("the file does not hold a list of openings");
    std::size_t skipped = 0;
    for (const Json& entry : data) {
        if (auto opening = _entry_from_json(entry))
            database._add(std::move(*opening));
        else
            ++skipped;
    }
    if (skipped > 0)
        log("opening names: " + std::to_string(skipped) + " of " + std::to_string(data.size()) + " entries in " +
            path.string() + " are malformed and were skipped");
    return database;
}

void OpeningDatabase::_add(Opening entry) {
    // The first entry for a line keeps the key; a later duplicate is stored but not found by
    // lookup. The index is taken before the push below, so it is the place the entry is about to
    // get.
    by_line_.try_emplace(_joined(entry.uci), entries_.size());
    longest_ = std::max(longest_, entry.uci.size());
    entries_.push_back(std::move(entry));
}

std::string OpeningDatabase::lookup(const std::vector<std::string>& moves) const {
    if (moves.empty()) return std::string(STARTING_POSITION);
    // Moves beyond the longest listed line cannot match, so a long game costs no more than that
    // line.
    const std::size_t considered = std::min(moves.size(), longest_);
    // Prefix k of the game is line.substr(0, ends[k]).
    std::string line;
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < considered; ++i) {
        if (i > 0) line += ' ';
        line += moves[i];
        ends.push_back(line.size());
    }
    // Goes from the longest prefix down to the empty one: with two moves considered, k is 2, 1, 0.
    // Testing before the decrement ends the loop after 0 without the unsigned counter wrapping
    // inside it.
    for (std::size_t k = considered + 1; k-- > 0;) {
        const auto found = by_line_.find(line.substr(0, ends[k]));
        if (found != by_line_.end()) {
            const Opening& opening = entries_[found->second];
            return opening.eco + " " + opening.name;
        }
    }
    return std::string(UNCLASSIFIED);
}

}  // namespace kx
