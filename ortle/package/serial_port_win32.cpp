/*
 * Lists COM ports through SetupAPI and drives them with blocking Win32 calls. Listing walks the
 * present devices of the ports class, takes each port's name from its registry key and its maker
 * and product from device properties. Opening configures the line and passes the handle to a port
 * object, which closes it when destroyed. Reads and writes are bounded by the comm timeouts, which
 * each read sets again.
 */
#include "serial_port.h"

// wingdi.h would define ERROR, which names an event kind of the package's interface.
#define NOGDI
#include <windows.h>
// SetupAPI needs the Windows types above.
#include <setupapi.h>

#include <algorithm>

namespace ortle {

namespace {

// The device class of serial and parallel ports, {4D36E978-E325-11CE-BFC1-08002BE10318}.
constexpr GUID PORTS_CLASS = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Returns an empty string when the property cannot be read. The buffer starts zeroed and its last
// byte is withheld from the call, so the text is terminated even when the value fills it.
std::string registry_text(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    char buffer[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, property, &type, reinterpret_cast<BYTE*>(buffer),
                                           sizeof(buffer) - 1, nullptr)) {
        return {};
    }
    return buffer;
}

std::string port_name(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, not with a null key.
    if (key == INVALID_HANDLE_VALUE) return {};
    char buffer[64] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    const LONG status = RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : std::string();
}

std::string last_error_text() {
    char buffer[256] = {};
    // Inserts are ignored because no arguments are passed for the placeholders some system
    // messages contain. Windows ends these messages with a line break, which the loop below
    // strips.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, buffer,
                   sizeof(buffer) - 1, nullptr);
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

class Win32SerialPort final : public SerialPort {
public:
    explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
    ~Win32SerialPort() override { CloseHandle(handle_); }
    // A copy would close the same handle a second time.
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    ReadResult read_some(std::chrono::milliseconds wait) override {
        // Returns as soon as a byte is there, or after `wait` with none.
        COMMTIMEOUTS timeouts{};
        // MAXDWORD in both fields is a mode switch, not a duration: ReadFile returns at once with
        // whatever is there, or else waits for the first byte up to the constant below.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        // That mode needs a constant above zero, so a wait of 0 becomes 1 ms.
        timeouts.ReadTotalTimeoutConstant = DWORD(std::max<long long>(1, wait.count()));
        // SetCommTimeouts replaces all the values together; left at zero, this one would take the
        // limit off writes.
        timeouts.WriteTotalTimeoutConstant = 1000;
        if (!SetCommTimeouts(handle_, &timeouts)) return {{}, true, "the port is gone: " + last_error_text()};
        std::uint8_t buffer[4096];
        DWORD got = 0;
        const DWORD started = GetTickCount();
        if (!ReadFile(handle_, buffer, sizeof(buffer), &got, nullptr)) {
            return {{}, true, "read: " + last_error_text()};
        }
        if (got == 0) {
            // Some USB serial drivers answer at once with nothing once the device is gone.
            DWORD errors = 0;
            // Used as a probe: it fails on a vanished device, which tells a lost port from a quiet
            // one.
            if (!ClearCommError(handle_, &errors, nullptr)) return {{}, true, "the port is gone: " + last_error_text()};
            const DWORD waited = GetTickCount() - started;
            // Sleeps out the rest of the wait so that a caller reading in a loop does not spin:
            // with a wait of 100 ms and an answer after 5, it sleeps 95. The unsigned subtraction
            // above stays right when the tick counter wraps.
            if (waited < timeouts.ReadTotalTimeoutConstant) Sleep(timeouts.ReadTotalTimeoutConstant - waited);
        }
        return {Bytes(buffer, buffer + got), false, {}};
    }

    std::string write_all(const Bytes& bytes) override {
        DWORD wrote = 0;
        if (!WriteFile(handle_, bytes.data(), DWORD(bytes.size()), &wrote, nullptr))
            return "write: " + last_error_text();
        // A write that times out still succeeds but with a short count, so the count has to be
        // compared.
        return wrote == bytes.size() ? std::string() : std::string("write: the port takes no more bytes");
    }

private:
    HANDLE handle_;
};

}  // namespace

std::vector<PortInfo> system_serial_ports() {
    std::vector<PortInfo> ports;
    HDEVINFO devices = SetupDiGetClassDevsA(&PORTS_CLASS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices != INVALID_HANDLE_VALUE) {
        SP_DEVINFO_DATA device{};
        // SetupAPI checks this size and refuses the structure without it.
        device.cbSize = sizeof(device);
        for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
            const std::string name = port_name(devices, device);
            // The class also holds parallel ports, whose names start with LPT, and a failed lookup
            // gives an empty name; both are skipped here.
            if (name.rfind("COM", 0) != 0) continue;
            const std::string manufacturer = registry_text(devices, device, SPDRP_MFG);
            const std::string product = registry_text(devices, device, SPDRP_FRIENDLYNAME);
            // Tests for what is not USB, because bridge drivers may use an enumerator of their
            // own, such as FTDIBUS.
            const bool usb = registry_text(devices, device, SPDRP_ENUMERATOR_NAME) != "ACPI";
            // The key stays "COM3" while the path gets the device prefix, without which CreateFile
            // cannot open COM10 and above.
            ports.push_back({name, "\\\\.\\" + name, is_dgt_usb_identity(manufacturer, product), usb ? "USB" : "serial"});
        }
        SetupDiDestroyDeviceInfoList(devices);
    }
    return ports;
}

std::map<std::string, Transport> serial_transports() {
    std::map<std::string, Transport> transports;
    transports["serial"] = {true, "COM ports, USB boards included"};
    transports["bluetooth"] = {false, "Bluetooth boards are not supported by this package"};
    return transports;
}

OpenResult open_serial_port(const std::string& path) {
    // A share mode of 0 makes the open exclusive, so it fails while another handle holds the port.
    // No overlapped flag is given, so reads and writes block.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {nullptr, "io", "cannot open " + path + ": " + last_error_text()};
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    // Fills in the current settings too, so the fields not assigned below keep their values.
    if (!GetCommState(handle, &dcb)) {
        CloseHandle(handle);
        return {nullptr, "io", path + " is not a serial port"};
    }
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    // Both lines are held on steadily instead of being used for handshaking.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(handle, &dcb)) {
        CloseHandle(handle);
        return {nullptr, "io", "cannot set up " + path + ": " + last_error_text()};
    }
    // Drops bytes left from before the open, so the first read starts with fresh data.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return {std::make_unique<Win32SerialPort>(handle), {}, {}};
}

}  // namespace ortle
