/*
 * Reads the database file, checks it and turns its three lists into maps that answer lookups by
 * id. `load` hands the file's bytes to `load_text`, which refuses bad input step by step before
 * `_index` copies the records in. Two more maps then group pointers to those copies, families by
 * brand and variants by family, already sorted for display. Pointers given out stay valid for the
 * life of the object, because a successful load is not repeated and only a failed one clears the
 * maps. Until a load succeeds, lookups find nothing.
 */
#include "core/museum/history.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <tuple>

#include "core/base/app_paths.h"
#include "core/base/text_helpers.h"
#include "core/museum/history_text.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr int NO_YEAR_ORDER = std::numeric_limits<int>::max();

// The deepest bracket nesting outside strings, counted before parsing: the parser itself copes
// with any depth, but records nested thousands deep cost stack in every later walk over them.
int _nesting_depth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            // An escaped quote must not end the string: in "a\"[" the bracket is still text and is
            // not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closing brackets may take the depth below zero; unbalanced text is left for
            // the parser to refuse.
            --depth;
        }
    }
    return deepest;
}

// The first four characters of the year as a number; unreadable or missing years sort last.
int _year_order(const Json& computer) {
    const std::string year = year_text(computer);
    if (year.size() < 4) return NO_YEAR_ORDER;
    int value = 0;
    // "1985/86" counts as 1985, while "c. 1985" fails at its first letter and sorts last. Checking
    // `end` as well refuses half-read years: "19?5" would otherwise pass as 19.
    const auto [end, error] = std::from_chars(year.data(), year.data() + 4, value);
    return error == std::errc() && end == year.data() + 4 ? value : NO_YEAR_ORDER;
}

// The maps compare with `std::less<>`, so a string_view is looked up without building a string.
const Json* _find(const std::map<std::string, Json, std::less<>>& records, std::string_view key) {
    const auto found = records.find(key);
    return found == records.end() ? nullptr : &found->second;
}

}  // namespace

fs::path delivered_history_path() { return packaged_data_directory() / HISTORY_FOLDER_NAME / HISTORY_FILE_NAME; }

History::History(fs::path path) : path_(std::move(path)) {}

// Clearing first means that a load failing after `_index` leaves no half-filled maps for the next
// try. The result is false so that callers can return it directly.
bool History::_fail(std::string kind, std::string message) {
    _clear();
    error_ = std::move(kind) + ": " + std::move(message);
    return false;
}

void History::_clear() {
    schema_version_.clear();
    brands_.clear();
    computers_.clear();
    variants_.clear();
    families_by_brand_.clear();
    variants_by_computer_.clear();
}

bool History::load() {
    if (available_) return true;
    // The error_code form reports a missing file as a value instead of throwing. Checking the size
    // first keeps an oversized file from being read into memory.
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(path_, size_error);
    if (size_error) return _fail("file not readable", size_error.message());
    if (size > HISTORY_MAX_BYTES)
        return _fail("file too large", std::to_string(size) + " bytes, more than " + std::to_string(HISTORY_MAX_BYTES));
    std::ifstream in(path_, std::ios::binary);
    if (!in) return _fail("file not readable", "cannot open the file");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps just the bytes that arrived, in case the file got shorter after its size was taken;
    // the zero filling would otherwise be parsed too.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return load_text(text);
}

bool History::load_text(std::string_view text) {
    if (available_) return true;
    if (text.size() > HISTORY_MAX_BYTES)
        return _fail("file too large",
                     std::to_string(text.size()) + " bytes, more than " + std::to_string(HISTORY_MAX_BYTES));
    if (_nesting_depth(text) > HISTORY_MAX_NESTING)
        return _fail("bad JSON", "nested deeper than " + std::to_string(HISTORY_MAX_NESTING) + " levels");
    Json database;
    try {
        database = Json::parse(text);
    } catch (const Json::exception& error) {
        return _fail("bad JSON", error.what());
    }
    if (!database.is_object()) return _fail("wrong shape", "the database is not a JSON object");
    // `_index` reads these lists by key from a const object, which requires the keys to exist, so
    // their presence and type are settled here.
    for (const char* key : {"brands", "computers", "variants"}) {
        const auto list = database.find(key);
        if (list == database.end() || !list->is_array())
            return _fail("wrong shape", "brands, computers and variants must be lists");
    }
    _index(database);
    // Tested after indexing because records may be dropped there: a list whose entries all lack
    // ids counts as empty. An empty brands list is accepted.
    if (computers_.empty() || variants_.empty())
        return _fail("empty database", "no computers or no variants in the database");
    available_ = true;
    error_.clear();
    return true;
}

