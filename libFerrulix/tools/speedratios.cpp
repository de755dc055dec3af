// Each drawn face's inspection time as a ratio to the median face, in one process: the verdict
// sweep's faces of every class (seeds FIRST to LAST) at "High" and at "Low" where the class is
// judged there, and over-exposed faces with particles (the glass 240 to 250 levels, the ferrule
// saturated, twelve pits of 3 to 6 um). Every face is inspected ROUNDS times, the faces taken in
// turn in each round so that a change of the machine's load falls on all of them alike; a face's
// time is the median of its rounds, the median face the median of those. Prints each class's
// largest and median ratio and the median face's time; with --digest, one line per face and
// magnification with a checksum of its raw and detailed results and why a face got no result
// (PassFailAPI_GetLastExecError), to compare two libraries' answers face by face.
// --wide CLASS,CLASS --wide-seeds FIRST-LAST times those classes over that wider range of seeds
// in the same run.
// Usage: ferrulix_speedratios [ROUNDS (5)] [FIRST-LAST (1-3)] [--digest] [--only CLASS,CLASS]
//        [--wide CLASS,CLASS --wide-seeds FIRST-LAST]
#include "profiles/passfailapi.h"
#include "tests/endfacefixtures.h"
#include "tests/iecprofiles.h"
#include "toolusage.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using endfacefixtures::Face;

namespace {

typedef std::chrono::steady_clock Clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A face whose glass is nearly as bright as the saturated ferrule, with twelve dark pits of 3 to
// 6 um over the glass: the sweep's clean face of that kind for its noise, blur and place.
endfacefixtures::SweepFace OverExposed(bool multimode, uint32_t seed)
{
    endfacefixtures::SweepFace s =
        endfacefixtures::Sweep(multimode ? "mm-clean-noise" : "sm-clean-noise", seed);
    Face& f = s.face;
    std::mt19937 gen(seed * 7919u + (multimode ? 1u : 0u));
    auto uniform = [&gen](double a, double b) { return a + (b - a) * (gen() / 4294967296.0); };
    f.name = multimode ? "mm-over-exposed-pits" : "sm-over-exposed-pits";
    f.noise = uniform(1.5, 4);
    f.ferrule = 255;
    f.cladding = uniform(240, 250);
    f.core = f.cladding - (multimode ? uniform(0, 6) : uniform(5, 15));
    f.defects.clear();
    for (int i = 0; i < 12; ++i) {
        const double r = uniform(5, 55), a = uniform(0, 2 * M_PI);
        f.defects.push_back(endfacefixtures::Disc(r * std::cos(a), r * std::sin(a), uniform(3, 6), -uniform(50, 90)));
    }
    s.high = s.low = "FFPP";
    return s;
}

struct Run {
    std::string cls, magnification;
    int seed = 0;
    bool multimode = false;
    Face face;
    std::vector<unsigned char> pixels;
    std::vector<double> ms;
    unsigned long digest = 0;
    int done = 0, error = 0;
};

// A checksum of a result document, its time stamp left out.
unsigned long Fnv(const char* s, unsigned long h)
{
    const char* stamp = s ? std::strstr(s, "<TimeStamp>") : nullptr;
    const char* after = stamp ? std::strstr(stamp, "</TimeStamp>") : nullptr;
    for (; s && *s; ++s) {
        if (s == stamp && after)
            s = after;
        h = (h ^ (unsigned char)*s) * 1099511628211ul;
    }
    return h;
}

} // namespace

// The profiles' folder is removed when the tool is stopped (Ctrl-C, kill) as when it ends.
static char g_profileFiles[3][4096];

