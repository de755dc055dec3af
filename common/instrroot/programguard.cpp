// Linked into every program of the instrument. Outside the instrument (a build for a PC) a
// program refuses to start without an instrument root: every absolute path it uses would
// otherwise be the PC's own (/dev/sdb1, /var/tmp, /norv, ...).
//
// Compiled with INSTR_GUARD_ANSWERS_USAGE for the tools that read their command line with
// ToolUsage::check first thing (the simulators, the device description service): asked for
// their usage ("--help" or "-h" before any "--"), such a tool answers it without a root, and
// ToolUsage::check ends it with the same refusal wherever it would go on.
#include "instrroot.h"
#ifdef INSTR_GUARD_ANSWERS_USAGE
#include "toolusage.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef INSTR_ON_INSTRUMENT
namespace {

// glibc calls the constructors of a program with its command line.
__attribute__((constructor)) void requireInstrumentRoot(int argc, char **argv, char **)
{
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
#else
    (void)argc;
    (void)argv;
#endif
    std::fputs(refusal.c_str(), stderr);
    std::_Exit(2);
}

} // namespace
#endif
