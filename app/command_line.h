#pragma once

#include <QString>

#include <optional>

namespace velmora {

// What the command line asks for, read before the program needs a display.
struct CommandLine {
    // Set when the program is to end at once with this exit code: after --help or --version
    // (printed on standard output, 0) or a refused command line (its message on standard error, 2).
    std::optional<int> exitCode;
    QString picture; // a picture to open in the drawing window; empty when none
};

// Reads argv. Qt's own options (-display, -platform, -style, …) pass, for the application object
// to take; anything else that begins with a dash is refused, naming it.
CommandLine readCommandLine(int argc, char *argv[]);

} // namespace velmora
