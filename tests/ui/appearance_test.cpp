/*
 * Checks that an Appearance tells observers only real changes and stops once their token is
 * dropped, even when an observer drops its own token mid-call.
 */
#include "ui/appearance.h"

#include <gtest/gtest.h>

namespace mugzap {
namespace {

TEST(Appearance, ObserversHearChangesWhileTheyKeepTheirToken) {
    Appearance appearance;
    std::vector<bool> heard;
    auto token = appearance.observe([&heard](bool dark) { heard.push_back(dark); });
    appearance.setDark(false);  // no change
    appearance.setDark(true);
    appearance.setDark(true);
    appearance.setDark(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    token.reset();
    appearance.setDark(true);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(prefersDark(&appearance));
    EXPECT_FALSE(prefersDark(nullptr));
}

TEST(Appearance, AnObserverMayStopObservingWhileItIsTold) {
    Appearance appearance;
    std::shared_ptr<void> token;
    int calls = 0;
    // setDark holds a locked copy while calling, so resetting the only token here doesn't destroy
    // the running observer; the next change finds it expired.
    token = appearance.observe([&](bool) {
        ++calls;
        token.reset();
    });
    appearance.setDark(true);
    appearance.setDark(false);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace mugzap
