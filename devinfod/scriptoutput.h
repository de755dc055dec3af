#ifndef SCRIPTOUTPUT_H
#define SCRIPTOUTPUT_H

#include <string>

namespace devinfod {

// Runs the shell "sh" with `scriptPath` as its one argument (an argument vector, never a
// command line) and collects everything the script writes to its standard output. The script
// reads from /dev/null and inherits standard error; no other descriptor of the service reaches
// it. Returns false when the shell cannot be started; the script's exit status is not looked at.
bool runScript(const std::string &scriptPath, std::string &output);

} // namespace devinfod

#endif
