#include "platforms/terminal/command_line.h"

#include <getopt.h>

namespace korvale {

namespace {

enum LongOnly { no_sound = 256, version };

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, LongOnly::version},
    {"dir", required_argument, nullptr, 'd'},
    {"no-sound", no_argument, nullptr, LongOnly::no_sound},
    {nullptr, 0, nullptr, 0},
};

CommandLine usage_error(std::string error) {
    CommandLine wrong;
    wrong.action = CommandLine::Action::usage_error;
    wrong.error = std::move(error);
    return wrong;
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    // A bare start need not page in the option parser.
    if (argc <= 1) return line;
    opterr = 0;  // the messages are ours, in the usage's words
    optind = 1;
    for (int option; (option = getopt_long(argc, argv, ":hd:", kOptions, nullptr)) != -1;) {
        switch (option) {
            case 'h':
                line.action = CommandLine::Action::help;
                break;
            case LongOnly::version:
                if (line.action == CommandLine::Action::play)
                    line.action = CommandLine::Action::version;
                break;
            case 'd':
                line.folder = optarg;
                break;
            case LongOnly::no_sound:
                line.sound = false;
                break;
            case ':':
                return usage_error(std::string("option ") + argv[optind - 1] + " needs a folder");
            default:
                return usage_error(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    if (optind < argc) return usage_error(std::string("unexpected argument ") + argv[optind]);
    return line;
}

std::string usage_text() {
    return "Usage: korvale [OPTION]...\n"
           "A baseball quiz for two teams at one keyboard, in an 80x25 text terminal.\n"
           "\n"
           "  -d, --dir DIR   play in DIR: the question bank KORVALEQ.DAT and the progress\n"
           "                  file KORVALEP.DAT are read there (a missing one is created)\n"
           "      --no-sound  start with the sound off\n"
           "  -h, --help      show this help and exit\n"
           "      --version   show the version and exit\n"
           "\n"
           "Without -d the game plays in the current folder if it holds either data file;\n"
           "otherwise an installed game keeps its progress in $XDG_STATE_HOME/korvale\n"
           "(~/.local/state/korvale) and reads the installed bank. Delete KORVALEP.DAT\n"
           "there to start over from question 1. See korvale(6).\n";
}

std::string version_text() {
    return "korvale " KORVALE_VERSION
           "\n"
           "Copyright (C) 2026 The Korvale developers\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later "
           "<https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace korvale
