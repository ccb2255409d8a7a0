/*
 * Decides which museum page to show and what stands on it. `current_page` loads the database if
 * needed and picks the page for the engine in the machine; `page_content` turns a page into text
 * blocks and picks, where a pick carries the page it leads to. `PageHistory` keeps the opened
 * pages for going back, and `museum_keys` tells which keys apply. Only `current_page` loads, and
 * with a database not yet loaded `page_content` gives the closed page. Pages hold ids, not record
 * pointers, so records are looked up anew for each request.
 */
#include "core/museum/museum_pages.h"

#include <array>
#include <cstdio>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

constexpr const char* SOURCES_NOTE =
    "The research behind the article, kept for provenance. KELMORATHIX opens nothing online.";
constexpr const char* CLOSED_TEXT =
    "The historical database could not be read, so there is nothing to show. Everything else works as before.";
constexpr const char* UNKNOWN_HINT = "The id is noted in the diagnostic log. MUSEUM opens the index of manufacturers.";

// `History` keeps one copy of a record per id, so the returned pointer can be compared with those
// from other lookups to tell whether they mean the same family.
const Json* _machine_computer(const History& history, const MachineInUse& machine) {
    if (!history.available() || !machine.emulator_id) return nullptr;
    const auto resolved = history.resolve(*machine.emulator_id);
    return resolved ? resolved->computer : nullptr;
}

std::string _year_column(const Json& computer) {
    const std::string year = year_text(computer);
    std::array<char, 16> column{};
    // Padding on the left to four places lines up the titles that follow: "1985/86" gives "1985",
    // and "985" gets one space in front.
    std::snprintf(column.data(), column.size(), "%4s", utf8_prefix(year, 4).c_str());
    return year.empty() ? std::string(4, ' ') : std::string(column.data());
}

void _computer_page(const History& history, const MuseumPage& page, const MachineInUse& machine, PageContent& content) {
    const Json* computer = history.computer(page.id);
    if (!computer) {
        content.blocks.push_back({BlockKind::title, "ARTICLE NOT FOUND", ""});
        content.blocks.push_back({BlockKind::body, "No article '" + page.id + "' in the museum.", ""});
        return;
    }
    const std::string current = machine.emulator_id.value_or("");
    const Json* variant = nullptr;
    // The variant is passed on only if the machine holds this very family; other families'
    // articles then have no IN THE MACHINE field. `current` can be passed in either case, since an
    // emulator id belongs to one variant and matches nothing in other families.
    if (const auto resolved = machine.emulator_id ? history.resolve(*machine.emulator_id) : std::nullopt;
        resolved && resolved->computer == computer)
        variant = resolved->variant;
    const Json* brand = history.brand(field_text(computer, "brand_id"));
    for (ArticleBlock& block : article(*computer, variant, brand, history.variants_of(page.id), current))
        content.blocks.push_back(std::move(block));
}

void _brand_page(const History& history, const MuseumPage& page, const MachineInUse& machine, PageContent& content) {
    const std::vector<const Json*> families = history.computers_of(page.id);
    // Families can name a brand_id that has no brand record; they are then listed beneath that id
    // in capitals.
    if (const Json* brand = history.brand(page.id))
        content.blocks = brand_article(*brand, families);
    else
        content.blocks.push_back({BlockKind::title, ascii_upper(page.id), ""});
    const Json* in_machine = _machine_computer(history, machine);
    for (const Json* family : families) {
        std::string line = _year_column(*family) + "  " + field_text(family, "title");
        // `in_machine` is null when no known emulated computer is in the machine, and then equals
        // no family.
        if (family == in_machine) line += FAMILY_MARK;
        content.picks.push_back({std::move(line), {PageKind::computer, field_text(family, "id"), "", ""}});
    }
}

void _index_page(const History& history, PageContent& content) {
    const HistoryCounts counts = history.counts();
    content.blocks.push_back({BlockKind::title, MUSEUM_TITLE, ""});
    content.blocks.push_back({BlockKind::body,
                              std::to_string(counts.families) + " historical computer families from " +
                                  std::to_string(counts.manufacturers) + " manufacturers. Choose a manufacturer:",
                              ""});
    // `brands` leaves out manufacturers without families, so the number in brackets is at least 1.
    for (const Json* brand : history.brands()) {
        const std::string id = field_text(brand, "id");
        std::string name = field_text(brand, "name");
        if (name.empty()) name = id;
        content.picks.push_back(
            {name + "  (" + std::to_string(history.computers_of(id).size()) + ")", {PageKind::brand, id, "", ""}});
    }
}

void _sources_page(const History& history, const MuseumPage& page, PageContent& content) {
    const Json* computer = history.computer(page.id);
    // `computer` is null for an unknown id; `field_text` then gives an empty title, and the page
    // says that no sources are recorded.
    const std::string title = field_text(computer, "title");
    content.blocks.push_back({BlockKind::title, title.empty() ? "SOURCES" : title, ""});
    content.blocks.push_back({BlockKind::heading, "SOURCES OF THIS ARTICLE", ""});
    const std::vector<std::string> sources = computer ? sources_of(*computer) : std::vector<std::string>{};
    for (const std::string& source : sources) content.blocks.push_back({BlockKind::source, source, ""});
    if (sources.empty()) content.blocks.push_back({BlockKind::body, "No sources are recorded for this article.", ""});
    content.blocks.push_back({BlockKind::note, SOURCES_NOTE, ""});
}

}  // namespace

