/*
 * Feeds hand-built output tensors to the YuNet and BlazeFace decoders: all zero, or for BlazeFace
 * all low scores. Each test sets the numbers of a single cell or anchor, then checks the decoded
 * box centre and size, the eye positions and the score. Tensors whose shape or count does not
 * match the input size give no faces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/faces/blazeface_decoder.h"
#include "platform/faces/yunet_decoder.h"

namespace mugzap::face_models {
namespace {

// Zeroed YuNet outputs for an input of width × height, in decodeYunet's order.
std::vector<cv::Mat> yunetOutputs(int width, int height) {
    // Each stride gets four tensors: score, objectness, box (4 columns) and 5 landmark points (10
    // columns). So tensor index = level × 4 + kind.
    std::vector<cv::Mat> outputs;
    for (int stride : {8, 16, 32})
        for (int columns : {1, 1, 4, 10}) {
            // There is one row per grid cell. A 64 × 64 input gives 64 cells at stride 8, 16 at
            // stride 16 and 4 at stride 32.
            const int shape[] = {1, (width / stride) * (height / stride), columns};
            outputs.emplace_back(3, shape, CV_32F, cv::Scalar(0));
        }
    return outputs;
}

TEST(YunetDecoder, ReadsACellOfEachStrideInPixels) {
    struct Case {
        int level, stride, cell;  // column 2, row 1 of the stride's grid over a 64 × 64 input
        float x, y, w, h;
    };
    // Cell 10 at stride 8 is column 2, row 1 of 8 columns. Its centre is (2.5 × 8, 1.5 × 8) = (20,
    // 12), and its size is 2 × 8 by 3 × 8 = 16 × 24.
    const Case cases[] = {{0, 8, 10, 20, 12, 16, 24}, {1, 16, 6, 40, 24, 32, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stride);
        auto outputs = yunetOutputs(64, 64);
        outputs[c.level * 4 + 0].ptr<float>()[c.cell] = 0.81f;
        // The expected score, 0.9, is sqrt(0.81 × 1.0).
        outputs[c.level * 4 + 1].ptr<float>()[c.cell] = 1.0f;
        float* box = outputs[c.level * 4 + 2].ptr<float>() + c.cell * 4;
        // Offsets of 0.5 put the centre in the middle of the cell. The size is exp(value) ×
        // stride, so log 2 gives twice the stride.
        box[0] = 0.5f, box[1] = 0.5f, box[2] = std::log(2.0f), box[3] = std::log(3.0f);
        float* points = outputs[c.level * 4 + 3].ptr<float>() + c.cell * 10;
        // The second eye lies one cell to the right of the first, so the eyes are one stride apart
        // in pixels.
        points[0] = 0, points[1] = 0, points[2] = 1, points[3] = 0;
        // A 64 × 64 input: 8 columns at stride 8, 4 at stride 16.
        const int columns = 64 / c.stride;
        const float col = static_cast<float>(c.cell % columns), row = static_cast<float>(c.cell / columns);
        const auto found = decodeYunet(outputs, 64, 64, 0.5f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].score, 0.9f, 1e-5);
        EXPECT_FLOAT_EQ(found[0].box.midX(), (col + 0.5f) * static_cast<float>(c.stride));
        EXPECT_FLOAT_EQ(found[0].box.midY(), (row + 0.5f) * static_cast<float>(c.stride));
        EXPECT_NEAR(found[0].box.width(), 2.0f * static_cast<float>(c.stride), 1e-4);
        EXPECT_NEAR(found[0].box.height(), 3.0f * static_cast<float>(c.stride), 1e-4);
        EXPECT_FLOAT_EQ(found[0].eyes[1].x - found[0].eyes[0].x, static_cast<float>(c.stride));
        // A threshold above the 0.9 score leaves nothing.
        EXPECT_TRUE(decodeYunet(outputs, 64, 64, 0.95f).empty());
    }
}

TEST(YunetDecoder, OutputsOfTheWrongShapeFindNothing) {
    auto outputs = yunetOutputs(64, 64);
    // The first cell at stride 8 scores 1 × 1, so the untouched shapes find exactly that one face.
    outputs[0].ptr<float>()[0] = outputs[1].ptr<float>()[0] = 1;
    EXPECT_EQ(decodeYunet(outputs, 64, 64, 0.5f).size(), 1u);
    // A height of 96 would need 8 × 12 = 96 rows at stride 8, but the tensors have 64, so nothing
    // is found.
    EXPECT_TRUE(decodeYunet(outputs, 64, 96, 0.5f).empty());
    // Eleven tensors instead of twelve find nothing.
    outputs.pop_back();
    EXPECT_TRUE(decodeYunet(outputs, 64, 64, 0.5f).empty());
}

TEST(BlazeFaceDecoder, TakesTheStrongestAnchorOfEitherGrid) {
    std::vector<cv::Mat> outputs;
    for (int anchors : {512, 384})
        for (int columns : {1, 16}) {
            const int shape[] = {1, anchors, columns};
            // Score logits of -10 are far below any 0.5 threshold after the sigmoid, so no anchor
            // qualifies.
            outputs.emplace_back(3, shape, CV_32F, cv::Scalar(columns == 1 ? -10 : 0));
        }
    EXPECT_FALSE(strongestBlazeFace(outputs, 0.5f));
    // Anchor 7 of the 8 × 8 grid: cell 1 (column 1, row 0), centre (24, 8).
    outputs[2].ptr<float>()[7] = 3;
    float* numbers = outputs[3].ptr<float>() + 7 * 16;
    // Width and height are set to 40. The eye x offsets of -5 and +5 from the centre 24 give 19
    // and 29.
    numbers[2] = numbers[3] = 40;
    numbers[4] = -5, numbers[6] = 5;
    const auto found = strongestBlazeFace(outputs, 0.5f);
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(found->box.midX(), 24);
    EXPECT_FLOAT_EQ(found->box.midY(), 8);
    EXPECT_FLOAT_EQ(found->eyes[0].x, 19);
    EXPECT_FLOAT_EQ(found->eyes[1].x, 29);
    // The score is the sigmoid of logit 3.
    EXPECT_NEAR(found->score, 1 / (1 + std::exp(-3.0f)), 1e-6);
}

}  // namespace
}  // namespace mugzap::face_models
