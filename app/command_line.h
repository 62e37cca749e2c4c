// The command line as a whole, checked before anything starts: every option is one the program knows
// (its own, or the window system's standard ones, which go on to it), and each that takes a value has one
// (not empty, for the program's own); the API host, from its option or its environment variable, has the
// form of one. The settings' values themselves are read by SettingValue.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::string problem;  // Refuse: one line naming what is wrong, with the hint to --help
};

CommandLine ParseCommandLine(int argc, char** argv);

// "Kobanto" and the project's version, as --version prints it.
std::string VersionLine();
