/*
 * Builds the port list shared by both platforms from the system's ports and two environment
 * variables, and decides from USB strings whether a device is a DGT board. The platform half calls
 * that check for each port it finds, before the results are merged here.
 */
#include "serial_port.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace ortle {

namespace {

bool names_dgt(std::string text) {
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text.find("DGT") != std::string::npos;
}

}  // namespace

std::vector<PortInfo> list_serial_ports() {
    std::vector<PortInfo> ports;
    std::set<std::string> seen;
    const auto add = [&](PortInfo info) {
        // The first entry for a key wins, so a test board hides a system port of the same path.
        if (seen.insert(info.key).second) ports.push_back(std::move(info));
    };
    for (const auto& path : ports_from_variable(TEST_BOARD_PORTS_VARIABLE)) add({path, path, true, "USB"});
    for (PortInfo& port : system_serial_ports()) add(std::move(port));
    for (const auto& path : ports_from_variable(TEST_OTHER_PORTS_VARIABLE)) add({path, path, false, "serial"});
    return ports;
}

bool is_dgt_usb_identity(const std::string& manufacturer, const std::string& product) {
    return names_dgt(manufacturer) || names_dgt(product);
}

std::vector<std::string> ports_from_variable(const char* name) {
#ifdef _WIN32
    constexpr char SEPARATOR = ';';
#else
    constexpr char SEPARATOR = ':';
#endif
    std::vector<std::string> ports;
    const char* value = std::getenv(name);
    if (value == nullptr) return ports;
    std::string current;
    // The terminating zero also ends a path, so the last one is stored; on POSIX "a::b" gives "a"
    // and "b".
    for (const char* c = value;; ++c) {
        if (*c == SEPARATOR || *c == '\0') {
            if (!current.empty()) ports.push_back(current);
            current.clear();
            if (*c == '\0') break;
        } else {
            current.push_back(*c);
        }
    }
    return ports;
}

}  // namespace ortle
