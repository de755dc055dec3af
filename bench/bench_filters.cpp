// Image filters of the analysis library against the nearest OpenCV operation, in one process, on
// the same generated 8-bit pictures of 640 x 480, 1280 x 960 and 2592 x 1944 pixels. Ours are
// called the way the product calls them: through the IFiberImageProcess slots of an image object
// (CLSID_FiberImage), the destination an image of the source's size. Every pair is checked for
// agreement before anything is timed; both run on one thread. Each benchmark warms up, then runs
// a number of repetitions in random order among all the others (ours and OpenCV's interleaved);
// the table at the end gives ours / OpenCV from the minimum of the repetitions' processor times
// and, in brackets, from their medians.
//
//   bench_filters [--opencv-threads=N] [--sizes=640,1280,2592] [--rows=<substring>]
//                 [Google Benchmark flags]
#include "image/image.h"
#include "image/imagebase.h"
#include "runtime/interfaceptr.h"
#include "runtime/registry.h"
#include "filters/structuringelement.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> ImagePtr;
typedef InterfacePtr<IFiberImageProcess, &IID_IFiberImageProcess> ProcessPtr;

constexpr int kRepetitions = 15;

uint8_t *PixelData(IImageVPA *image, const VPAEntry **entries)
{
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    *entries = e;
    return static_cast<uint8_t *>(data);
}

// An end-face-like picture: a bright disc on a dim background with a gradient, particles of
// several sizes, scratches and sensor noise; the geometry scales with the width.
cv::Mat MakePicture(int w, int h)
{
    cv::Mat m(h, w, CV_8UC1);
    const double s = w / 640.0;
    std::mt19937 rng(uint32_t(w * 1000 + h));
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<std::array<double, 4>> particles; // x, y, radius, level
    for (int i = 0; i < int(150 * s * s); ++i)
        particles.push_back({double(rng() % uint32_t(w)), double(rng() % uint32_t(h)), s * (0.5 + (rng() % 60) / 10.0),
                             double(int(rng() % 160) - 80)});
    std::vector<double> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - w / 2.0, dy = y - h / 2.0, r = std::sqrt(dx * dx + dy * dy) / s;
            v[size_t(y) * size_t(w) + size_t(x)] =
                40 + 0.05 * x / s + (r < 150 ? 140 : (r < 160 ? 140 - 12 * (r - 150) : 20)) +
                ((x + 2 * y) % 97 == 0 ? 35 : 0);
        }
    for (const auto &p : particles) {
        const int r = int(std::ceil(p[2]));
        for (int y = std::max(0, int(p[1]) - r); y <= std::min(h - 1, int(p[1]) + r); ++y)
            for (int x = std::max(0, int(p[0]) - r); x <= std::min(w - 1, int(p[0]) + r); ++x)
                if ((x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]) <= p[2] * p[2])
                    v[size_t(y) * size_t(w) + size_t(x)] += p[3];
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.at<uint8_t>(y, x) =
                uint8_t(std::min(255.0, std::max(0.0, std::round(v[size_t(y) * size_t(w) + size_t(x)] + noise(rng)))));
    return m;
}

ImagePtr ImageOf(const cv::Mat &m)
{
    ImagePtr image(CLSID_FiberImage);
    image->Create(m.cols, m.rows, 1, 8, 1);
    const VPAEntry *e = nullptr;
    uint8_t *data = PixelData(image, &e);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            data[e[x].x + e[y].y] = m.at<uint8_t>(y, x);
    return image;
}

struct Element {
    IStructuringElement *element = nullptr;
    cv::Mat kernel;
    explicit Element(double radius)
    {
        CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&element));
        element->CreateDisk(radius);
        int32_t n = 0, minX, minY, maxX, maxY;
        SElement *e = nullptr;
        element->GetExtent(&minX, &minY, &maxX, &maxY);
        element->get_NumberOfElements(&n);
        element->get_Elements(&e);
        // OpenCV's anchor is the kernel's centre: the disk is symmetric about (0, 0)
        kernel = cv::Mat::zeros(maxY - minY + 1, maxX - minX + 1, CV_8UC1);
        for (int32_t i = 0; i < n; ++i)
            kernel.at<uint8_t>(e[i].y - minY, e[i].x - minX) = 1;
    }
    ~Element() { element->Release(); }
};

