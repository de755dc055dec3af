// main() of a test bundle: runs the one test named by the first argument, with the arguments
// that follow, as the test's own executable would.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace instr {
namespace testbundle {
using Entry = int (*)(int argc, char *argv[]);

static std::map<std::string, Entry> &entries()
{
    static std::map<std::string, Entry> tests;
    return tests;
}

bool add(const char *name, Entry entry)
{
    entries()[name] = entry;
    return true;
}
} // namespace testbundle
} // namespace instr

int main(int argc, char *argv[])
{
    const auto &tests = instr::testbundle::entries();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        if (argc > 1 && std::strcmp(argv[1], "--list") != 0)
            std::fprintf(stderr, "%s: no test named \"%s\" in this bundle\n", argv[0], argv[1]);
        else if (argc <= 1)
            std::fprintf(stderr, "usage: %s <test> [test options]\n", argv[0]);
        for (const auto &test : tests)
            std::printf("%s\n", test.first.c_str());
        return argc > 1 && std::strcmp(argv[1], "--list") == 0 ? 0 : 2;
    }
    // The test sees itself as argv[0] = <bundle's folder>/<test name>, so its application name,
    // and with it any per-application path, stays the one it has when built on its own.
    const std::string bundle = argv[0];
    const std::string::size_type slash = bundle.rfind('/');
    std::string self = (slash == std::string::npos ? std::string() : bundle.substr(0, slash + 1))
        + found->first;
    std::vector<char *> args;
    args.push_back(&self[0]);
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(static_cast<int>(args.size()) - 1, args.data());
}
