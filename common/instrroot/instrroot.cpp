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

// An absolute path that cleanAbsolute() gives back as it is: no empty, "." or ".." part (a
// trailing slash apart).
bool isClean(const char *path, std::string::size_type size)
{
    if (size == 0 || path[0] != '/')
        return false;
    for (std::string::size_type i = 0; i < size; ++i) {
        if (path[i] != '/')
            continue;
        const std::string::size_type next = i + 1;
        if (next == size)
            return size == 1 || i > 0; // "/" or a trailing slash
        if (path[next] == '/')
            return false;
        if (path[next] == '.') {
            const bool dotEnds = next + 1 == size || path[next + 1] == '/';
            const bool dotDotEnds = next + 1 < size && path[next + 1] == '.'
                                    && (next + 2 == size || path[next + 2] == '/');
            if (dotEnds || dotDotEnds)
                return false;
        }
    }
    return true;
}

std::string rootOf(const char *value)
{
    if (!value || !*value)
        return std::string();
    std::string r = cleanAbsolute(value[0] == '/' ? std::string(value) : "/" + std::string(value));
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r == "/" ? std::string() : r;
}

} // namespace

const std::string &currentRoot()
{
    struct Cache
    {
        bool valid = false;
        std::string value;
        std::string root;
    };
    thread_local Cache cache;
    const char *value = std::getenv(EnvironmentVariable);
    if (!value)
        value = "";
    if (!cache.valid || cache.value != value) {
        cache.value = value;
        cache.root = rootOf(value);
        cache.valid = true;
    }
    return cache.root;
}

std::string root()
{
    return currentRoot();
}

std::string resolve(const std::string &instrumentPath)
{
    if (instrumentPath.empty() || instrumentPath[0] != '/')
        return instrumentPath;
    const std::string &r = currentRoot();
    if (r.empty())
        return instrumentPath;
    if (instrumentPath == r)
        return instrumentPath;
    const char *rest = instrumentPath.c_str();
    std::string::size_type restSize = instrumentPath.size();
    if (restSize > r.size() && instrumentPath[r.size()] == '/' && instrumentPath.compare(0, r.size(), r) == 0) {
        rest += r.size(); // already resolved: keep it below the root
        restSize -= r.size();
    }
    if (isClean(rest, restSize)) {
        std::string out;
        out.reserve(r.size() + restSize);
        out.append(r).append(rest, restSize);
        return out;
    }
    const std::string cleaned = cleanAbsolute(std::string(rest, restSize));
    return cleaned == "/" ? r + "/" : r + cleaned;
}

} // namespace InstrumentRoot
