#include "core/machine/segment_decoding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kx {

namespace {

// Bits a=1, b=2, c=4, d=8, e=16, f=32, g=64.
const std::array<std::pair<int, const char*>, 42> SEGMENTS = {{
    {0, " "},  {63, "0"},  {6, "1"},   {91, "2"},  {79, "3"},  {102, "4"}, {109, "5"}, {125, "6"}, {7, "7"},
    {39, "7"}, {127, "8"}, {111, "9"}, {119, "A"}, {124, "b"}, {57, "C"},  {88, "c"},  {94, "d"},  {121, "E"},
    {123, "e"}, {113, "F"}, {61, "G"},  {118, "H"}, {116, "h"}, {48, "I"},  {30, "J"},  {56, "L"},  {55, "N"},
    {84, "n"},  {92, "o"},  {115, "P"}, {103, "9"}, {80, "r"},  {120, "t"}, {62, "U"},  {28, "u"},  {110, "y"},
    {64, "-"},  {8, "_"},   {1, "\u203E"}, {99, "\u00B0"}, {72, "="}, {9, "="},
}};

// Bit n of a sixteen-segment value is segment n of this order.
const std::array<std::string_view, 16> SEGMENT_ORDER16 = {"A1", "A2", "B", "C", "D2", "D1", "E", "F",
                                                          "G1", "G2", "I", "L", "K", "H", "J", "M"};

// Each character with its shapes, in the order of the font (digits before letters).
const std::array<std::pair<const char*, std::array<const char*, 4>>, 47> FONT16 = {{
    {"0", {"A1 A2 B C D1 D2 E F", "A1 A2 B C D1 D2 E F J K"}},
    {"1", {"B C", "B C J", "I L", "A1 D1 D2 I L"}},
    {"2", {"A1 A2 B D1 D2 E G1 G2"}},
    {"3", {"A1 A2 B C D1 D2 G2", "A1 A2 B C D1 D2 G1 G2"}},
    {"4", {"B C F G1 G2"}},
    {"5", {"A1 A2 C D1 D2 F G1 G2"}},
    {"6", {"A1 A2 C D1 D2 E F G1 G2", "C D1 D2 E F G1 G2"}},
    {"7", {"A1 A2 B C", "A1 A2 J L", "A1 A2 J K"}},
    {"8", {"A1 A2 B C D1 D2 E F G1 G2"}},
    {"9", {"A1 A2 B C D1 D2 F G1 G2", "A1 A2 B C F G1 G2"}},
    {"A", {"A1 A2 B C E F G1 G2"}},
    {"B", {"A1 A2 B C D1 D2 G2 I L", "A1 A2 B C D1 D2 G1 G2 I L"}},
    {"C", {"A1 A2 D1 D2 E F"}},
    {"D", {"A1 A2 B C D1 D2 I L"}},
    {"E", {"A1 A2 D1 D2 E F G1", "A1 A2 D1 D2 E F G1 G2"}},
    {"F", {"A1 A2 E F G1", "A1 A2 E F G1 G2"}},
    {"G", {"A1 A2 C D1 D2 E F G2"}},
    {"H", {"B C E F G1 G2"}},
    {"I", {"A1 A2 D1 D2 I L", "I L"}},
    {"J", {"B C D1 D2 E", "B C D1 D2"}},
    {"K", {"E F G1 J M"}},
    {"L", {"D1 D2 E F"}},
    {"M", {"B C E F H J"}},
    {"N", {"B C E F H M"}},
    {"O", {"A1 A2 B C D1 D2 E F"}},
    {"P", {"A1 A2 B E F G1 G2", "A1 A2 B G2 I L"}},
    {"Q", {"A1 A2 B C D1 D2 E F M"}},
    {"R", {"A1 A2 B E F G1 G2 M", "A1 A2 B G2 I L M"}},
    {"S", {"A1 A2 C D1 D2 F G1 G2"}},
    {"T", {"A1 A2 I L"}},
    {"U", {"B C D1 D2 E F"}},
    {"V", {"E F J K"}},
    {"W", {"B C E F K M"}},
    {"X", {"H J K M"}},
    {"Y", {"H J L"}},
    {"Z", {"A1 A2 D1 D2 J K"}},
    {" ", {""}},
    {"-", {"G1 G2"}},
    {"_", {"D1 D2"}},
    {"\u203E", {"A1 A2"}},
    {"/", {"J K"}},
    {"+", {"G1 G2 I L"}},
    {"*", {"G1 G2 H I J K L M"}},
    {"=", {"D1 D2 G1 G2"}},
    {"'", {"I"}},
    {"\u00B0", {"A1 A2 B F G1 G2"}},
    {"?", {"A1 A2 B G2 L"}},
}};
// Sixteen-segment bit to fourteen-segment bit: the halves of the top and bottom bars merge.
const std::array<int, 16> SIXTEEN_TO_FOURTEEN = {0, 0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

const std::array<std::string_view, 36> READING_WORDS = {
    "PLAY",  "CHECK", "MATE",  "BORIS", "BLACK",  "WHITE",  "ILLEGAL", "ERROR",  "DRAW",
    "LEVEL", "MOVE",  "YOUR",  "THINK", "BOOK",   "WAIT",   "LOSE",    "STOP",   "GAME",
    "ENTER", "CLEAR", "SORRY", "EXPECT", "RESIGN", "STALE", "PROMO",   "CASTLE", "KING",
    "QUEEN", "ROOK",  "BISHOP", "KNIGHT", "PAWN",  "HELP",  "RANK",    "TIME",   "PASS",
};

std::uint32_t _shape16(std::string_view names) {
    std::uint32_t shape = 0;
    while (!names.empty()) {
        const std::size_t blank = names.find(' ');
        const std::string_view name = names.substr(0, blank);
        for (std::size_t bit = 0; bit < SEGMENT_ORDER16.size(); ++bit) {
            if (SEGMENT_ORDER16[bit] == name) shape |= 1u << bit;
        }
        names = blank == std::string_view::npos ? std::string_view{} : names.substr(blank + 1);
    }
    return shape;
}

std::uint32_t _fourteen_of(std::uint32_t shape16) {
    std::uint32_t shape = 0;
    for (std::size_t bit = 0; bit < SIXTEEN_TO_FOURTEEN.size(); ++bit) {
        if (shape16 & (1u << bit)) shape |= 1u << SIXTEEN_TO_FOURTEEN[bit];
    }
    return shape;
}

void _append_once(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The shapes of the font in order of first appearance, each with its characters.
std::vector<std::pair<std::uint32_t, std::vector<std::string>>> _ordered_shapes16() {
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> shapes;
    for (const auto& [character, names] : FONT16) {
        for (const char* name_list : names) {
            if (name_list == nullptr) continue;
            const std::uint32_t shape = _shape16(name_list);
            auto found = std::find_if(shapes.begin(), shapes.end(), [&](const auto& entry) { return entry.first == shape; });
            if (found == shapes.end()) {
                shapes.push_back({shape, {character}});
            } else {
                _append_once(found->second, character);
            }
        }
    }
    return shapes;
}

bool _is_letter(const std::string& character) {
    return character.size() == 1 && ((character[0] >= 'A' && character[0] <= 'Z') || (character[0] >= 'a' && character[0] <= 'z'));
}

bool _is_digit(const std::string& character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

bool _is_file_letter(const std::string& character) {
    return character.size() == 1 && character[0] >= 'A' && character[0] <= 'H';
}

const std::string* _first_of(const std::vector<std::string>& candidates, bool (*kind)(const std::string&)) {
    for (const std::string& candidate : candidates) {
        if (kind(candidate)) return &candidate;
    }
    return nullptr;
}

// Counts non-overlapping matches of `first` followed by `second`, scanning left to right.
int _count_pairs(std::string_view text, bool (*first)(char), bool (*second)(char)) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (first(text[i]) && second(text[i + 1])) {
            ++count;
            i += 2;
        } else {
            ++i;
        }
    }
    return count;
}

bool _file_char(char c) { return c >= 'A' && c <= 'H'; }
bool _rank_char(char c) { return c >= '1' && c <= '8'; }

}  // namespace

const std::map<int, std::string>& seven_segment_table() {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> built;
        for (const auto& [value, character] : SEGMENTS) built.emplace(value, character);
        return built;
    }();
    return table;
}

