// One 640 x 480 end-face inspection through the pass/fail C interface (one thread, mask and
// both documents asked for, as the probe library does) against an OpenCV pipeline of comparable
// work on the same drawn faces, in one run: blur, circle find, morphology, threshold, connected
// components with their statistics, top-hat and black-hat, line find and the sorting of the
// findings into zones. Median milliseconds per face and the ratio of the two.
// Usage: bench_opencvcompare [runs] (default 9). The tuning table is the one the installation ships.
#include "profiles/passfailapi.h"
#include "tests/endfacefixtures.h"
#include "tests/iecprofiles.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using endfacefixtures::Face;

namespace {

typedef std::chrono::steady_clock Clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Comparable work with OpenCV on one thread; returns the number of findings so that nothing is
// optimised away.
int OpenCvPipeline(const std::vector<unsigned char>& pixels, int width, int height)
{
    cv::Mat frame(height, width, CV_8UC1, const_cast<unsigned char*>(pixels.data()));
    cv::Mat smooth;
    cv::GaussianBlur(frame, smooth, cv::Size(5, 5), 1.0);
    std::vector<cv::Vec3f> circles;
    cv::HoughCircles(smooth, circles, cv::HOUGH_GRADIENT, 1, 200, 60, 20, 115, 135);
    const cv::Point2f centre = circles.empty() ? cv::Point2f(width / 2.f, height / 2.f)
                                               : cv::Point2f(circles[0][0], circles[0][1]);
    const float radius = circles.empty() ? 125.f : circles[0][2];
    cv::Mat glass = cv::Mat::zeros(frame.size(), CV_8UC1);
    cv::circle(glass, centre, int(radius), cv::Scalar(255), cv::FILLED);
    const cv::Mat small = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
    const cv::Mat large = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(21, 21));
    cv::Mat opened, closed, blackHat, topHat;
    cv::morphologyEx(smooth, opened, cv::MORPH_OPEN, small);
    cv::morphologyEx(opened, closed, cv::MORPH_CLOSE, small);
    cv::morphologyEx(closed, blackHat, cv::MORPH_BLACKHAT, large);
    cv::morphologyEx(closed, topHat, cv::MORPH_TOPHAT, large);
    cv::Mat dark, light;
    cv::threshold(blackHat, dark, 25, 255, cv::THRESH_BINARY);
    cv::threshold(topHat, light, 25, 255, cv::THRESH_BINARY);
    cv::bitwise_and(dark, glass, dark);
    cv::bitwise_and(light, glass, light);
    int findings = 0;
    for (const cv::Mat* bits : {&dark, &light}) {
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(*bits, labels, stats, centroids, 8, CV_32S);
        // zone sort: each component by its distance from the fiber centre
        int zones[4] = {0, 0, 0, 0};
        for (int i = 1; i < n; ++i) {
            const double r = std::hypot(centroids.at<double>(i, 0) - centre.x, centroids.at<double>(i, 1) - centre.y);
            zones[r < 25 ? 0 : r < 115 ? 1 : r < 135 ? 2 : 3]++;
        }
        findings += n + zones[0];
    }
    cv::Mat edges;
    cv::Canny(smooth, edges, 30, 90);
    cv::bitwise_and(edges, glass, edges);
    std::vector<cv::Vec4i> lines;
    cv::HoughLinesP(edges, lines, 1, CV_PI / 180, 40, 40, 3);
    return findings + int(lines.size());
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    cv::setNumThreads(1);
    QTemporaryDir dir;
    const QString profilePath = dir.filePath("sm.pro");
    {
        QFile file(profilePath);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(iecprofiles::SmUpc());
    }
    PassFailAPI_SetConfigLocation(TUNING_FIXTURES "/");
    if (PassFailAPI_LoadProfile(profilePath.toLocal8Bit().constData()) != 1)
        return 1;
    PassFailAPI_UpdateProfile("UMPerPixel", 0.5);

    using endfacefixtures::Disc;
    using endfacefixtures::ScratchLine;
    using endfacefixtures::SmFace;
    using endfacefixtures::Streak;
    std::vector<Face> faces = {SmFace("clean"),
                               SmFace("pits and a scratch", {Disc(30, 25, 4.5), Disc(-35, -20, 3), Disc(6, 4, 3, -60),
                                                             ScratchLine(0, 30, 80, 2, 10, 45)}),
                               SmFace("dark epoxy ring"),
                               SmFace("defocused, off centre", {Streak(14, 0, 30, 8, 90), ScratchLine(0, -30, 80, 2, 100, -50)}),
                               SmFace("bright halo"),
                               SmFace("uneven halo"),
                               SmFace("hot pixels"),
                               SmFace("row bands")};
    faces[2].epoxyContrast = 100;
    faces[3].cx = 251.7;
    faces[3].cy = 290.2;
    faces[3].blur = 1.6;
    faces[4].halo = 45;
    // a halo brighter on one side of the rim (50 levels, 2:1), the sensor's hot pixels (150 of
    // +100 to +255, a dozen in the core zone), a brighter line every 14 rows
    faces[5].halo = 50;
    faces[5].haloUM = 4.5;
    faces[5].haloInset = 1.6;
    faces[5].haloRatio = 2;
    faces[5].haloAngle = 30;
    faces[6].hotPixels = 150;
    faces[6].hotLevel = 100;
    faces[6].hotSpread = 155;
    faces[6].noise = 4;
    faces[7].bandPeriod = 14;
    faces[7].bandLevel = 8;

    std::printf("%-24s %12s %12s %8s\n", "face", "library ms", "OpenCV ms", "ratio");
    double totalLibrary = 0, totalOpenCv = 0;
    int sink = 0;
    for (const Face& f : faces) {
        const std::vector<unsigned char> pixels = f.Render();
        std::vector<unsigned char> mask(pixels.size());
        std::vector<double> library, opencv;
        for (int i = 0; i < runs; ++i) {
            char* detailed = nullptr;
            char* raw = nullptr;
            const Clock::time_point a = Clock::now();
            const int done = PassFailAPI_Exec(f.width, f.height, 1, pixels.data(), mask.data(), &detailed, &raw);
            const Clock::time_point b = Clock::now();
            sink += done;
            delete[] detailed;
            delete[] raw;
            sink += OpenCvPipeline(pixels, f.width, f.height);
            const Clock::time_point c = Clock::now();
            library.push_back(Ms(a, b));
            opencv.push_back(Ms(b, c));
        }
        const double l = Median(library), o = Median(opencv);
        totalLibrary += l;
        totalOpenCv += o;
        std::printf("%-24s %12.1f %12.1f %8.1f\n", f.name.c_str(), l, o, l / o);
    }
    std::printf("%-24s %12.1f %12.1f %8.1f\n", "all faces", totalLibrary, totalOpenCv, totalLibrary / totalOpenCv);
    return sink == 0 ? 2 : 0;
}
