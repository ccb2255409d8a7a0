#pragma once
// The self-test a packaging script runs ("--smoke-test"): are the delivered engines and data files
// there, do the engines speak UCI, and is the electronic board as expected.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx {

inline constexpr const char* EXPECT_EBOARD_PREFIX = "--expect-eboard=";

struct SmokeTestFindings {
    std::vector<std::string> missing;
    std::vector<std::string> invalid;
};

// The packaged data files the program cannot do without (articles, portrait, licence).
[[nodiscard]] std::vector<std::filesystem::path> required_data_files(const std::filesystem::path& data_folder);

// `engines` are checked for presence and with `validate` (true when the file speaks UCI).
[[nodiscard]] SmokeTestFindings smoke_test_findings(const std::vector<std::filesystem::path>& required_files,
                                                    const std::vector<std::filesystem::path>& engines,
                                                    const std::function<bool(const std::filesystem::path&)>& validate,
                                                    const std::vector<std::string>& arguments, bool eboard_available);

// "smoke test: missing=[...] invalid=[...] bundle=... eboard=..."
[[nodiscard]] std::string smoke_test_log_line(const SmokeTestFindings& findings,
                                              const std::optional<std::filesystem::path>& bundle_folder,
                                              bool eboard_available);

}  // namespace kx