const std::map<std::uint32_t, std::vector<std::string>>& sixteen_segment_table() {
    static const std::map<std::uint32_t, std::vector<std::string>> table = [] {
        std::map<std::uint32_t, std::vector<std::string>> built;
        for (auto& [shape, characters] : _ordered_shapes16()) built.emplace(shape, std::move(characters));
        return built;
    }();
    return table;
}

const std::map<std::uint32_t, std::vector<std::string>>& fourteen_segment_table() {
    static const std::map<std::uint32_t, std::vector<std::string>> table = [] {
        std::map<std::uint32_t, std::vector<std::string>> built;
        for (const auto& [shape, characters] : _ordered_shapes16()) {
            std::vector<std::string>& image = built[_fourteen_of(shape)];
            for (const std::string& character : characters) _append_once(image, character);
        }
        return built;
    }();
    return table;
}

std::string decode_segments(std::int64_t value) {
    if (value < 0) return " ";
    const auto& table = seven_segment_table();
    const auto found = table.find(static_cast<int>(value & 127));
    std::string character = found == table.end() ? std::string(UNKNOWN) : found->second;
    if (value & 128) character += ".";
    return character;
}

AlphanumericCell decode_alphanumeric(std::int64_t value, int width) {
    if (value < 0) return {{" "}, false};
    const bool sixteen = width >= 16;
    const int bits = sixteen ? 16 : 14;
    const auto& table = sixteen ? sixteen_segment_table() : fourteen_segment_table();
    const auto shape = static_cast<std::uint32_t>(value & ((std::int64_t{1} << bits) - 1));
    const auto found = table.find(shape);
    AlphanumericCell cell;
    cell.candidates = found == table.end() ? std::vector<std::string>{std::string(UNKNOWN)} : found->second;
    cell.point = (value >> bits) != 0;
    return cell;
}

