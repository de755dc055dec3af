#include "instrroot.h"

#include <cstdlib>
#include <vector>

namespace InstrumentRoot {

namespace {

std::string cleanAbsolute(const std::string &path)
{
    std::vector<std::string> parts;
    std::string::size_type pos = 0;
    while (pos <= path.size()) {
        std::string::size_type next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    if (out.empty())
        out = "/";
    if (path.size() > 1 && path.back() == '/' && out != "/")
        out += '/';
    return out;
}

} // namespace

std::string root()
{
    const char *value = std::getenv(EnvironmentVariable);
    if (!value || !*value)
        return std::string();
    std::string r = cleanAbsolute(value[0] == '/' ? std::string(value) : "/" + std::string(value));
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r == "/" ? std::string() : r;
}

std::string resolve(const std::string &instrumentPath)
{
    if (instrumentPath.empty() || instrumentPath[0] != '/')
        return instrumentPath;
    const std::string r = root();
    if (r.empty())
        return instrumentPath;
    if (instrumentPath == r)
        return instrumentPath;
    std::string rest = instrumentPath;
    if (instrumentPath.compare(0, r.size() + 1, r + "/") == 0)
        rest = instrumentPath.substr(r.size()); // already resolved: keep it below the root
    const std::string cleaned = cleanAbsolute(rest);
    return cleaned == "/" ? r + "/" : r + cleaned;
}

} // namespace InstrumentRoot
