#include "serial_port.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ortle {

namespace {

bool names_dgt(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text.find("DGT") != std::string::npos;
}

}  // namespace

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
