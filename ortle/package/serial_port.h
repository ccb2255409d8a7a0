#pragma once
// Serial ports: which exist, which are boards, and raw byte I/O at 9600 baud 8N1 without
// handshaking, as DGT boards speak. A POSIX half (termios, sysfs) and a Win32 half (COM ports,
// SetupAPI). A port object is used by one thread at a time.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ortle/board_package.h"

namespace ortle {

using Bytes = std::vector<std::uint8_t>;

struct PortInfo {
    std::string key;          // what `choose` and `probe_port` take: the device path, or "COM3"
    std::string path;         // what `open_serial_port` opens
    bool recognised = false;  // its USB identity is a DGT board's
    std::string transport = "serial";
};

// Only tests set these: ports listed in them are taken as recognised DGT boards, or as further
// unrecognised ports, so that a simulated board on a pseudo-terminal can stand in for a USB one.
// Paths separated by ':' (';' on Windows).
inline constexpr const char* TEST_BOARD_PORTS_VARIABLE = "KELMORATHIX_TEST_BOARD_PORTS";
inline constexpr const char* TEST_OTHER_PORTS_VARIABLE = "KELMORATHIX_TEST_OTHER_PORTS";

// The serial ports of this computer, then the test ports; each key once.
[[nodiscard]] std::vector<PortInfo> list_serial_ports();
// The serial ports of this computer alone (each half's own).
[[nodiscard]] std::vector<PortInfo> system_serial_ports();
// The connection kinds of this computer, by name.
[[nodiscard]] std::map<std::string, Transport> serial_transports();

// Whether a USB device's strings name a DGT board. DGT's USB boards carry the maker's name in the
// manufacturer or product string ("DGT", "DGT Chessboard") over a stock FTDI or CDC-ACM bridge, so
// the vendor and product numbers alone (FTDI's 0403:6001) would take in every USB serial adapter.
[[nodiscard]] bool is_dgt_usb_identity(const std::string& manufacturer, const std::string& product);

// The ports named by a test variable (empty when it is unset).
[[nodiscard]] std::vector<std::string> ports_from_variable(const char* name);

struct ReadResult {
    Bytes bytes;          // empty after a quiet wait
    bool failed = false;  // the port is gone (cable pulled, end of file, read error)
    std::string detail;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Waits up to `wait` for bytes and returns those that arrived.
    [[nodiscard]] virtual ReadResult read_some(std::chrono::milliseconds wait) = 0;
    // Empty on success, else why the bytes could not be written.
    [[nodiscard]] virtual std::string write_all(const Bytes& bytes) = 0;
};

struct OpenResult {
    std::unique_ptr<SerialPort> port;
    std::string kind;  // "io" when the port cannot be opened or is no serial port
    std::string detail;
};

[[nodiscard]] OpenResult open_serial_port(const std::string& path);

}  // namespace ortle
