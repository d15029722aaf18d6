// Recall, false faces, eye tilt and time of the face detector on labelled
// photos brought to 1024 px, upright and turned by ±20° and ±30°. Built with
// dlib on the machine, it measures dlib's HOG detector and 68-point landmarks
// (the doubled photo, as the application used them) in the same run.
//
//   mugzap_faces_accuracy LABELS PHOTOS            the table
//   mugzap_faces_accuracy LABELS PHOTOS --dump     label lines of what is found upright
//   mugzap_faces_accuracy LABELS PHOTOS ours|both [--explain]
//                                                  only ours, or dlib too; --explain lists misses and false faces

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "app/photo_fit.h"
#include "imaging/rotation_methods.h"
#include "platform/faces/face_detection.h"
#include "tests/faces/face_labels.h"

#ifdef MUGZAP_WITH_DLIB
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>
#endif

namespace {

using namespace mugzap;

using test::FaceLabel;
using test::LabelledPhoto;

// A face as a detector reports it, y downwards.
struct Found {
    // Box in pixel coordinates with y growing downward, matching the label files.
    Rect box;
    // Eye centres, in the order the detector reports them.
    Point left, right;
};

using Detect = std::function<std::vector<Found>(const Image&)>;

// Flips the detector's bottom-left-origin coordinates to y-down using the image height. A box's
// top becomes h - maxY. For example, with h = 683 and a box from y 300 with height 110, the top is
// 683 - 410 = 273.
std::vector<Found> ours(const FaceDetector& detector, const Image& image) {
    std::vector<Found> found;
    const float h = static_cast<float>(image.pixelHeight());
    for (const DetectedFace& face : detector.facesInImage(image)) {
        const Rect& b = face.bounds;
        found.push_back({{b.minX(), h - b.maxY(), b.width(), b.height()},
                         {face.leftEyePosition->x, h - face.leftEyePosition->y},
                         {face.rightEyePosition->x, h - face.rightEyePosition->y}});
    }
    return found;
}

#ifdef MUGZAP_WITH_DLIB
// Builds dlib's HOG face detector and loads the 68-point landmark model from a fixed path when
// constructed.
struct Dlib {
    dlib::frontal_face_detector hog = dlib::get_frontal_face_detector();
    dlib::shape_predictor landmarks;
    Dlib() { dlib::deserialize("/usr/share/dlib/shape_predictor_68_face_landmarks.dat") >> landmarks; }

    std::vector<Found> operator()(const Image& image) {
        const Bitmap& bitmap = image.bitmap();
        // Converts the bitmap to 8-bit grey through assign_pixel; the alpha channel is not used.
        dlib::array2d<unsigned char> gray(bitmap.height(), bitmap.width());
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const Rgba p = bitmap.pixel(x, y);
                dlib::assign_pixel(gray[y][x], dlib::rgb_pixel(p.r, p.g, p.b));
            }
        dlib::array2d<unsigned char> doubled;
        const dlib::pyramid_down<2> half;
        // Detection runs on a doubled grey image. Each box is mapped back with rect_down, so the
        // landmarks run on the original-size grey image and all results are in its pixels.
        dlib::pyramid_up(gray, doubled, half);
        std::vector<Found> found;
        for (const auto& doubledBox : hog(doubled)) {
            const dlib::rectangle box = half.rect_down(doubledBox);
            const auto shape = landmarks(gray, box);
            // Averages six consecutive landmark points starting at first, shifted by half a pixel.
            // It is called with 36 and 42 for the two eyes.
            auto eye = [&](unsigned long first) {
                dlib::dpoint sum(0, 0);
                for (unsigned long i = first; i < first + 6; ++i) sum += shape.part(i);
                return Point{static_cast<float>(sum.x() / 6 + 0.5), static_cast<float>(sum.y() / 6 + 0.5)};
            };
            found.push_back({{static_cast<float>(box.left()), static_cast<float>(box.top()),
                              static_cast<float>(box.width()), static_cast<float>(box.height())},
                             eye(36),
                             eye(42)});
        }
        return found;
    }
};
#endif

// Where a point of the photo lands in imageRotatedByRadians(photo, angle), turned about the centre.
Point turned(Point p, Size from, Size to, double angle) {
    // Rotates about the source centre, then re-centres on the turned image's possibly larger
    // canvas. At angle 0 with equal sizes, a point maps to itself.
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = p.x - from.width / 2, y = p.y - from.height / 2;
    return {static_cast<float>(x * c - y * s + to.width / 2), static_cast<float>(x * s + y * c + to.height / 2)};
}

