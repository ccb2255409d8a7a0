#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine_test_support.h"
#include "platform/process.h"
#include "support/engine_host.h"
#include "support/process_lines.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProcessLines;

// Generous: the watcher acts at once, but the machine may be busy.
constexpr auto GONE_LIMIT = 5s;
constexpr auto LINE_LIMIT = 10s;
// What a closing console gives an engine to leave by itself before it ends the job.
constexpr auto CLOSE_GRACE = 500ms;

// Starts a grandchild and answers "uci"; ignores SIGTERM and the end of its input, as a hung
// engine or an emulator's launcher does. The grandchild ignores SIGTERM too.
constexpr const char* STUBBORN_ENGINE = R"(trap '' TERM
sleep 1000 &
echo "grandchild $!"
while read line; do [ "$line" = uci ] && echo uciok; done
wait
)";
// Leaves at the end of its input, but its grandchild stays, as a launcher's emulator would.
constexpr const char* POLITE_ENGINE = R"(sleep 1000 &
echo "grandchild $!"
while read line; do [ "$line" = uci ] && echo uciok; done
)";

// The number in a line "`label` N".
long number_after(const std::string& label, const std::optional<std::string>& line) {
    if (!line || !line->starts_with(label + " ")) {
        throw std::runtime_error("expected \"" + label + " N\", got \"" + line.value_or("nothing") + "\"");
    }
    return std::stol(line->substr(label.size() + 1));
}

TEST(ProcessLifetime, AKilledConsoleTakesTheEngineAndWhatItStartedWithIt) {
    testing::TempFolder folder;
    const fs::path engine = testing::write_script(folder, "stubborn.sh", STUBBORN_ENGINE);
    ProcessLines host(
        {testing::engine_host(), folder.path(), environment_with(testing::ENGINE_HOST_VARIABLE, engine.string())},
        ProcessLines::Errors::pass_on);
    const long grandchild = number_after("grandchild", host.read_line(LINE_LIMIT));
    ASSERT_EQ(host.read_line(LINE_LIMIT), "uciok");
    const long engine_group = number_after("engine", host.read_line(LINE_LIMIT));

    ASSERT_EQ(::kill(static_cast<pid_t>(host.id()), SIGKILL), 0);
    EXPECT_TRUE(testing::gone_within(grandchild, GONE_LIMIT));
    // The engine leads the group; its watcher is in it too.
    EXPECT_TRUE(testing::group_gone_within(engine_group, GONE_LIMIT));
}

// Closed as the console closes an engine: the end of its input, a grace, then the end of the job.
TEST(ProcessLifetime, ClosingAnEngineLeavesNoProcessBehind) {
    testing::TempFolder folder;
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {{"stubborn", STUBBORN_ENGINE}, {"polite", POLITE_ENGINE}};
    for (const Case& c : cases) {
        const std::set<long> children = testing::child_processes();
        long grandchild = 0;
        long engine_group = 0;
        {
            ProcessLines engine({testing::write_script(folder, std::string(c.name) + ".sh", c.body), folder.path(),
                                 program_environment()},
                                ProcessLines::Errors::pass_on);
            engine_group = engine.id();
            grandchild = number_after("grandchild", engine.read_line(LINE_LIMIT));
            ASSERT_TRUE(engine.write("uci\n"));
            ASSERT_EQ(engine.read_line(LINE_LIMIT), "uciok") << c.name;
            engine.finish(CLOSE_GRACE);
        }
        EXPECT_TRUE(testing::gone_within(grandchild, GONE_LIMIT)) << c.name;
        EXPECT_TRUE(testing::group_gone_within(engine_group, GONE_LIMIT)) << c.name;
        // A child nobody collected, the watcher among them, would still be listed as a zombie.
        EXPECT_EQ(testing::child_processes(), children) << c.name;
    }
}

// Another engine's watcher, started later, must hold none of this engine's pipes.
TEST(ProcessLifetime, AnEngineSeesTheEndOfItsInputWhileAnotherRuns) {
    testing::TempFolder folder;
    const auto first = Process::start(
        {testing::write_script(folder, "polite.sh", POLITE_ENGINE), folder.path(), program_environment()});
    const auto second = Process::start(
        {testing::write_script(folder, "stubborn.sh", STUBBORN_ENGINE), folder.path(), program_environment()});
    first->close_input();
    EXPECT_TRUE(first->wait_for_exit(GONE_LIMIT).has_value());
}

}  // namespace
}  // namespace kx
