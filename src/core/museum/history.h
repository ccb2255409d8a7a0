#pragma once
// The museum database "kelmorathix_history.json": read once, indexed, and joined from an emulator's
// machine key to its variant, its computer family and the family's manufacturer.
//
// The file is outside data a user can replace, so reading is defensive: a file too large, nested too
// deep, not UTF-8, not JSON or of the wrong shape leaves the museum closed with the reason in `error`;
// records that are not objects or lack their key are skipped, and a later record with the same key
// replaces an earlier one. Nothing here throws.
//
// Not thread-safe: one thread may `load` (a worker, off the start-up path); the others read only
// after that thread is done with it.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"

namespace kx {

inline constexpr const char* HISTORY_FILE_NAME = "kelmorathix_history.json";
inline constexpr const char* HISTORY_FOLDER_NAME = "history";
// The delivered file is about 120 KB; anything this large is not a museum database.
inline constexpr std::uintmax_t HISTORY_MAX_BYTES = 16 * 1024 * 1024;
// The database's records are three levels deep; deeper input is refused before it is parsed.
inline constexpr int HISTORY_MAX_NESTING = 32;
inline constexpr const char* OTHER_BRAND_ID = "other";

// The delivered database in the program's data folder.
[[nodiscard]] std::filesystem::path delivered_history_path();

struct HistoryCounts {
    std::size_t families = 0;
    std::size_t variants = 0;
    std::size_t manufacturers = 0;
};

// An emulated machine joined to its records; `brand` may be missing.
struct ResolvedMachine {
    const Json* computer = nullptr;
    const Json* variant = nullptr;
    const Json* brand = nullptr;
};

class History {
public:
    explicit History(std::filesystem::path path = delivered_history_path());
    // The index points into its own records.
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Reads and indexes the file the first time it succeeds (a failure is retried at the next call);
    // answers whether the museum is open.
    bool load();
    // The same for a database given as its text (the file's bytes); `load` reads the file into it.
    bool load_text(std::string_view text);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] bool available() const { return available_; }
    // "{kind}: {message}" of the last failed load; empty once read.
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::string& schema_version() const { return schema_version_; }
    [[nodiscard]] HistoryCounts counts() const;

    // Records by key; nothing when absent. Emulator ids are matched without regard to case.
    [[nodiscard]] const Json* variant(std::string_view emulator_id) const;
    [[nodiscard]] const Json* computer(std::string_view id) const;
    [[nodiscard]] const Json* brand(std::string_view id) const;
    // Nothing when the id is unknown or its family's record is absent.
    [[nodiscard]] std::optional<ResolvedMachine> resolve(std::string_view emulator_id) const;

    // Every manufacturer with at least one family, by name without regard to case, "other" last.
    [[nodiscard]] std::vector<const Json*> brands() const;
    // The manufacturer's families, oldest first (no year last), then by title without regard to case.
    [[nodiscard]] std::vector<const Json*> computers_of(std::string_view brand_id) const;
    // The family's variants in the order of its "emulator_ids", the others after them by id.
    [[nodiscard]] std::vector<const Json*> variants_of(std::string_view computer_id) const;

private:
    bool _fail(std::string kind, std::string message);
    void _clear();
    void _index(const Json& database);

    std::filesystem::path path_;
    bool available_ = false;
    std::string error_;
    std::string schema_version_;
    std::map<std::string, Json, std::less<>> brands_;
    std::map<std::string, Json, std::less<>> computers_;
    std::map<std::string, Json, std::less<>> variants_;
    std::map<std::string, std::vector<const Json*>, std::less<>> families_by_brand_;
    std::map<std::string, std::vector<const Json*>, std::less<>> variants_by_computer_;
};

}  // namespace kx
