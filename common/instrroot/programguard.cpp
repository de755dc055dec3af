// Linked into every program of the instrument. Outside the instrument (a build for a PC) a
// program refuses to start without an instrument root: every absolute path it uses would
// otherwise be the PC's own (/dev/sdb1, /var/tmp, /norv, ...).
#include "instrroot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifndef INSTR_ON_INSTRUMENT
namespace {

__attribute__((constructor)) void requireInstrumentRoot()
{
    const char *root = std::getenv(InstrumentRoot::EnvironmentVariable);
    if (root && *root)
        return;
    std::fprintf(stderr,
                 "%s: no instrument root. Outside the instrument a program runs below a root directory of its "
                 "own: set %s (scripts/run-instrument.sh does).\n",
                 program_invocation_short_name, InstrumentRoot::EnvironmentVariable);
    std::_Exit(2);
}

} // namespace
#endif
