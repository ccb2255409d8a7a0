#pragma once
// Older batch files left the emulator's own settings files changed (no video, console output,
// our plugin). These put such files back as a fresh CB-Emu has them; files the program never
// touched stay as they are. Pure apart from the folder function; any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace kx {

// Keys and values of a fresh emulator settings file.
inline constexpr std::pair<const char*, const char*> PRISTINE_INI[] = {
    {"pluginspath", "plugins"}, {"plugin", "chessengine"}, {"output", "auto"}, {"video", "auto"}, {"sound", "auto"}};
// The emulator writes a key padded to this width before its value.
inline constexpr std::size_t INI_KEY_WIDTH = 26;

[[nodiscard]] std::string repair_messchess_ini_text(std::string_view text);
// Every ".ini" in the CB-Emu's MessChess\ini folder; answers how many were rewritten.
int repair_messchess_inis(const std::filesystem::path& cb_emu_dir);

}  // namespace kx
