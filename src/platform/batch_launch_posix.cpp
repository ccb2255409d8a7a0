#include "platform/batch_launch.h"

#include <fstream>
#include <iterator>

namespace kx {

ProgramLine launch_line(const ProcessStart& how) {
    ProgramLine as_it_is{how.program, {}, how.working_directory};
    if (!is_batch_file(how.program)) return as_it_is;
    std::ifstream in(how.program, std::ios::binary);
    // A file that cannot be read fails at its start with the system's own reason.
    if (!in) return as_it_is;
    std::string text(BATCH_FILE_LIMIT + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.starts_with("#!")) return as_it_is;
    const std::string name = how.program.filename().string();
    if (text.size() > BATCH_FILE_LIMIT) throw BatchRefused("Cannot start " + name + ": the batch file is too long");
    const std::filesystem::path file = std::filesystem::absolute(how.program);
    const std::filesystem::path folder = how.working_directory.empty() ? file.parent_path() : how.working_directory;
    try {
        return parse_batch_launch(text, file, folder);
    } catch (const BatchRefused& refusal) {
        throw BatchRefused("Cannot start " + name + " without cmd: " + refusal.what());
    }
}

}  // namespace kx
