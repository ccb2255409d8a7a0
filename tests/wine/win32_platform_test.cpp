// The Win32 half of the platform layer run for real (under Wine in CI): processes in a job object,
// their pipes and environment, batch files in the command interpreter, and the user data folder,
// log and settings file at Windows paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "core/machine/batch_files.h"
#include "core/machine/machine_list.h"
#include "platform/private_temp.h"
#include "platform/process.h"
#include "platform/user_paths.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

fs::path child_program() { return running_program_path().parent_path() / "wine_child.exe"; }

void set_variable(const char* name, const char* value) { ASSERT_EQ(_putenv_s(name, value), 0); }

// A fresh folder under the temporary folder, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name)
        : path_(fs::temp_directory_path() / (name + L" " + std::to_wstring(GetCurrentProcessId()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Everything `stream` gives until its end, without carriage returns.
std::string read_all(Process& process, ProcessStream stream) {
    std::string text;
    char buffer[256];
    while (const std::size_t count = process.read(stream, buffer, sizeof buffer)) text.append(buffer, count);
    std::erase(text, '\r');
    return text;
}

std::string read_until(Process& process, std::string_view wanted) {
    std::string text;
    char buffer[64];
    while (text.find(wanted) == std::string::npos) {
        const std::size_t count = process.read(ProcessStream::output, buffer, sizeof buffer);
        if (count == 0) break;
        text.append(buffer, count);
    }
    return text;
}

std::unique_ptr<Process> start_child(const char* mode, const fs::path& folder) {
    set_variable("KX_CHILD_MODE", mode);
    return Process::start({child_program(), folder, environment_with("KELMORATHIX_COMMANDS", "C:\\kx\\commands.txt")});
}

TEST(Win32Process, PipesEnvironmentAndWorkingFolderReachTheChild) {
    const TempFolder folder(L"kx wine pipes");
    // A differently cased twin of the name must be replaced, not kept beside it.
    set_variable("Kelmorathix_Commands", "stale");
    auto child = start_child("echo", folder.path());
    ASSERT_TRUE(child->write_input("uci\nisready\n"));
    child->close_input();
    const std::string output = read_all(*child, ProcessStream::output);
    EXPECT_EQ(read_all(*child, ProcessStream::error), "err:uci\nerr:isready\n");
    EXPECT_EQ(output, "uci\nisready\ncommands=C:\\kx\\commands.txt\nfolder=" + folder.path().string() + "\n");
    EXPECT_EQ(child->wait_for_exit(std::chrono::seconds(10)), 7);
    EXPECT_EQ(child->exit_code(), 7);
}

TEST(Win32Process, KillEndsAChildThatNeverAnswers) {
    const TempFolder folder(L"kx wine kill");
    auto child = start_child("sleep", folder.path());
    EXPECT_FALSE(child->exit_code());
    child->kill();
    EXPECT_TRUE(child->wait_for_exit(std::chrono::seconds(10)));
}

// The job ends what the child started, whether it is ended on purpose or the process object goes.
// A system without job objects (has_job false) skips it.
TEST(Win32Process, TheJobEndsTheChildsOwnChildren) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "end_job");
        const TempFolder folder(L"kx wine job");
        const fs::path pid_file = folder.path() / "grandchild.pid";
        set_variable("KX_CHILD_PID_FILE", pid_file.string().c_str());
        auto child = start_child("grandchild", folder.path());
        if (!child->has_job()) GTEST_SKIP() << "no job object on this system";
        ASSERT_NE(read_until(*child, "started").find("started"), std::string::npos);
        DWORD pid = 0;
        std::ifstream(pid_file) >> pid;
        ASSERT_NE(pid, 0u);
        const HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, pid);
        ASSERT_NE(grandchild, nullptr);
        ASSERT_EQ(WaitForSingleObject(grandchild, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it must live until then";
        if (destroy)
            child.reset();
        else
            child->end_job();
        EXPECT_EQ(WaitForSingleObject(grandchild, 10000), WAIT_OBJECT_0) << "the grandchild outlived the job";
        CloseHandle(grandchild);
    }
}

TEST(Win32Process, ABatchFileRunsInTheCommandInterpreter) {
    const TempFolder folder(L"kx wine batch");
    const fs::path batch = folder.path() / "run me.bat";
    std::ofstream(batch, std::ios::binary) << "@echo off\r\necho batch %KELMORATHIX_COMMANDS%\r\nexit /b 3\r\n";
    auto child = Process::start({batch, folder.path(), environment_with("KELMORATHIX_COMMANDS", "C:\\kx\\c.txt")});
    EXPECT_EQ(read_all(*child, ProcessStream::output), "batch C:\\kx\\c.txt\n");
    EXPECT_EQ(child->wait_for_exit(std::chrono::seconds(20)), 3);
}

// The batch files written for a chess computer, run by the command interpreter: the emulator starts
// in its own folder with the machine's arguments, the headless flags and the display plugin, from a
// user's CB-Emu (the plugin folders named) and from an edition's folder (its own "%~dp0").
TEST(Win32Process, OurComputerBatchFilesStartTheEmulatorAsWritten) {
    const TempFolder folder(L"kx wine computers");
    const MachineRecord milano{"milano", "milano -cart x", "Mephisto Milano", "MessChess"};
    const std::vector<std::string> headless = {"-video", "none", "-sound", "none", "-output", "console", "-nowc"};
    const auto emulator_in = [&](const fs::path& root) {
        fs::create_directories(root / "MessChess");
        fs::copy_file(child_program(), root / "MessChess" / "MessChess.exe");
    };
    const auto run = [&](const fs::path& batch) {
        set_variable("KX_CHILD_MODE", "arguments");
        auto child = Process::start({batch, folder.path(), environment_with("KELMORATHIX_COMMANDS", "C:\\kx\\c.txt")});
        std::vector<std::string> lines;
        std::istringstream text(read_all(*child, ProcessStream::output));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        EXPECT_EQ(child->wait_for_exit(std::chrono::seconds(20)), 0);
        return lines;
    };
    const auto expected = [&](std::vector<std::string> plugin, const fs::path& emulator_folder) {
        std::vector<std::string> lines = {"arg=milano", "arg=-cart", "arg=x"};
        for (const std::string& flag : headless) lines.push_back("arg=" + flag);
        for (const std::string& word : plugin) lines.push_back("arg=" + word);
        lines.push_back("folder=" + emulator_folder.string());
        return lines;
    };

    const fs::path cb_emu = folder.path() / "CB Emu";
    emulator_in(cb_emu);
    const fs::path plugin_root = folder.path() / "data" / "mame_plugin";
    const BatchWrite written = write_messchess_batch(folder.path() / "messchess", cb_emu, milano, plugin_root);
    ASSERT_TRUE(written.path) << written.message;
    const fs::path plugins = cb_emu / "MessChess" / "plugins";
    EXPECT_EQ(run(*written.path), expected({"-pluginspath", plugins.string() + ";" + plugin_root.string(), "-plugin",
                                            "chessengine,kelmorathix"},
                                           cb_emu / "MessChess"));

    const fs::path edition = folder.path() / "edition cb_emu";
    emulator_in(edition);
    std::ofstream(edition / "milano.bat", std::ios::binary) << messchess_bundle_batch_text(milano);
    EXPECT_EQ(run(edition / "milano.bat"), expected({"-plugin", "chessengine,kelmorathix"}, edition / "MessChess"));
}

TEST(Win32Process, AMissingProgramThrowsTheSystemsReason) {
    const TempFolder folder(L"kx wine missing");
    EXPECT_THROW((void)Process::start({folder.path() / "nothing.exe", folder.path(), program_environment()}),
                 std::system_error);
}

TEST(Win32Paths, TheUserDataFolder) {
    const TempFolder program(L"kx wine program");
    const fs::path local = "C:\\users\\kx\\AppData\\Local";
    set_variable("USERPROFILE", "C:\\users\\kx");
    struct Case {
        const char* local_app_data;
        bool marker;
        bool frozen;
        fs::path expected;
    };
    const Case cases[] = {
        {"C:\\users\\kx\\AppData\\Local", false, true, local / "KELMORATHIX"},
        {"C:\\users\\kx\\AppData\\Local", true, true, program.path() / "config"},
        {"C:\\users\\kx\\AppData\\Local", true, false, local / "KELMORATHIX"},
        {"", false, false, fs::path("C:\\users\\kx") / "KELMORATHIX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        set_variable("LOCALAPPDATA", c.local_app_data);
        const fs::path marker = program.path() / PORTABLE_MARKER;
        if (c.marker)
            std::ofstream(marker) << "portable\n";
        else
            fs::remove(marker);
        EXPECT_EQ(user_data_directory(program.path(), c.frozen), c.expected);
    }
}

// A user name outside ASCII is common on Windows: the folder must be reached by its wide name.
TEST(Win32Files, LogAndSettingsFileInAFolderWithANonAsciiName) {
    const TempFolder folder(L"kx wine Bj\u00f6rn \u0414");
    diagnostic_log_to(folder.path(), "first");
    diagnostic_log_to(folder.path(), "second \xc3\xa9");
    std::ifstream log(folder.path() / LOG_FILE_NAME, std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("] first\n"), std::string::npos) << "lines end in a bare line feed";
    EXPECT_TRUE(text.str().ends_with("] second \xc3\xa9\n")) << text.str();

    const fs::path settings = folder.path() / "engine_config.json";
    ASSERT_TRUE(write_engine_config(settings, Json{{"ui", {{"scheme", "BLUE"}}}}));
    // The second write replaces a file that exists: the rename must go over it.
    ASSERT_TRUE(write_engine_config(settings, Json{{"ui", {{"scheme", "GREEN"}}}}));
    EXPECT_EQ(read_engine_config(settings)["ui"]["scheme"], "GREEN");
}

TEST(Win32Files, PrivateTempFilesAreNeverWrittenTwice) {
    const auto folder = private_temp_folder("kx-wine-test");
    ASSERT_TRUE(folder);
    const fs::path file = *folder / "commands.txt";
    fs::remove(file);
    EXPECT_EQ(write_new_private_file(file, "one"), NewFileWrite::written);
    EXPECT_EQ(write_new_private_file(file, "two"), NewFileWrite::already_exists);
    fs::remove(file);
}

}  // namespace
}  // namespace kx
