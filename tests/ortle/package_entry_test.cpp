// The shared library as the console loads it: one exported symbol, the interface's version, and
// managers made (or refused) through it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ortle/board_package.h"

namespace ortle {
namespace {

// Opens the built library at run time and looks up its entry function by name; everything else is
// reached through the PackageEntry which that function returns. RTLD_NOW makes an unresolved
// symbol fail at loading, and RTLD_LOCAL keeps the library's symbols to itself. The handle has one
// owner, since a copy would close it twice. It must outlive the managers, whose code lies in the
// library.
class LoadedPackage {
public:
    LoadedPackage() : handle_(::dlopen(KX_BIN_DIR "/libortle.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedPackage() {
        if (handle_ != nullptr) ::dlclose(handle_);
    }
    LoadedPackage(const LoadedPackage&) = delete;
    LoadedPackage& operator=(const LoadedPackage&) = delete;

    [[nodiscard]] void* symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }
    [[nodiscard]] bool loaded() const { return handle_ != nullptr; }

private:
    void* handle_;
};

TEST(OrtlePackageEntry, TheLibraryExportsTheEntryAndMakesManagers) {
    LoadedPackage package;
    ASSERT_TRUE(package.loaded()) << ::dlerror();
    const auto entry_function = reinterpret_cast<OrtlePackageEntryFunction>(package.symbol(ENTRY_SYMBOL));
    ASSERT_NE(entry_function, nullptr);
    // The rules library linked into the package stays inside it.
    EXPECT_EQ(package.symbol("_ZN2kx5chess8read_fenESt17basic_string_viewIcSt11char_traitsIcEENS0_7FenModeE"), nullptr);

    const PackageEntry* entry = entry_function();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->api_version, API_VERSION);
    const Registry registry = entry->default_registry();
    EXPECT_EQ(registry.adapters, std::vector<std::string>{"dgt"});

    ManagerConfig config;
    config.registry = registry;
    auto manager = entry->make_manager(config);
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->running());
    EXPECT_FALSE(manager->supports_calibration());
    EXPECT_EQ(manager->add_windows_sources().count("serial"), 1u);
    // The manager is destroyed while the library is still loaded; package, declared first, is
    // closed last.
    manager.reset();

    // An adapter name the package does not know makes make_manager() throw, and the exception has
    // to reach the caller through the library's boundary.
    config.registry.adapters = {"another maker's boards"};
    EXPECT_THROW((void)entry->make_manager(config), std::exception);
}

}  // namespace
}  // namespace ortle
