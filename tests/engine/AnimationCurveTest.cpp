/*
 * Evaluates curves built from keys of time, value and two tangents, between the keys, beyond both
 * ends and with too few keys to form a segment.
 */
#include "platform/engine/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

using engine::AnimationCurve;

TEST(AnimationCurveTest, HermiteSegmentsBetweenKeysAndTheEndValuesOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    for (const float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
    EXPECT_EQ(line.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(line.Evaluate(7.0f), 1.0f);

    // Flat tangents ease in and out: smoothstep.
    const AnimationCurve smooth({{2.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(smooth.keys().front().time, 0.0f) << "keys are sorted by time";
    // A quarter of the way, 3t² - 2t³ gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.15625f, 1e-6f);
    EXPECT_NEAR(smooth.Evaluate(1.0f), 0.5f, 1e-6f);

    // No keys give 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{1.0f, 4.0f, 0.0f, 0.0f}}).Evaluate(0.0f), 4.0f);
}

} // namespace