std::vector<std::string> resolve_row(const std::vector<std::vector<std::string>>& cells) {
    bool letter_beyond_files = false;
    bool sure_digit = false;
    int sure_letters = 0;
    for (const auto& cell : cells) {
        if (cell.size() != 1) continue;
        if (_is_letter(cell[0])) {
            ++sure_letters;
            if (!_is_file_letter(cell[0])) letter_beyond_files = true;
        }
        if (_is_digit(cell[0])) sure_digit = true;
    }
    const bool reads_as_letters = letter_beyond_files || (!sure_digit && sure_letters >= 2);

    std::vector<std::string> row;
    row.reserve(cells.size());
    for (const auto& cell : cells) {
        if (cell.empty()) {
            row.emplace_back(" ");
            continue;
        }
        if (cell.size() == 1) {
            row.push_back(cell[0]);
            continue;
        }
        const std::string* letter = _first_of(cell, _is_letter);
        const std::string* digit = _first_of(cell, _is_digit);
        const std::string* chosen = reads_as_letters ? (letter ? letter : digit) : (digit ? digit : letter);
        row.push_back(chosen ? *chosen : cell[0]);
    }
    return row;
}

int reading_score(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c == '.') continue;
        plain += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    int score = 2 * _count_pairs(plain, _file_char, _rank_char) - _count_pairs(plain, _rank_char, _file_char);
    for (std::string_view word : READING_WORDS) {
        if (plain.find(word) != std::string::npos) score += 3;
    }
    return score;
}

}  // namespace kx
