#include "runtime/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool ferrulixlog::Enabled()
{
    const char* value = std::getenv("FERRULIX_LOG");
    return value && *value && std::strcmp(value, "0") != 0;
}

void ferrulixlog::Line(const std::string& text)
{
    if (!Enabled())
        return;
    // One write for the line, so that lines of two processes sharing the stream do not mix.
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
