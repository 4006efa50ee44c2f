// korvale-bank: builds Korvale's question bank from its readable topic files,
// checks those files, and shows a built bank again.
#include <string>

#include "tools/bank/commands.h"

int main(int argc, char** argv) {
    using namespace korvale::bank;
    if (argc < 2) return usage_error("no command given");
    std::string command = argv[1];
    Arguments args(argv + 2, argv + argc);
    if (command == "build") return run_build(args);
    if (command == "check") return run_check(args);
    if (command == "dump") return run_dump(args);
    if (command == "show") return run_show(args);
    if (command == "help" || command == "--help" || command == "-h") return run_help();
    return usage_error("unknown command " + command);
}