// One picture size: the source image and ours (image objects), OpenCV's source and result.
struct Scene {
    int width, height;
    cv::Mat src, dst;
    ImagePtr source, ours, fresh;
    ProcessPtr process;
    Scene(int w, int h) : width(w), height(h)
    {
        src = MakePicture(w, h);
        source = ImageOf(src);
        ours = ImageOf(src);
        fresh = ImageOf(src);
        process = ProcessPtr(static_cast<IUnknown *>(ours));
    }
    uint8_t Ours(int x, int y)
    {
        const VPAEntry *e = nullptr;
        const uint8_t *data = PixelData(ours, &e);
        return data[e[x].x + e[y].y];
    }
};

Element &Disk(int radius)
{
    static std::map<int, std::unique_ptr<Element>> disks;
    auto &d = disks[radius];
    if (!d)
        d.reset(new Element(double(radius)));
    return *d;
}

void Check(int32_t status, const char *what)
{
    if (status != S_OK) {
        std::fprintf(stderr, "%s failed (status 0x%08x)\n", what, unsigned(status));
        std::exit(1);
    }
}

// One row: our call through the interface and OpenCV's, how closely they must agree (border
// pixels left out, largest difference allowed, -1: nothing to compare with), the widest image
// the operation takes, and a note for the table.
struct Row {
    std::string name;
    std::function<void(Scene &)> ours;
    std::function<void(Scene &)> opencv; // empty: no OpenCV counterpart
    int border;
    int tolerance;
    int maxWidth;
    const char *note;
};

