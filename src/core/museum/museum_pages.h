#pragma once
// The museum screen's pages without the widgets: what a page is, the reading history the BACK key
// walks, what each page prints (its blocks and the lines a click follows) and which keys work on it.
// Pure functions over a loaded `History` and a small value type; any thread that owns them.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/museum/history.h"
#include "core/museum/history_text.h"

namespace kx {

// Enough to walk back through a long reading session; older pages are dropped.
inline constexpr std::size_t MUSEUM_PAGE_LIMIT = 40;
inline constexpr const char* MUSEUM_TITLE = "CHESS COMPUTER MUSEUM";
inline constexpr const char* MUSEUM_CLOSED_TITLE = "MUSEUM CLOSED";
inline constexpr const char* UNAVAILABLE_TITLE = "HISTORICAL INFORMATION UNAVAILABLE";
inline constexpr const char* FAMILY_MARK = " \u25C4";

enum class PageKind { computer, brand, index, sources, unknown, closed };

// computer: `id`, and `emulator_id` when opened as the machine's own; brand and sources: `id`;
// index: `engine`; unknown: `emulator_id` and `engine`; closed: nothing.
struct MuseumPage {
    PageKind kind = PageKind::index;
    std::string id;
    std::string emulator_id;
    std::string engine;
    bool operator==(const MuseumPage&) const = default;
};

// The engine in use, asked afresh for every page: its emulator id (none for an ordinary engine) and name.
struct MachineInUse {
    std::optional<std::string> emulator_id;
    std::string engine;
};

// The pages opened, newest last, at most MUSEUM_PAGE_LIMIT.
class PageHistory {
public:
    // Adds the page unless it is the one on top.
    void push(const MuseumPage& page);
    // Drops the top and answers the page below it; nothing (and no change) with fewer than two pages.
    std::optional<MuseumPage> back();
    void clear() { pages_.clear(); }
    [[nodiscard]] std::size_t size() const { return pages_.size(); }

private:
    std::deque<MuseumPage> pages_;
};

// A line a click follows.
struct PickLine {
    std::string text;
    MuseumPage target;
};

struct PageContent {
    std::vector<ArticleBlock> blocks;
    std::vector<PickLine> picks;
};

// Where CURRENT leads: the closed page, the index (no emulated computer), the unknown page or the
// family's article. `log_line` says why when the page is the closed or the unknown one.
struct CurrentPage {
    MuseumPage page;
    std::string log_line;
};
[[nodiscard]] CurrentPage current_page(History& history, const MachineInUse& machine);

// The first line of every page while the museum is open.
[[nodiscard]] std::string status_line(const History& history, const MachineInUse& machine);
[[nodiscard]] PageContent page_content(const History& history, const MuseumPage& page, const MachineInUse& machine);

// The family MAKER and SOURCES work on: the page's own on a computer or sources page, elsewhere the
// family in the machine now; nothing when there is none or the museum is closed.
[[nodiscard]] const Json* page_computer(const History& history, const MuseumPage& page, const MachineInUse& machine);

// BACK, CURRENT, MAKER, MUSEUM and SOURCES; ▲, ▼ and CLOSE always work.
struct MuseumKeys {
    bool back = false;
    bool current = false;
    bool maker = false;
    bool museum = false;
    bool sources = false;
    bool operator==(const MuseumKeys&) const = default;
};
[[nodiscard]] MuseumKeys museum_keys(const History& history, const MuseumPage& page, std::size_t pages_opened,
                                     const MachineInUse& machine);

}  // namespace kx
