// Linked into every program of the instrument (Meas*, Gui*). Such a program takes no arguments:
// "--help" (or "-h") prints its usage and ends it (status 0); any other argument is refused with
// the usage on standard error (status 2), before the program does anything (a mistyped option
// never starts a program that writes into the instrument root).
//
// Outside the instrument (a build for a PC) a program also refuses to start without an
// instrument root: every absolute path it uses would otherwise be the PC's own (/dev/sdb1,
// /var/tmp, /norv, ...).
//
// Compiled with INSTR_GUARD_ANSWERS_USAGE for the tools that read their command line with
// ToolUsage::check first thing (the simulators, the device description service): asked for
// their usage ("--help" or "-h" before any "--"), such a tool answers it without a root, and
// ToolUsage::check ends it with the same refusal wherever it would go on.
#include "instrroot.h"
#include "toolusage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

#ifndef INSTR_GUARD_ANSWERS_USAGE
std::string programUsage()
{
    const std::string name = program_invocation_short_name;
    return "Usage: " + name + " [--help]\n" + name
        + ": a program of the instrument. It takes no arguments: the run command (scripts/run-instrument.sh)\n"
          "or the home screen starts it, below the instrument root that "
        + InstrumentRoot::EnvironmentVariable
        + " names, on the session bus\nof DBUS_SESSION_BUS_ADDRESS.\n\n"
          "  -h, --help   shows this text and ends\n";
}

void checkProgramArguments(int argc, char **argv)
{
    const std::string usage = programUsage();
    const int status = ToolUsage::check(argc, argv, usage.c_str());
    if (status != ToolUsage::GoOn) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    if (argc > 1 && argv && argv[1]) {
        std::fprintf(stderr, "%s: takes no arguments (%s)\n", program_invocation_short_name, argv[1]);
        std::fputs(usage.c_str(), stderr);
        std::fflush(nullptr);
        std::_Exit(2);
    }
}
#endif

// glibc calls the constructors of a program with its command line.
__attribute__((constructor)) void checkProgramStart(int argc, char **argv, char **)
{
#ifndef INSTR_GUARD_ANSWERS_USAGE
    checkProgramArguments(argc, argv);
#endif
#ifndef INSTR_ON_INSTRUMENT
    const char *root = std::getenv(InstrumentRoot::EnvironmentVariable);
    if (root && *root)
        return;
    const std::string refusal = std::string(program_invocation_short_name)
        + ": no instrument root. Outside the instrument a program runs below a root directory of its own: set "
        + InstrumentRoot::EnvironmentVariable + " (scripts/run-instrument.sh does).\n";
#ifdef INSTR_GUARD_ANSWERS_USAGE
    for (int i = 1; i < argc && argv && argv[i] && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            ToolUsage::refuseAfterUsage(refusal);
            return;
        }
    }
#endif
    std::fputs(refusal.c_str(), stderr);
    std::fflush(nullptr);
    std::_Exit(2);
#else
    (void)argc;
    (void)argv;
#endif
}

} // namespace