cv::Mat Rect(int w, int h)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(w, h));
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    rows.push_back({"Gaussian3x3", [](Scene &s) { Check(s.process->Gaussian3x3(s.source, 0), "Gaussian3x3"); },
                    [](Scene &s) { cv::GaussianBlur(s.src, s.dst, cv::Size(3, 3), 0, 0, cv::BORDER_REFLECT_101); }, 0,
                    1, 1 << 30, "ours truncates the sum / 16, OpenCV rounds it"});
    rows.push_back({"Median3x3", [](Scene &s) { Check(s.process->Median3x3(s.source, 0), "Median3x3"); },
                    [](Scene &s) { cv::medianBlur(s.src, s.dst, 3); }, 1, 0, 1 << 30,
                    "OpenCV repeats the edge pixel at the border"});
    for (int k : {5, 11})
        rows.push_back({"MedianRectangle " + std::to_string(k) + "x" + std::to_string(k),
                        [k](Scene &s) { Check(s.process->MedianRectangle(s.source, 0, k, k), "MedianRectangle"); },
                        [k](Scene &s) { cv::medianBlur(s.src, s.dst, k); }, k / 2, 0, 1 << 30,
                        "OpenCV repeats the edge pixel at the border"});
    for (int k : {5, 15}) {
        const std::string size = std::to_string(k) + "x" + std::to_string(k);
        rows.push_back({"ErodeRectangle " + size,
                        [k](Scene &s) {
                            Check(s.process->ErodeRectangle(s.source, 0, k, k, k / 2, k / 2), "ErodeRectangle");
                        },
                        [k](Scene &s) {
                            cv::erode(s.src, s.dst, Rect(k, k), cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
                        },
                        0, 0, 1 << 30, ""});
        rows.push_back({"DilateRectangle " + size,
                        [k](Scene &s) {
                            Check(s.process->DilateRectangle(s.source, 0, k, k, k / 2, k / 2), "DilateRectangle");
                        },
                        [k](Scene &s) {
                            cv::dilate(s.src, s.dst, Rect(k, k), cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
                        },
                        0, 0, 1 << 30, ""});
    }
    rows.push_back({"OpenRectangle 15x15",
                    [](Scene &s) { Check(s.process->OpenRectangle(s.source, 0, 15, 15), "OpenRectangle"); },
                    [](Scene &s) {
                        cv::morphologyEx(s.src, s.dst, cv::MORPH_OPEN, Rect(15, 15), cv::Point(-1, -1), 1,
                                         cv::BORDER_REPLICATE);
                    },
                    7, 0, 1 << 30, "OpenCV's second pass sees the border of the first"});
    for (int r : {3, 5}) {
        const std::string disk = "disk r" + std::to_string(r);
        rows.push_back({"Erode " + disk,
                        [r](Scene &s) { Check(s.process->Erode(s.source, 0, Disk(r).element), "Erode"); },
                        [r](Scene &s) {
                            cv::erode(s.src, s.dst, Disk(r).kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
                        },
                        0, 0, 1 << 30, ""});
        rows.push_back({"Dilate " + disk,
                        [r](Scene &s) { Check(s.process->Dilate(s.source, 0, Disk(r).element), "Dilate"); },
                        [r](Scene &s) {
                            cv::dilate(s.src, s.dst, Disk(r).kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
                        },
                        0, 0, 1 << 30, ""});
    }
    rows.push_back({"Open disk r5", [](Scene &s) { Check(s.process->Open(s.source, 0, Disk(5).element), "Open"); },
                    [](Scene &s) {
                        cv::morphologyEx(s.src, s.dst, cv::MORPH_OPEN, Disk(5).kernel, cv::Point(-1, -1), 1,
                                         cv::BORDER_REPLICATE);
                    },
                    5, 0, 1 << 30, "OpenCV's second pass sees the border of the first"});
    // As the inspection engines call it: a new camera image (its cache empty), a copy of it as
    // the destination, the opening of the copy from the camera image.
    rows.push_back({"PixelCountOpen area 100",
                    [](Scene &s) {
                        Check(s.fresh->CreateFromImage(s.source, 0), "CreateFromImage");
                        Check(s.ours->CreateFromImage(s.fresh, 0), "CreateFromImage");
                        Check(s.process->PixelCountOpen(s.fresh, 0, 100), "PixelCountOpen");
                    },
                    nullptr, 0, -1, 2048,
                    "no OpenCV counterpart (no grey area opening): our time alone, in us"});
    return rows;
}

// Largest difference inside the border.
int Agreement(Scene &s, const Row &row)
{
    int worst = 0;
    for (int y = row.border; y < s.height - row.border; ++y)
        for (int x = row.border; x < s.width - row.border; ++x)
            worst = std::max(worst, std::abs(int(s.Ours(x, y)) - int(s.dst.at<uint8_t>(y, x))));
    return worst;
}

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
    }
    // per benchmark name, every repetition's processor time per iteration, in microseconds
    // (both sides run on one thread, so it is their work; wall time on a shared machine also
    // counts the time others took the processor away)
    std::map<std::string, std::vector<double>> times;
};

double Minimum(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

bool TakeOption(int &argc, char **argv, const char *prefix, std::string *value)
{
    const size_t n = std::strlen(prefix);
    for (int k = 1; k < argc; ++k)
        if (std::strncmp(argv[k], prefix, n) == 0) {
            *value = argv[k] + n;
            for (int j = k; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::string value, rowFilter;
    int threads = 1;
    if (TakeOption(argc, argv, "--opencv-threads=", &value))
        threads = std::atoi(value.c_str());
    std::vector<int> widths = {640, 1280, 2592};
    if (TakeOption(argc, argv, "--sizes=", &value)) {
        widths.clear();
        for (size_t p = 0; p < value.size();) {
            widths.push_back(std::atoi(value.c_str() + p));
            p = value.find(',', p);
            p = p == std::string::npos ? value.size() : p + 1;
        }
    }
    TakeOption(argc, argv, "--rows=", &rowFilter);
    cv::setNumThreads(threads);

    std::vector<std::unique_ptr<Scene>> scenes;
    for (int w : widths)
        scenes.emplace_back(new Scene(w, w == 2592 ? 1944 : w * 3 / 4));
    std::vector<Row> rows;
    for (Row &r : Rows())
        if (rowFilter.empty() || r.name.find(rowFilter) != std::string::npos)
            rows.push_back(r);

    // agreement first: nothing is timed unless every pair agrees
    std::map<std::string, int> agreement;
    for (const Row &row : rows)
        for (auto &scene : scenes) {
            Scene &s = *scene;
            if (s.width > row.maxWidth)
                continue;
            row.ours(s);
            if (!row.opencv)
                continue;
            row.opencv(s);
            const int worst = Agreement(s, row);
            if (worst > row.tolerance) {
                std::fprintf(stderr, "%s %dx%d: ours and OpenCV differ by %d (allowed %d)\n", row.name.c_str(),
                             s.width, s.height, worst, row.tolerance);
                return 1;
            }
            agreement[row.name] = std::max(agreement[row.name], worst);
        }

    auto name = [](const Row &row, const Scene &s, const char *who) {
        return row.name + "/" + std::to_string(s.width) + "x" + std::to_string(s.height) + "/" + who;
    };
    for (const Row &row : rows)
        for (auto &scene : scenes) {
            Scene *s = scene.get();
            if (s->width > row.maxWidth)
                continue;
            benchmark::RegisterBenchmark(name(row, *s, "ours").c_str(),
                                         [&row, s](benchmark::State &state) {
                                             for (auto _ : state)
                                                 row.ours(*s);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(kRepetitions)
                ->MinWarmUpTime(0.02)
                ->MinTime(0.03);
            if (!row.opencv)
                continue;
            benchmark::RegisterBenchmark(name(row, *s, "opencv").c_str(),
                                         [&row, s](benchmark::State &state) {
                                             for (auto _ : state) {
                                                 row.opencv(*s);
                                                 benchmark::DoNotOptimize(s->dst.data);
                                             }
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(kRepetitions)
                ->MinWarmUpTime(0.02)
                ->MinTime(0.03);
        }
    // ours and OpenCV's repetitions interleaved, so that a slow phase of the machine hits both
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int k = 1; k < argc; ++k)
        given = given || std::strncmp(argv[k], "--benchmark_enable_random_interleaving", 38) == 0;
    if (!given)
        args.push_back(&interleave[0]);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nours / OpenCV, 8-bit, one thread each: ratio of the minima (ratio of the medians) of %d "
                "repetitions\n",
                kRepetitions);
    std::printf("%-24s", "row");
    for (auto &s : scenes)
        std::printf(" %16s", (std::to_string(s->width) + "x" + std::to_string(s->height)).c_str());
    std::printf("  agreement\n");
    for (const Row &row : rows) {
        std::printf("%-24s", row.name.c_str());
        for (auto &scene : scenes) {
            const std::string ours = name(row, *scene, "ours"), cv = name(row, *scene, "opencv");
            char cell[64] = "-";
            if (reporter.times.count(ours) && row.opencv && reporter.times.count(cv)) {
                const std::vector<double> &a = reporter.times[ours], &b = reporter.times[cv];
                std::snprintf(cell, sizeof cell, "%.2f (%.2f)", Minimum(a) / Minimum(b), Median(a) / Median(b));
            } else if (reporter.times.count(ours)) {
                std::snprintf(cell, sizeof cell, "%.0f us", Minimum(reporter.times[ours]));
            }
            std::printf(" %16s", cell);
        }
        if (!row.opencv)
            std::printf("  not compared; %s\n", row.note);
        else
            std::printf("  max diff %d%s%s\n", agreement[row.name], row.note[0] ? "; " : "", row.note);
    }
    return 0;
}
