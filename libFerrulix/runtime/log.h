// The library's log: the progress and configuration lines of the pass/fail interface. Quiet by
// default; with the environment variable FERRULIX_LOG set to anything but "" or "0" the lines go
// to standard error. Errors are not log lines: they keep their own reports.
#pragma once

#include <string>

namespace ferrulixlog {

// True when log lines are written (read from the environment at every call).
bool Enabled();
// Writes one line (an end of line is added) when the log is on.
void Line(const std::string& text);

} // namespace ferrulixlog
