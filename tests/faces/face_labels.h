#pragma once
// The hand-checked faces of the shared test photos (face_labels.tsv): per
// photo, the eyes of each face at the size the editor works at.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap::test {

// One labelled face: its eyes (y downwards), the picture's left eye first.
struct FaceLabel {
    Point left, right;
    bool optional = false;  // sideways, upside down, in profile or half hidden: neither needed nor false
};

struct LabelledPhoto {
    std::string name;
    std::vector<FaceLabel> faces;
};

// "photo<TAB>lx ly rx ry<TAB>?lx ly rx ry ..." per line; '#' starts a comment.
inline std::vector<LabelledPhoto> readFaceLabels(const std::filesystem::path& path) {
    std::vector<LabelledPhoto> photos;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        LabelledPhoto photo;
        std::getline(fields, photo.name, '\t');
        std::string face;
        while (std::getline(fields, face, '\t')) {
            FaceLabel label;
            if (!face.empty() && face[0] == '?') {
                label.optional = true;
                face.erase(0, 1);
            }
            std::istringstream numbers(face);
            numbers >> label.left.x >> label.left.y >> label.right.x >> label.right.y;
            photo.faces.push_back(label);
        }
        photos.push_back(photo);
    }
    return photos;
}

}  // namespace mugzap::test
