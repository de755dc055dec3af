// Image filters of the analysis library against the nearest OpenCV operation, in one process, on
// the same 640 x 480 8-bit image. Every pair is checked for agreement before it is timed; the
// table at the end gives ours / OpenCV per row (best of the repetitions).
//
//   bench_filters [--opencv-threads=N] [Google Benchmark flags]
//
// Our filters run on one thread; OpenCV does too unless --opencv-threads asks for more.
#include "areafilters.h"
#include "filterimage.h"
#include "median.h"
#include "neighbourhood.h"
#include "rectmorphology.h"
#include "registry.h"
#include "semorphology.h"
#include "structuringelement.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace filters;

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// An end-face-like picture: a bright disc on a dim background with a gradient, particles of
// several sizes, scratches and sensor noise.
Buffer<uint8_t> MakeImage()
{
    Buffer<uint8_t> b(kWidth, kHeight);
    std::mt19937 rng(640480);
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<std::array<double, 4>> particles; // x, y, radius, level
    for (int i = 0; i < 150; ++i)
        particles.push_back({double(rng() % kWidth), double(rng() % kHeight), 0.5 + (rng() % 60) / 10.0,
                             double(int(rng() % 160) - 80)});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double dx = x - 320.0, dy = y - 240.0, r = std::sqrt(dx * dx + dy * dy);
            double v = 40 + 0.05 * x + (r < 150 ? 140 : (r < 160 ? 140 - 12 * (r - 150) : 20));
            for (const auto &p : particles)
                if ((x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]) <= p[2] * p[2])
                    v += p[3];
            if ((x + 2 * y) % 97 == 0)
                v += 35;
            v += noise(rng);
            b(x, y) = uint8_t(std::min(255.0, std::max(0.0, std::round(v))));
        }
    return b;
}

struct Images {
    Buffer<uint8_t> source = MakeImage();
    Buffer<uint8_t> ours = Buffer<uint8_t>(kWidth, kHeight);
    cv::Mat src = cv::Mat(kHeight, kWidth, CV_8UC1);
    cv::Mat dst;
    IStructuringElement *disk = nullptr;
    cv::Mat diskKernel;
    RectMorphology<uint8_t> rect;
    AreaCache areaCache;

    Images()
    {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                src.at<uint8_t>(y, x) = source(x, y);
        CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&disk));
        disk->CreateDisk(5.0);
        diskKernel = cv::Mat::zeros(11, 11, CV_8UC1);
        int32_t n = 0;
        SElement *e = nullptr;
        disk->get_NumberOfElements(&n);
        disk->get_Elements(&e);
        for (int32_t i = 0; i < n; ++i)
            diskKernel.at<uint8_t>(e[i].y + 5, e[i].x + 5) = 1;
    }
};

Images &images()
{
    static Images i;
    return i;
}

// One row: our call and OpenCV's, and how closely they must agree (border pixels left out,
// largest difference allowed); agreement -1 for rows that compute different things.
struct Row {
    const char *name;
    std::function<void(Images &)> ours;
    std::function<void(Images &)> opencv;
    int border;
    int tolerance;
    const char *note;
};

int32_t Check(int32_t status)
{
    if (status != S_OK) {
        std::fprintf(stderr, "filter failed\n");
        std::exit(1);
    }
    return status;
}

