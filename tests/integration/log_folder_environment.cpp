// Every integration test writes the program's log into a folder of its own, not the user's.

#include <gtest/gtest.h>

#include <memory>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

class LogFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<kx::testing::TempFolder>();
        env_ = std::make_unique<kx::testing::ScopedEnv>("LOCALAPPDATA", folder_->path().string());
    }
    void TearDown() override {
        env_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<kx::testing::TempFolder> folder_;
    std::unique_ptr<kx::testing::ScopedEnv> env_;
};

[[maybe_unused]] auto* const log_folder = ::testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

}  // namespace