static void RemoveProfilesAndEnd(int signal)
{
    unlink(g_profileFiles[1]);
    unlink(g_profileFiles[2]);
    rmdir(g_profileFiles[0]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

static void RemoveOnSignal(const std::string& folder)
{
    const std::string paths[3] = {folder, folder + "/sm.pro", folder + "/mm.pro"};
    for (int i = 0; i < 3; ++i)
        std::snprintf(g_profileFiles[i], sizeof g_profileFiles[i], "%s", paths[i].c_str());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, RemoveProfilesAndEnd);
}

int main(int argc, char** argv)
{
    const char* usage =
        "usage: ferrulix_speedratios [ROUNDS] [FIRST-LAST] [--digest] [--only CLASS,CLASS]\n"
        "                            [--wide CLASS,CLASS --wide-seeds FIRST-LAST]\n"
        "Times the inspection of the verdict sweep's drawn faces (seeds FIRST to LAST, default 1-3) and of\n"
        "over-exposed faces with particles, each ROUNDS times (default 5), in turn, and prints each class's\n"
        "time as a ratio to the median face. --digest prints a checksum of each face's results;\n"
        "--only times the classes named; --wide times the classes named over the seeds of --wide-seeds.\n";
    if (const int end = ToolUsage::check(argc, argv, usage, {"--digest", "--only ", "--wide ", "--wide-seeds "}, 2); end != ToolUsage::GoOn)
        return end;
    // A count or a range of seeds, each a whole word: anything else is refused with the usage.
    auto refuse = [usage](const char* word) {
        std::fprintf(stderr, "ferrulix_speedratios: \"%s\" is no count of rounds nor seeds FIRST-LAST\n%s", word, usage);
        return 2;
    };
    auto range = [](const char* word, int& from, int& to) {
        int a = 0, b = 0, end = 0;
        if (std::sscanf(word, "%d-%d%n", &a, &b, &end) != 2 || word[end] != '\0' || a < 0 || a > b)
            return false;
        from = a;
        to = b;
        return true;
    };
    int rounds = 5, first = 1, last = 3;
    bool digest = false;
    std::vector<std::string> only, wide;
    int wideFirst = 0, wideLast = -1;
    auto names = [](const std::string& list) {
        std::vector<std::string> out;
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            out.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        return out;
    };
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--digest")) {
            digest = true;
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = names(argv[++i]);
        } else if (!std::strcmp(argv[i], "--wide") && i + 1 < argc) {
            wide = names(argv[++i]);
        } else if (!std::strcmp(argv[i], "--wide-seeds") && i + 1 < argc) {
            if (!range(argv[++i], wideFirst, wideLast))
                return refuse(argv[i]);
        } else if (std::strchr(argv[i], '-')) {
            if (!range(argv[i], first, last))
                return refuse(argv[i]);
        } else {
            char* end = nullptr;
            const long n = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end != '\0' || n < 1 || n > 1000)
                return refuse(argv[i]);
            rounds = int(n);
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    RemoveOnSignal(dir.path().toStdString());
    const std::string sm = dir.filePath("sm.pro").toStdString(), mm = dir.filePath("mm.pro").toStdString();
    for (const auto& p : {std::make_pair(sm, iecprofiles::SmUpc()), std::make_pair(mm, iecprofiles::Mm())}) {
        QFile file(QString::fromStdString(p.first));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(p.second);
    }
    PassFailAPI_SetConfigLocation(TUNING_FIXTURES "/");

    std::vector<std::string> classes = endfacefixtures::SweepClasses();
    classes.push_back("sm-over-exposed-pits");
    classes.push_back("mm-over-exposed-pits");
    std::vector<Run> runs;
    for (const std::string& cls : classes) {
        if (!only.empty() && std::find(only.begin(), only.end(), cls) == only.end())
            continue;
        const bool widened = std::find(wide.begin(), wide.end(), cls) != wide.end() && wideFirst <= wideLast;
        for (int seed = widened ? wideFirst : first; seed <= (widened ? wideLast : last); ++seed)
            for (const char* magnification : {"High", "Low"}) {
                const bool over = cls == "sm-over-exposed-pits" || cls == "mm-over-exposed-pits";
                const endfacefixtures::SweepFace s =
                    over ? OverExposed(cls.rfind("mm-", 0) == 0, uint32_t(seed)) : endfacefixtures::Sweep(cls, uint32_t(seed));
                if ((std::string(magnification) == "High" ? s.high : s.low).empty())
                    continue;
                Run r;
                r.cls = cls;
                r.magnification = magnification;
                r.seed = seed;
                r.multimode = s.multimode || cls.rfind("mm-", 0) == 0;
                r.face = s.face;
                r.pixels = s.face.Render();
                runs.push_back(std::move(r));
            }
    }
    if (runs.empty()) {
        std::fprintf(stderr, "ferrulix_speedratios: no face to time (a class named that is none, or no seed)\n");
        return 2;
    }
    for (int round = 0; round <= rounds; ++round)
        for (Run& r : runs) {
            if (PassFailAPI_LoadProfile((r.multimode ? mm : sm).c_str()) != 1 ||
                PassFailAPI_UpdateProfile("UMPerPixel", r.face.umPerPixel) != 1 ||
                PassFailAPI_UpdateProfile("Magnification", r.magnification.c_str()) != 1)
                return 2;
            char* detailed = nullptr;
            char* raw = nullptr;
            const Clock::time_point a = Clock::now();
            r.done = PassFailAPI_Exec(r.face.width, r.face.height, 1, r.pixels.data(), nullptr, &detailed, &raw);
            const Clock::time_point b = Clock::now();
            if (round == 0) { // the first round warms the caches and is left out
                r.digest = Fnv(detailed, Fnv(raw, 14695981039346656037ul)) ^ (unsigned long)(r.done + 2);
                r.error = PassFailAPI_GetLastExecError();
            } else
                r.ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
            delete[] detailed;
            delete[] raw;
        }
    std::vector<double> each;
    for (const Run& r : runs)
        each.push_back(Median(r.ms));
    const double median = Median(each);
    std::map<std::string, std::vector<double>> ratios;
    std::vector<std::string> order;
    for (const Run& r : runs) {
        if (!ratios.count(r.cls))
            order.push_back(r.cls);
        ratios[r.cls].push_back(Median(r.ms) / median);
        if (digest)
            std::printf("digest %s seed %d %s: %d %016lx %.1f ms error %d\n", r.cls.c_str(), r.seed, r.magnification.c_str(),
                        r.done, r.digest, Median(r.ms), r.error);
    }
    std::printf("faces %zu (seeds %d to %d, High and Low), rounds %d, the median face %.1f ms\n", runs.size(), first,
                last, rounds, median);
    if (!wide.empty() && wideFirst <= wideLast)
        std::printf("(seeds %d to %d for the classes of --wide)\n", wideFirst, wideLast);
    std::printf("%-34s %6s %8s %8s\n", "class", "faces", "largest", "median");
    for (const std::string& cls : order) {
        const std::vector<double>& v = ratios[cls];
        std::printf("%-34s %6zu %8.2f %8.2f\n", cls.c_str(), v.size(), *std::max_element(v.begin(), v.end()), Median(v));
    }
    return 0;
}
