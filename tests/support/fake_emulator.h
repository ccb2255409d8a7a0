#pragma once
// Launchers for the fake emulator (tools/fake_emulator), made from its launcher template the
// way a test wants it: any ".bat" name, any arguments.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kx::testing {

inline std::filesystem::path write_fake_emulator_launcher(const std::filesystem::path& folder,
                                                          const std::string& file_name, const std::string& args) {
    std::ifstream in(std::filesystem::path(KX_SOURCE_ROOT) / "tools/fake_emulator/launcher.bat.in");
    std::ostringstream text;
    text << in.rdbuf();
    std::string launcher = text.str();
    const auto put = [&](const std::string& placeholder, const std::string& value) {
        launcher.replace(launcher.find(placeholder), placeholder.size(), value);
    };
    put("@FAKE_EMULATOR@", std::string(KX_BIN_DIR) + "/fake_emulator");
    put("@FAKE_EMULATOR_ARGS@", args);
    const std::filesystem::path path = folder / file_name;
    std::ofstream(path, std::ios::binary) << launcher;
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace kx::testing