std::vector<Row> Rows()
{
    return {
        {"Median3x3",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(Median3x3<uint8_t>(d, s, 0));
         },
         [](Images &i) { cv::medianBlur(i.src, i.dst, 3); }, 1, 0, "OpenCV repeats the edge pixel at the border"},
        {"MedianRectangle 5x5",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(MedianRectangle<uint8_t>(d, s, 0, 5, 5));
         },
         [](Images &i) { cv::medianBlur(i.src, i.dst, 5); }, 2, 0, "OpenCV repeats the edge pixel at the border"},
        {"MedianRectangle 11x11",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(MedianRectangle<uint8_t>(d, s, 0, 11, 11));
         },
         [](Images &i) { cv::medianBlur(i.src, i.dst, 11); }, 5, 0, "OpenCV repeats the edge pixel at the border"},
        {"ErodeRectangle 5x5",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(i.rect.ErodeRectangle(d, s, 0, 5, 5, 2, 2));
         },
         [](Images &i) {
             cv::erode(i.src, i.dst, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(-1, -1), 1,
                       cv::BORDER_REPLICATE);
         },
         0, 0, ""},
        {"DilateRectangle 5x5",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(i.rect.DilateRectangle(d, s, 0, 5, 5, 2, 2));
         },
         [](Images &i) {
             cv::dilate(i.src, i.dst, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(-1, -1),
                        1, cv::BORDER_REPLICATE);
         },
         0, 0, ""},
        {"Erode disk r5",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(SEMorphology<uint8_t>::Erode(d, s, 0, i.disk));
         },
         [](Images &i) { cv::erode(i.src, i.dst, i.diskKernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE); }, 0, 0,
         ""},
        {"Dilate disk r5",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(SEMorphology<uint8_t>::Dilate(d, s, 0, i.disk));
         },
         [](Images &i) { cv::dilate(i.src, i.dst, i.diskKernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE); }, 0, 0,
         ""},
        {"Gaussian3x3",
         [](Images &i) {
             ImageView s = i.source.View(), d = i.ours.View();
             Check(Gaussian3x3<uint8_t>(d, s, 0));
         },
         [](Images &i) { cv::GaussianBlur(i.src, i.dst, cv::Size(3, 3), 0, 0, cv::BORDER_REFLECT_101); }, 0, 1,
         "ours truncates the sum / 16, OpenCV rounds it"},
        {"PixelCountOpen area 100",
         [](Images &i) {
             // a fresh union phase every time: the cache is emptied before each call
             i.areaCache.Invalidate();
             i.ours = i.source;
             ImageView s = i.source.View(), d = i.ours.View();
             Check(AreaFilters<uint8_t>::PixelCountOpen(d, s, 0, 100, &i.areaCache));
         },
         [](Images &i) {
             // binary area opening: threshold, label, keep components of 100 pixels or more
             cv::Mat binary, labels, stats, centroids;
             cv::threshold(i.src, binary, 128, 255, cv::THRESH_BINARY);
             const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
             std::vector<uint8_t> keep(size_t(n), 0);
             for (int k = 1; k < n; ++k)
                 keep[size_t(k)] = stats.at<int>(k, cv::CC_STAT_AREA) >= 100 ? 255 : 0;
             i.dst.create(i.src.size(), CV_8UC1);
             for (int y = 0; y < labels.rows; ++y)
                 for (int x = 0; x < labels.cols; ++x)
                     i.dst.at<uint8_t>(y, x) = keep[size_t(labels.at<int>(y, x))];
         },
         0, -1, "OpenCV has no grey area opening: a binary one (threshold, 8-connected labels, size filter)"},
    };
}

// Largest difference inside the border, or -1 when they differ by more than the tolerance.
int Agreement(Images &i, const Row &row)
{
    int worst = 0;
    for (int y = row.border; y < kHeight - row.border; ++y)
        for (int x = row.border; x < kWidth - row.border; ++x)
            worst = std::max(worst, std::abs(int(i.ours(x, y)) - int(i.dst.at<uint8_t>(y, x))));
    return worst;
}

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double t = r.GetAdjustedRealTime();
            auto it = best.find(r.run_name.function_name);
            if (it == best.end() || t < it->second)
                best[r.run_name.function_name] = t;
        }
    }
    std::map<std::string, double> best; // per benchmark name, in the run's time unit
};

} // namespace

int main(int argc, char **argv)
{
    int threads = 1;
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]).rfind("--opencv-threads=", 0) == 0) {
            threads = std::atoi(argv[k] + 17);
            for (int j = k; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    cv::setNumThreads(threads);
    Images &i = images();
    const std::vector<Row> rows = Rows();
    std::vector<int> agreement;
    for (const Row &row : rows) {
        row.ours(i);
        row.opencv(i);
        const int worst = row.tolerance < 0 ? -1 : Agreement(i, row);
        if (row.tolerance >= 0 && worst > row.tolerance) {
            std::fprintf(stderr, "%s: ours and OpenCV differ by %d (allowed %d)\n", row.name, worst, row.tolerance);
            return 1;
        }
        agreement.push_back(worst);
        benchmark::RegisterBenchmark((std::string(row.name) + "/ours").c_str(),
                                     [&row, &i](benchmark::State &state) {
                                         for (auto _ : state) {
                                             row.ours(i);
                                             benchmark::DoNotOptimize(i.ours.Pixels().data());
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(row.name) + "/opencv").c_str(),
                                     [&row, &i](benchmark::State &state) {
                                         for (auto _ : state) {
                                             row.opencv(i);
                                             benchmark::DoNotOptimize(i.dst.data);
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-26s %12s %12s %8s  %s\n", "row (640x480, 8-bit)", "ours us", "OpenCV us", "ratio", "agreement");
    for (size_t k = 0; k < rows.size(); ++k) {
        const std::string n = rows[k].name;
        if (!reporter.best.count(n + "/ours") || !reporter.best.count(n + "/opencv"))
            continue;
        const double a = reporter.best[n + "/ours"], b = reporter.best[n + "/opencv"];
        char agree[64];
        if (agreement[k] < 0)
            std::snprintf(agree, sizeof agree, "not compared");
        else
            std::snprintf(agree, sizeof agree, "max diff %d", agreement[k]);
        std::printf("%-26s %12.1f %12.1f %8.2f  %s%s%s\n", n.c_str(), a, b, a / b, agree,
                    rows[k].note[0] ? "; " : "", rows[k].note);
    }
    i.disk->Release();
    return 0;
}
