#include "core/electronic_board/board_package.h"

namespace kx {

std::variant<BoardPackage, std::string> load_board_package(const std::filesystem::path& program_folder) {
    const std::filesystem::path path = program_folder / shared_library_file_name(BOARD_PACKAGE_NAME);
    auto opened = SharedLibrary::open(path);
    if (auto* reason = std::get_if<std::string>(&opened)) return *reason;
    auto& library = std::get<SharedLibrary>(opened);
    const auto entry_function = reinterpret_cast<OrtlePackageEntryFunction>(library.symbol(ortle::ENTRY_SYMBOL));
    if (!entry_function) return path.string() + " has no " + ortle::ENTRY_SYMBOL;
    const ortle::PackageEntry* entry = entry_function();
    if (!entry || !entry->make_manager || !entry->default_registry)
        return path.string() + " answered an incomplete entry";
    if (entry->api_version != ortle::API_VERSION)
        return path.string() + " speaks version " + std::to_string(entry->api_version) + ", this program " +
               std::to_string(ortle::API_VERSION);
    return BoardPackage{std::move(library), entry};
}

}  // namespace kx
