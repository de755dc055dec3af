#ifndef TOOLUSAGE_H
#define TOOLUSAGE_H

#include <initializer_list>
#include <string>

// The command line of the project's tools (simulators, generators, the analysis tools). Each
// tool calls check() first, before it acts on anything: "--help" (or "-h") prints its usage on
// standard output and the tool ends with 0; an argument that starts with "-" and is none of the
// tool's options is refused with the usage on standard error and the exit code 2, so that a
// mistyped option never becomes a file or folder name. An option is listed as "--name", or as
// "--name=" when it takes its value after "=" and as "--name " when the next argument is its
// value. A lone "-" and everything after "--" are arguments, not options.
namespace ToolUsage {

constexpr int GoOn = -1;

constexpr int AnyArguments = -1;

// GoOn when the tool goes on, else the exit code to end with. A tool whose usage names at most
// `maxArguments` arguments (the words that are no option nor an option's value, also those after
// "--") refuses more with the usage on standard error and 2, as the programs refuse any.
int check(int argc, char **argv, const char *usage, std::initializer_list<const char *> options = {},
          int maxArguments = AnyArguments);

// Called by the start check of a tool that may not run here (outside the instrument without an
// instrument root) when its command line asks for the usage: check() still prints the usage,
// but where the tool would go on it prints `refusal` on standard error and answers 2.
void refuseAfterUsage(const std::string &refusal);

} // namespace ToolUsage

#endif
