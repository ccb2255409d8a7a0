#include "core/machine/machine_keys.h"

#include <array>
#include <cstdio>
#include <utility>

#include "core/base/text_helpers.h"
#include "core/machine/machine_commands.h"

namespace kx {

namespace {

const KeyPress MILANO_INFO{":KEY", 2};
const KeyPress MM5_FIRST{":KEY1_3", 128};
const KeyPress MM5_SECOND{":KEY2_3", 128};
const KeyPress CONCHESS_QUESTION{":IN.0", 8};
const KeyPress CONCHESS_OFF{":IN.0", 1};
const KeyPress CONCHESS_STOP{":IN.0", 2};
const KeyPress CONCHESS_LEVEL{":IN.0", 64};
const KeyPress RENAISSANCE_SCROLL{":IN.2", 1};
// The Milano pages through its INFO screens for as long as a search may last.
constexpr int MILANO_INFO_PRESSES = 200;

KeyTable make_milano() {
    KeyTable table;
    table.when = KeyMoment::search;
    table.keys.assign(MILANO_INFO_PRESSES, MILANO_INFO);
    table.gap = 3.0;
    table.settle = 1.5;
    table.reader = KeyReader::milano;
    table.cleanup = {MILANO_INFO, MILANO_INFO};
    table.cleanup_delay = 3.0;
    return table;
}

KeyTable make_mm5() {
    KeyTable table;
    table.when = KeyMoment::search;
    table.keys = {MM5_FIRST, MM5_SECOND};
    table.gap = 1.0;
    table.delay = 0.5;
    table.settle = 2.0;
    table.reader = KeyReader::mm5;
    return table;
}

KeyTable make_conchess(bool victoria) {
    KeyTable table;
    table.keys = {CONCHESS_QUESTION};
    table.gap = CONCHESS_DISPLAY_S;
    table.delay = 2.5;
    table.reader = KeyReader::conchess;
    table.source = KeySource::lamps;
    if (victoria) table.setup = {CONCHESS_LEVEL, CONCHESS_OFF, CONCHESS_STOP};
    table.cleanup = {CONCHESS_OFF};
    table.evaluation = victoria;
    return table;
}

KeyTable make_renaissance() {
    KeyTable table;
    table.when = KeyMoment::search;
    table.gap = 0.5;
    table.reader = KeyReader::renaissance;
    table.source = KeySource::line;
    table.setup = {RENAISSANCE_SCROLL, RENAISSANCE_SCROLL, RENAISSANCE_SCROLL};
    table.setup_after_move = true;
    table.setup_delay = 2.5;
    table.line = KeyLine{{7, 6, 5, 4}, {13, 15, 18, 12, 17, 14, 16}, "s{row}.{column}", true};
    return table;
}

KeyTable make_analyst_dpp() {
    KeyTable table = make_renaissance();
    table.watch = {{":maincpu", "program", 0x486D, 1}, {":maincpu", "program", 0x489E, 2}};
    return table;
}

struct KeyFamily {
    const KeyTable& (*table)();
    std::vector<const char*> machines;
};

const std::vector<KeyFamily>& info_key_families() {
    static const std::vector<KeyFamily> families{
        {renaissance_keys, {"renaissa",   "renaissaa", "renaissab", "analystb",  "analystc1", "analystc2", "analystc3",
                            "analystd1",  "analystd2", "analystdp", "maestroa1", "maestroa2", "maestrob1", "maestrob2",
                            "maestrob3",  "maestroc1", "maestroc2", "maestroc3", "maestrod1", "maestrod2", "maestrodp",
                            "maestrodpp", "sparc",     "sparca",    "bforce"}},
        {analyst_dpp_keys, {"analystdpp"}},
        {milano_keys,
         {"milano", "milanoa", "nshort", "polgar", "polgara", "polgar10", "polgar101", "academy", "academyg",
          "academyga", "academygb", "academytt", "mrisc"}},
        {mm5_keys, {"mm5", "mm5a", "mm5tk", "mm4", "mm4a", "mm4b", "mm4tk", "mm4rebel", "mm4rebeltk"}},
        {conchess_victoria_keys, {"concvicp"}},
        {conchess_keys, {"concams", "concams5", "concams8", "concglap", "concglapa"}},
    };
    return families;
}

std::string press_line(const KeyPress& key, double hold, double gap) {
    return "press " + key.port + " " + std::to_string(key.mask) + " " + std::to_string(frames(hold)) + " " +
           std::to_string(frames(gap));
}

std::string wait_line(double seconds) { return "wait " + std::to_string(frames(seconds)); }

void add_presses(std::vector<std::string>& lines, const std::vector<KeyPress>& keys, double hold, double gap) {
    for (const KeyPress& key : keys) lines.push_back(press_line(key, hold, gap));
}

}  // namespace

const KeyTable& milano_keys() {
    static const KeyTable table = make_milano();
    return table;
}
const KeyTable& mm5_keys() {
    static const KeyTable table = make_mm5();
    return table;
}
const KeyTable& conchess_victoria_keys() {
    static const KeyTable table = make_conchess(true);
    return table;
}
const KeyTable& conchess_keys() {
    static const KeyTable table = make_conchess(false);
    return table;
}
const KeyTable& renaissance_keys() {
    static const KeyTable table = make_renaissance();
    return table;
}
const KeyTable& analyst_dpp_keys() {
    static const KeyTable table = make_analyst_dpp();
    return table;
}

const KeyTable* info_keys(std::string_view machine) {
    const std::string key = ascii_lower(machine);
    for (const KeyFamily& family : info_key_families())
        for (const char* member : family.machines)
            if (key == member) return &family.table();
    return nullptr;
}

std::string tells(std::string_view machine) {
    if (ascii_lower(machine) == "glasgow") return "display: line, eval, depth";
    const KeyTable* keys = info_keys(machine);
    if (keys == nullptr) return {};
    switch (keys->reader) {
        case KeyReader::milano:
            return "evaluation, depth and line";
        case KeyReader::mm5:
            return "evaluation";
        case KeyReader::conchess:
            return keys->evaluation ? "evaluation, depth and line" : "depth and line";
        case KeyReader::renaissance:
            return keys->watch.empty() ? "evaluation" : "evaluation, depth and line";
    }
    return {};
}

int frames(double seconds) { return static_cast<int>(seconds * FRAMES_PER_SECOND); }

KeyMoment presses_at(const KeyTable& keys) { return keys.when; }

std::vector<std::string> command_lines(const KeyTable& keys, bool setup) {
    std::vector<std::string> lines{"clear", wait_line(keys.delay)};
    if (setup) add_presses(lines, keys.setup, keys.hold, SETUP_GAP_S);
    add_presses(lines, keys.keys, keys.hold, keys.gap);
    add_presses(lines, keys.cleanup, keys.hold, CLEANUP_GAP_S);
    return lines;
}

std::vector<std::string> cleanup_lines(const KeyTable& keys) {
    std::vector<std::string> lines{"clear"};
    if (keys.cleanup_delay) lines.push_back(wait_line(*keys.cleanup_delay));
    add_presses(lines, keys.cleanup, keys.hold, CLEANUP_GAP_S);
    return lines;
}

bool setup_after_move(const KeyTable& keys) { return !keys.setup.empty() && keys.setup_after_move; }

std::vector<std::string> setup_lines(const KeyTable& keys) {
    std::vector<std::string> lines{"clear", wait_line(keys.setup_delay.value_or(keys.delay))};
    add_presses(lines, keys.setup, keys.hold, SETUP_GAP_S);
    return lines;
}

double setup_seconds(const KeyTable& keys) {
    if (keys.setup.empty()) return 0.0;
    return static_cast<double>(keys.setup.size()) * (keys.hold + SETUP_GAP_S) - SETUP_GAP_S;
}

double window_seconds(const KeyTable& keys, bool setup) {
    double seconds = keys.delay;
    if (setup) seconds += static_cast<double>(keys.setup.size()) * (keys.hold + SETUP_GAP_S);
    const auto count = static_cast<double>(keys.keys.size());
    return seconds + count * keys.hold + count * keys.gap;
}

double wait_seconds(const KeyTable& keys) { return keys.when == KeyMoment::search ? keys.settle : 0.0; }

std::vector<std::string> watch_lines(const KeyTable& keys) {
    std::vector<std::string> lines;
    for (const MemoryWatch& watch : keys.watch) {
        char address[16];
        std::snprintf(address, sizeof address, "%x", watch.address);
        lines.push_back("watch " + watch.device + " " + watch.space + " " + address + " " +
                        std::to_string(watch.count));
    }
    return lines;
}

}  // namespace kx
