#include "core/machine/computers.h"

#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/museum/history.h"

namespace kx {

namespace {

std::string text_of(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? std::string(trim(it->get<std::string>())) : std::string();
}

std::string programmers_of(const Json& record) {
    const auto it = record.find("programmers");
    if (it == record.end() || !it->is_array()) return {};
    std::string joined;
    for (const Json& person : *it) {
        if (!person.is_string() || trim(person.get<std::string>()).empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined += trim(person.get<std::string>());
    }
    return joined;
}

void fill_from_museum(CuratedRow& row, const History& history) {
    try {
        const auto resolved = history.resolve(row.machine);
        if (!resolved || resolved->computer == nullptr) return;
        const Json& computer = *resolved->computer;
        row.year = text_of(computer, "year");
        if (row.year.empty()) {
            const auto year = computer.find("year");
            if (year != computer.end() && year->is_number_integer()) row.year = std::to_string(year->get<long long>());
        }
        row.programmers = programmers_of(computer);
        row.character = text_of(computer, "playing_character");
    } catch (const std::exception&) {
        // The museum is decoration here: a record of an unexpected shape leaves the row blank.
    }
}

}  // namespace

const Computer* by_machine(std::string_view machine) {
    const std::string key = ascii_lower(machine);
    for (const Computer& computer : COMPUTERS)
        if (key == computer.machine) return &computer;
    return nullptr;
}

const Computer* by_name(std::string_view name) {
    const std::string wanted = ascii_lower(trim(name));
    for (const Computer& computer : COMPUTERS)
        if (wanted == ascii_lower(computer.name)) return &computer;
    return nullptr;
}

std::vector<CuratedRow> curated_rows(const History* history,
                                     const std::function<std::string(std::string_view)>& tells) {
    std::vector<CuratedRow> rows;
    for (const Computer& computer : COMPUTERS) {
        CuratedRow row{computer.name, computer.machine, {}, {}, {}, {}, std::nullopt};
        if (history != nullptr && history->available()) fill_from_museum(row, *history);
        if (tells) row.tells = tells(computer.machine);
        rows.push_back(std::move(row));
    }
    return rows;
}

void mark_availability(std::vector<CuratedRow>& rows, const std::optional<std::set<std::string>>& available) {
    for (CuratedRow& row : rows)
        row.available = available ? std::optional<bool>(available->contains(ascii_lower(row.machine))) : std::nullopt;
}

}  // namespace kx
