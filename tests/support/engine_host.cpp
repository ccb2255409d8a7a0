#include "support/engine_host.h"

#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "platform/process.h"

int main() {
    const char* engine = std::getenv(kx::testing::ENGINE_HOST_VARIABLE);
    if (!engine) {
        std::cerr << kx::testing::ENGINE_HOST_VARIABLE << " is not set\n";
        return 2;
    }
    try {
        const auto process = kx::Process::start({engine, {}, kx::program_environment()});
        if (!process->write_input("uci\n")) return 1;
        std::string seen;
        char chunk[256];
        while (seen.find("uciok\n") == std::string::npos) {
            const std::size_t count = process->read(kx::ProcessStream::output, chunk, sizeof chunk);
            if (count == 0) return 1;
            std::cout.write(chunk, static_cast<std::streamsize>(count));
            seen.append(chunk, count);
        }
        std::cout << "engine " << process->id() << std::endl;
        std::cin.ignore(std::numeric_limits<std::streamsize>::max());
        return 0;
    } catch (const std::system_error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
