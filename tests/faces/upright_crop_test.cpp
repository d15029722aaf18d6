#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/faces/upright_crop.h"

namespace mugzap::face_models {
namespace {

// A picture whose every pixel holds its own coordinates: what the crop
// samples at a crop pixel must be the picture point toPicture names for it.
TEST(UprightCrop, SamplesWhereItSaysItLooks) {
    cv::Mat picture(200, 300, CV_32FC2);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x) picture.at<cv::Vec2f>(y, x) = {x + 0.5f, y + 0.5f};
    for (float degrees : {0.0f, 30.0f, -30.0f, 90.0f}) {
        SCOPED_TRACE(degrees);
        const UprightCrop crop{.centre = {150, 100},
                               .side = 64,
                               .angle = degrees * std::numbers::pi_v<float> / 180,
                               .size = 32};
        const cv::Mat sampled = crop.sample(picture);
        ASSERT_EQ(sampled.rows, 32);
        for (int v : {0, 7, 16, 31})
            for (int u : {0, 9, 31}) {
                const Point expected = crop.toPicture({u + 0.5f, v + 0.5f});
                const cv::Vec2f got = sampled.at<cv::Vec2f>(v, u);
                EXPECT_NEAR(got[0], expected.x, 0.05);  // OpenCV interpolates in 1/32 pixels
                EXPECT_NEAR(got[1], expected.y, 0.05);
            }
    }
}

// The crop's x axis runs along the given angle in the picture (y downwards).
TEST(UprightCrop, TurnsItsAxesByTheAngle) {
    const UprightCrop crop{.centre = {10, 20}, .side = 100, .angle = std::numbers::pi_v<float> / 2, .size = 100};
    const Point middle = crop.toPicture({50, 50});
    const Point right = crop.toPicture({60, 50});
    EXPECT_NEAR(middle.x, 10, 1e-4);
    EXPECT_NEAR(middle.y, 20, 1e-4);
    EXPECT_NEAR(right.x, 10, 1e-4);
    EXPECT_NEAR(right.y, 30, 1e-4);
}

}  // namespace
}  // namespace mugzap::face_models