// Truncates both coordinates to integers for the notes.
std::string text(Point p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}
Point middle(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Counter-clockwise positive, as the editor measures it (y upwards).
double tiltDegrees(Point left, Point right) {
    // y is negated because image rows grow downward. For example, left (0, 10) and right (10, 0)
    // give atan2(10, 10) = 45°.
    return std::atan2(-(right.y - left.y), right.x - left.x) * 180 / std::numbers::pi;
}

struct Tally {
    // needed counts non-optional labels, found counts those matched, falseFaces counts unmatched
    // detections, and images counts detect calls.
    int needed = 0, found = 0, falseFaces = 0, images = 0;
    std::vector<double> tiltErrors;
    std::vector<std::string> notes;  // the misses and false faces, for --explain
    std::vector<double> boxToEyes;   // box height over eye distance, upright
    double seconds = 0;
    double cpuSeconds = 0;  // on every thread: steadier than the wall clock on a busy machine
};

// Takes a copy, sorts it, and returns the upper middle for even sizes: [1, 2, 3, 4] gives 3.
// Returns NaN when empty.
double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Matches found faces to labels: a face is a label's when the label's eyes'
// middle lies in its box and its own eyes' middle within one eye distance of it.
void score(const std::vector<FaceLabel>& labels, const std::vector<Found>& found, Tally& tally,
           const std::string& where) {
    // Each found face can serve one label at most. Labels are visited in order, so an earlier
    // label claims a shared face first.
    std::vector<bool> used(found.size());
    for (const FaceLabel& label : labels) {
        const Point m = middle(label.left, label.right);
        const float span = distance(label.left, label.right);
        // found.size() stands for "no match yet".
        std::size_t best = found.size();
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!used[i] && found[i].box.contains(m) && distance(middle(found[i].left, found[i].right), m) < span &&
                (best == found.size() || distance(middle(found[i].left, found[i].right), m) <
                                             distance(middle(found[best].left, found[best].right), m)))
                best = i;
        // needed grows before the match test, so a missed label still counts against recall.
        if (!label.optional) ++tally.needed;
        if (best == found.size()) {
            if (!label.optional) tally.notes.push_back(where + ": missed the face with eyes at " + text(label.left));
            continue;
        }
        used[best] = true;
        // An optional label still takes its face, so that face is not counted as false, but it
        // adds to neither needed nor found.
        if (label.optional) continue;
        ++tally.found;
        {
            double error = tiltDegrees(found[best].left, found[best].right) - tiltDegrees(label.left, label.right);
            // Wraps the difference into [-180, 180]: a raw 350 becomes -10, recorded as 10.
            error = std::remainder(error, 360.0);
            tally.tiltErrors.push_back(std::fabs(error));
        }
    }
    // Any face left unclaimed after all labels counts as false.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!used[i]) {
            ++tally.falseFaces;
            tally.notes.push_back(where + ": false face with eyes at " + text(found[i].left));
        }
}