void PageHistory::push(const MuseumPage& page) {
    // Opening the page already on top adds no entry; otherwise going back would seem to do
    // nothing.
    if (!pages_.empty() && pages_.back() == page) return;
    // The newest page is at the back, so past the limit the oldest ones are dropped from the
    // front.
    pages_.push_back(page);
    while (pages_.size() > MUSEUM_PAGE_LIMIT) pages_.pop_front();
}

std::optional<MuseumPage> PageHistory::back() {
    // The last entry is the page being shown, so going back needs two. From A, B it removes B and
    // returns A, which stays as the new top; with A alone nothing is removed.
    if (pages_.size() < 2) return std::nullopt;
    pages_.pop_back();
    return pages_.back();
}

CurrentPage current_page(History& history, const MachineInUse& machine) {
    // Returns at once when the database is open. After a failure the file is tried again, so a
    // replaced file is picked up the next time this runs.
    if (!history.load())
        return {{PageKind::closed, "", "", ""},
                "history: the museum database could not be read: " + history.error() + " (" + history.path().string() +
                    ")"};
    // An engine without an emulator id is a normal case: the index opens and the message stays
    // empty.
    if (!machine.emulator_id) return {{PageKind::index, "", "", machine.engine}, ""};
    const auto resolved = history.resolve(*machine.emulator_id);
    // The id and the engine's name are stored in the page itself, so its text still names them if
    // the machine changes while the page is kept for going back.
    if (!resolved)
        return {{PageKind::unknown, "", *machine.emulator_id, machine.engine},
                "history: no museum record for emulator id '" + *machine.emulator_id + "' (engine '" + machine.engine +
                    "')"};
    return {{PageKind::computer, field_text(resolved->computer, "id"), *machine.emulator_id, ""}, ""};
}

std::string status_line(const History& history, const MachineInUse& machine) {
    if (!machine.emulator_id) {
        if (machine.engine.empty()) return "NO EMULATED COMPUTER IN THE MACHINE";
        return "IN THE MACHINE NOW: " + ascii_upper(machine.engine) + ", NOT AN EMULATED COMPUTER";
    }
    const auto resolved = history.resolve(*machine.emulator_id);
    if (!resolved) {
        // Without a record the engine's name is shown, or the emulator id if that name is empty.
        const std::string name = machine.engine.empty() ? *machine.emulator_id : machine.engine;
        return "IN THE MACHINE NOW: " + ascii_upper(name) + " (NO RECORD)";
    }
    // Goes from the most exact name to the least: the variant's name, the family's title, then the
    // emulator id.
    std::string name = field_text(resolved->variant, "display_name");
    if (name.empty()) name = field_text(resolved->computer, "title");
    if (name.empty()) name = *machine.emulator_id;
    return "IN THE MACHINE NOW: " + ascii_upper(name);
}

PageContent page_content(const History& history, const MuseumPage& page, const MachineInUse& machine) {
    PageContent content;
    // Both tests are needed: a page made while the database was closed stays a closed page after a
    // later load, and an unloaded database cannot serve the other kinds. No status line is added
    // here.
    if (page.kind == PageKind::closed || !history.available()) {
        content.blocks.push_back({BlockKind::title, MUSEUM_CLOSED_TITLE, ""});
        content.blocks.push_back({BlockKind::body, CLOSED_TEXT, ""});
        content.blocks.push_back({BlockKind::note, history.error().empty() ? "no database" : history.error(), ""});
        return content;
    }
    switch (page.kind) {
        case PageKind::computer:
            _computer_page(history, page, machine, content);
            break;
        case PageKind::brand:
            _brand_page(history, page, machine, content);
            break;
        case PageKind::index:
            _index_page(history, content);
            break;
        case PageKind::sources:
            _sources_page(history, page, content);
            break;
        case PageKind::unknown:
            content.blocks.push_back({BlockKind::title, UNAVAILABLE_TITLE, ""});
            content.blocks.push_back(
                {BlockKind::body,
                 "The museum has no record of the emulated computer in the machine (emulator id '" + page.emulator_id +
                     "', engine " + (page.engine.empty() ? "?" : page.engine) + ").",
                 ""});
            content.blocks.push_back({BlockKind::body, UNKNOWN_HINT, ""});
            break;
        case PageKind::closed:
            break;
    }
    // Inserted last because `_brand_page` may assign the whole block list, which would wipe a line
    // put there earlier.
    content.blocks.insert(content.blocks.begin(), {BlockKind::status, status_line(history, machine), ""});
    return content;
}

const Json* page_computer(const History& history, const MuseumPage& page, const MachineInUse& machine) {
    if (!history.available()) return nullptr;
    // An article or sources page stands for its own family, and an unknown id there gives null
    // without falling back to the machine. The other kinds use the family in the machine.
    if (page.kind == PageKind::computer || page.kind == PageKind::sources) return history.computer(page.id);
    return _machine_computer(history, machine);
}

MuseumKeys museum_keys(const History& history, const MuseumPage& page, std::size_t pages_opened,
                       const MachineInUse& machine) {
    const bool open = history.available();
    MuseumKeys keys;
    // Matches `PageHistory::back`, which needs two pages. It does not depend on the database, so a
    // closed page can be left too.
    keys.back = pages_opened > 1;
    keys.current = open;
    keys.maker = open && page_computer(history, page, machine) != nullptr;
    keys.museum = open && page.kind != PageKind::index;
    // Sources are offered only from an article, and only if it has at least one non-empty source;
    // on the sources page itself the key is off.
    const Json* computer = page.kind == PageKind::computer ? history.computer(page.id) : nullptr;
    keys.sources = open && computer && !sources_of(*computer).empty();
    return keys;
}

}  // namespace kx