void History::_index(const Json& database) {
    if (const auto version = database.find("schema_version"); version != database.end())
        schema_version_ = value_text(*version);
    // The key goes through `field_text`, so a numeric id 12 is stored under "12". Lower-casing
    // touches the key only; the record keeps its own spelling.
    const auto index = [](const Json& list, const char* key, bool lower, auto& records) {
        for (const Json& record : list) {
            if (!record.is_object()) continue;
            const std::string id = field_text(&record, key);
            if (id.empty()) continue;
            records.insert_or_assign(lower ? ascii_lower(id) : id, record);
        }
    };
    index(database["brands"], "id", false, brands_);
    index(database["computers"], "id", false, computers_);
    index(database["variants"], "emulator_id", true, variants_);
    // Must come before the pointers below are taken, since erasing an entry later would leave them
    // dangling.
    std::erase_if(variants_, [](const auto& entry) { return field_text(&entry.second, "computer_id").empty(); });

    // The addresses hold because map entries do not move and the record maps are not changed after
    // this point. Families without a brand_id gather under the empty key.
    for (const auto& [id, computer] : computers_)
        families_by_brand_[field_text(&computer, "brand_id")].push_back(&computer);
    for (auto& [brand_id, families] : families_by_brand_)
        std::ranges::sort(families, {}, [](const Json* computer) {
            return std::tuple(_year_order(*computer), ascii_lower(field_text(computer, "title")));
        });

    for (const auto& [id, variant] : variants_)
        variants_by_computer_[field_text(&variant, "computer_id")].push_back(&variant);
    for (auto& [computer_id, variants] : variants_by_computer_) {
        std::vector<std::string> order;
        if (const Json* family = _find(computers_, computer_id)) {
            const auto ids = family->find("emulator_ids");
            if (ids != family->end() && ids->is_array())
                for (const Json& id : *ids) order.push_back(ascii_lower(value_text(id)));
        }
        // An id missing from `order` gets the list's length as its position and so sorts behind
        // the listed ones. With emulator_ids b, a and variants a, b, c the keys are (1, a), (0,
        // b), (2, c), which gives b, a, c.
        const auto position = [&order](const Json* variant) {
            const std::string id = ascii_lower(field_text(variant, "emulator_id"));
            const auto found = std::ranges::find(order, id);
            return std::tuple(std::distance(order.begin(), found), id);
        };
        std::ranges::sort(variants, {}, position);
    }
}

HistoryCounts History::counts() const { return {computers_.size(), variants_.size(), brands_.size()}; }

// Variant keys are stored in lower case, so the question is lowered too; computer and brand ids
// are compared exactly.
const Json* History::variant(std::string_view emulator_id) const { return _find(variants_, ascii_lower(emulator_id)); }

const Json* History::computer(std::string_view id) const { return _find(computers_, id); }

const Json* History::brand(std::string_view id) const { return _find(brands_, id); }

std::optional<ResolvedMachine> History::resolve(std::string_view emulator_id) const {
    const Json* found_variant = variant(emulator_id);
    if (!found_variant) return std::nullopt;
    const Json* found_computer = computer(field_text(found_variant, "computer_id"));
    if (!found_computer) return std::nullopt;
    return ResolvedMachine{found_computer, found_variant, brand(field_text(found_computer, "brand_id"))};
}

std::vector<const Json*> History::brands() const {
    std::vector<const Json*> result;
    // A brand_id that has families but no brand record does not appear here, though `computers_of`
    // still answers for it.
    for (const auto& [id, record] : brands_)
        if (families_by_brand_.contains(id)) result.push_back(&record);
    std::ranges::sort(result, {}, [](const Json* record) {
        std::string name = field_text(record, "name");
        // False sorts before true, which puts the "other" brand last; a brand without a name is
        // sorted by its id.
        return std::tuple(field_text(record, "id") == OTHER_BRAND_ID,
                          ascii_lower(name.empty() ? field_text(record, "id") : name));
    });
    return result;
}

std::vector<const Json*> History::computers_of(std::string_view brand_id) const {
    const auto found = families_by_brand_.find(brand_id);
    return found == families_by_brand_.end() ? std::vector<const Json*>{} : found->second;
}

std::vector<const Json*> History::variants_of(std::string_view computer_id) const {
    const auto found = variants_by_computer_.find(computer_id);
    return found == variants_by_computer_.end() ? std::vector<const Json*>{} : found->second;
}

}  // namespace kx
