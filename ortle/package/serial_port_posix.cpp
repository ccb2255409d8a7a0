/*
 * Finds USB serial devices under /dev and drives them through termios. Listing reads the USB
 * strings from sysfs to mark the boards. Opening sets the line to raw mode and hands the
 * descriptor to a port object, which closes it when destroyed. The descriptor is non-blocking, so
 * waiting happens in poll, and a read or write that finds nothing to do returns at once.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "serial_port.h"

namespace ortle {

namespace {

namespace fs = std::filesystem;

// The device names USB serial bridges get: FTDI and similar chips, and CDC-ACM boards.
constexpr std::array<std::string_view, 2> USB_SERIAL_PREFIXES = {"ttyUSB", "ttyACM"};
constexpr int WRITE_TIMEOUT_MS = 1000;

std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The manufacturer and product strings of the USB device behind /dev/NAME, found by walking up
// from the tty's sysfs device to the first folder that describes a USB device.
std::pair<std::string, std::string> usb_strings(const std::string& name) {
    std::error_code error;
    // Resolves the symlink into the real device tree; the parents of the unresolved path would be
    // folders of /sys/class. On an error the loop is skipped and both strings stay empty, which
    // does not count as a DGT board.
    fs::path device = fs::canonical(fs::path("/sys/class/tty") / name / "device", error);
    // Looks at the device folder itself and at most three parents, since the tty hangs off a USB
    // interface below the device that holds the strings.
    for (int depth = 0; !error && depth < 4 && !device.empty(); ++depth, device = device.parent_path()) {
        if (fs::exists(device / "idVendor", error)) {
            return {first_line(device / "manufacturer"), first_line(device / "product")};
        }
    }
    return {};
}

std::string errno_text(int number) { return std::strerror(number); }

class PosixSerialPort final : public SerialPort {
public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    ReadResult read_some(std::chrono::milliseconds wait) override {
        ReadResult result;
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(wait.count()));
        if (ready < 0) {
            // A signal cut the wait short; that counts as a quiet wait, not as a lost port.
            if (errno == EINTR) return result;
            return {{}, true, "poll: " + errno_text(errno)};
        }
        if (ready == 0) return result;
        // Readable data is checked before the hang-up, so bytes that came in just before the cable
        // was pulled are still delivered.
        if ((pfd.revents & POLLIN) == 0) {
            return {{}, true, (pfd.revents & POLLHUP) != 0 ? "the port hung up" : "the port reported an error"};
        }
        std::array<std::uint8_t, 4096> buffer{};
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got > 0) {
            result.bytes.assign(buffer.begin(), buffer.begin() + got);
        } else if (got == 0) {
            // Poll announced input yet read gave none, which means end of file rather than
            // silence.
            return {{}, true, "end of file on the port"};
        } else if (errno != EAGAIN && errno != EINTR) {
            return {{}, true, "read: " + errno_text(errno)};
        }
        return result;
    }

    std::string write_all(const Bytes& bytes) override {
        std::size_t done = 0;
        // A write may take only part of the bytes: of 10, if 4 go out, the next round starts at
        // offset 4.
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote > 0) {
                done += std::size_t(wrote);
                continue;
            }
            // EAGAIN means the output buffer is full. The poll below then waits for room, up to
            // one second for each stall rather than for the whole message.
            if (wrote < 0 && errno != EAGAIN && errno != EINTR) return "write: " + errno_text(errno);
            pollfd pfd{fd_, POLLOUT, 0};
            if (::poll(&pfd, 1, WRITE_TIMEOUT_MS) <= 0) return "write: the port takes no more bytes";
        }
        return {};
    }

private:
    int fd_;
};

}  // namespace

std::vector<PortInfo> system_serial_ports() {
    std::vector<PortInfo> ports;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        for (const auto prefix : USB_SERIAL_PREFIXES) {
            // Searching backwards from position 0 can match only at the start of the name.
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
    }
    // Directory order is unspecified. The sort is by text, so ttyUSB10 comes before ttyUSB2.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const auto [manufacturer, product] = usb_strings(name);
        const std::string path = "/dev/" + name;
        ports.push_back({path, path, is_dgt_usb_identity(manufacturer, product), "USB"});
    }
    return ports;
}

std::map<std::string, Transport> serial_transports() {
    std::map<std::string, Transport> transports;
    transports["serial"] = {true, "USB and serial ports under /dev (ttyUSB, ttyACM)"};
    transports["bluetooth"] = {false, "Bluetooth boards are not supported by this package"};
    return transports;
}

OpenResult open_serial_port(const std::string& path) {
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open
    // from waiting for a carrier signal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {nullptr, "io", "cannot open " + path + ": " + errno_text(errno)};
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        // Saved first because close may overwrite errno.
        const int number = errno;
        ::close(fd);
        return {nullptr, "io", path + " is not a serial port (" + errno_text(number) + ")"};
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem status lines and CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int number = errno;
        ::close(fd);
        return {nullptr, "io", "cannot set up " + path + ": " + errno_text(number)};
    }
    ::tcflush(fd, TCIOFLUSH);
    // The port object owns the descriptor from here on; the error paths above close it themselves.
    return {std::make_unique<PosixSerialPort>(fd), {}, {}};
}

}  // namespace ortle
