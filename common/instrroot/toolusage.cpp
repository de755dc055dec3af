#include "toolusage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace ToolUsage {

namespace {
std::string &pendingRefusal()
{
    static std::string refusal;
    return refusal;
}
} // namespace

void refuseAfterUsage(const std::string &refusal)
{
    pendingRefusal() = refusal;
}

int check(int argc, char **argv, const char *usage, std::initializer_list<const char *> options, int maxArguments)
{
    int arguments = 0;
    const char *firstExtra = nullptr;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            if (++arguments > maxArguments && maxArguments != AnyArguments && !firstExtra)
                firstExtra = argv[i];
            continue;
        }
        bool known = false;
        for (const char *option : options) {
            const std::string name = option;
            if (!name.empty() && name.back() == '=') {
                known = arg.compare(0, name.size(), name) == 0;
            } else if (!name.empty() && name.back() == ' ') {
                known = arg == name.substr(0, name.size() - 1);
                if (known)
                    ++i; // its value
            } else {
                known = arg == name;
            }
            if (known)
                break;
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], arg.c_str());
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (firstExtra) {
        std::fprintf(stderr, "%s: an argument the usage does not name: %s\n", argv[0], firstExtra);
        std::fputs(usage, stderr);
        return 2;
    }
    if (!pendingRefusal().empty()) {
        std::fputs(pendingRefusal().c_str(), stderr);
        return 2;
    }
    return GoOn;
}

} // namespace ToolUsage
