// Quellon: reads UCI commands from standard input until "quit" or the end of the input.
// "QuellonCpp bench [depth]" runs the speed benchmark and exits.

#include <iostream>
#include <string>

#include "engines/quellon/uci.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Reading must not flush the output: the search thread writes it under its own lock, and a
    // flush from here raced with it and sent a line twice.
    std::cin.tie(nullptr);
    kx::quellon::UciEngine engine(std::cout);
    if (argc > 1) {
        std::string command;
        for (int i = 1; i < argc; ++i) command += std::string(i > 1 ? " " : "") + argv[i];
        engine.handle(command);
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line))
        if (!engine.handle(line)) break;
    return 0;
}