void measure(const char* name, const Detect& detect, const std::vector<LabelledPhoto>& photos,
             const std::map<std::string, Image>& images, bool explain) {
    // +20 and -20 share a tally, as do ±30, because the tally key below is the absolute angle; the
    // output has three rows: 0, 20 and 30.
    const std::vector<double> turns = {0, 20, -20, 30, -30};
    std::map<int, Tally> byTurn;
    for (const LabelledPhoto& photo : photos) {
        const Image& image = images.at(photo.name);
        const Size from{static_cast<float>(image.pixelWidth()), static_cast<float>(image.pixelHeight())};
        for (double degrees : turns) {
            // The labels are turned by the same angle as the pixels, so they follow the image.
            const double angle = -degrees * std::numbers::pi / 180;  // on screen, clockwise positive
            // The upright pass uses the photo as it is, without a rotation call.
            const Image turnedImage =
                degrees == 0 ? image : imaging::imageRotatedByRadians(image, static_cast<float>(angle));
            const Size to{static_cast<float>(turnedImage.pixelWidth()), static_cast<float>(turnedImage.pixelHeight())};
            Tally& tally = byTurn[static_cast<int>(std::fabs(degrees))];
            std::vector<FaceLabel> labels = photo.faces;
            for (FaceLabel& label : labels) {
                label.left = turned(label.left, from, to, angle);
                label.right = turned(label.right, from, to, angle);
            }
            // Both clocks wrap only the detect call, not the rotation or scoring. std::clock
            // counts the process's CPU time.
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t cpuStart = std::clock();
            const auto found = detect(turnedImage);
            tally.cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++tally.images;
            score(labels, found, tally, photo.name + " turned " + std::to_string(static_cast<int>(degrees)));
            // Box-to-eye ratios are gathered only from upright detections, matched or not.
            if (degrees == 0)
                for (const Found& f : found) tally.boxToEyes.push_back(f.box.height() / distance(f.left, f.right));
        }
    }
    int falseFaces = 0;
    for (auto& [turn, tally] : byTurn) {
        // Recall is found over needed, so a row with no needed faces prints nan.
        std::printf(
            "%-6s %3d°  recall %.3f (%d/%d)  false %d  median tilt error %.2f°  %.1f ms (%.1f ms CPU) per photo\n",
            name, turn, static_cast<double>(tally.found) / tally.needed, tally.found, tally.needed, tally.falseFaces,
            median(tally.tiltErrors), 1000 * tally.seconds / tally.images, 1000 * tally.cpuSeconds / tally.images);
        falseFaces += tally.falseFaces;
        if (explain)
            for (const std::string& note : tally.notes) std::printf("  %s\n", note.c_str());
        // The ratio line follows only the upright row.
        if (turn == 0) std::printf("%-6s box height / eye distance, median: %.2f\n", name, median(tally.boxToEyes));
    }
    std::printf("%-6s false faces over all images: %d\n", name, falseFaces);
}

// Prints one line per photo, upright only: its name, then each face's two eye centres rounded to
// whole pixels, separated by tabs.
void dump(const Detect& detect, const std::vector<LabelledPhoto>& photos, const std::map<std::string, Image>& images) {
    for (const LabelledPhoto& photo : photos) {
        std::printf("%s", photo.name.c_str());
        for (const Found& f : detect(images.at(photo.name)))
            std::printf("\t%.0f %.0f %.0f %.0f", f.left.x, f.left.y, f.right.x, f.right.y);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Needs at least the labels file and the photo folder.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LABELS PHOTOS [--dump]\n", argv[0]);
        return 2;
    }
    const auto photos = test::readFaceLabels(argv[1]);
    std::map<std::string, Image> images;
    // All photos are read before the model loads; the first unreadable one ends the run with
    // status 1.
    for (const LabelledPhoto& photo : photos) {
        auto image = readPhotoForEditing(std::filesystem::path(argv[2]) / photo.name);
        if (!image) {
            std::fprintf(stderr, "%s: %s\n", photo.name.c_str(), image.error().description.c_str());
            return 1;
        }
        images.emplace(photo.name, image.value());
    }
    // The model load is timed on its own and reported before the table.
    const auto loadStart = std::chrono::steady_clock::now();
    auto detector = FaceDetector::load(defaultFaceModelLocations());
    const double loadMs = 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    if (!detector) {
        std::fprintf(stderr, "%s\n", detector.error().description.c_str());
        return 1;
    }
    // --dump is recognised only as the third argument.
    if (argc > 3 && std::string(argv[3]) == "--dump") {
        dump([&](const Image& image) { return ours(*detector.value(), image); }, photos, images);
        return 0;
    }
#ifdef MUGZAP_WITH_DLIB
    if (argc > 3 && std::string(argv[3]) == "--dump-dlib") {
        Dlib dlibDetector;
        dump(std::ref(dlibDetector), photos, images);
        return 0;
    }
#endif
    // --explain is read only as the fourth argument, for example "LABELS PHOTOS both --explain".
    const bool explain = argc > 4 && std::string(argv[4]) == "--explain";
    std::printf("models loaded in %.1f ms\n", loadMs);
    const auto detectOurs = [&](const Image& image) { return ours(*detector.value(), image); };
    // Our detector is always measured. In a dlib build, any third argument other than "ours",
    // including none, goes on to measure dlib as well.
    measure("ours", detectOurs, photos, images, explain);
#ifdef MUGZAP_WITH_DLIB
    if (argc > 3 && std::string(argv[3]) == "ours") return 0;
    Dlib dlibDetector;
    // std::ref lets the Detect function hold a reference to the loaded models rather than its own
    // copy of them.
    measure("dlib", std::ref(dlibDetector), photos, images, explain);
#endif
    return 0;
}
