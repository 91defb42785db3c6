/*
 * Checks how a slider turns a requested number into its stored value. Numbers go in through
 * setValue, setNormalizedValue or a loaded scene, and value() must come back within the limits,
 * whole if asked. The fixture's listener records what it hears, so a test can compare the
 * announced changes in order.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using engine::Slider;

class SliderTest : public ::testing::Test {
  protected:
    testing_support::TestWorld w;
    Slider& Make(float lo, float hi, bool whole) {
        auto* s = w->CreateGameObject("S").AddComponent<Slider>();
        s->minValue = lo;
        s->maxValue = hi;
        s->wholeNumbers = whole;
        // Added after the limits are set, so what is heard comes from the calls the test makes
        // next.
        s->AddValueChangedListener([this](float v) { heard.push_back(v); });
        return *s;
    }
    std::vector<float> heard;
};

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
    struct Case {
        float lo, hi;
        bool whole;
        float set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With limits 0.5 to 2.5 the whole numbers inside are 1 and 2, so plain rounding of 2.5 to 3
    // would leave the range.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},         {0, 1, false, -3, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},      {0, 10, true, 12.7f, 10},
        {0.5f, 2.5f, true, 2.5f, 2}, {0.5f, 2.5f, true, 0.5f, 1},  // rounding stays inside
        {0, 1, false, nan, 0},       {5, 1, false, 7, 5},         {5, 1, false, 0, 1},  // swapped
    };
    for (const Case& c : cases) {
        testing_support::TestWorld fresh;
        auto* s = fresh->CreateGameObject("S").AddComponent<Slider>();
        s->minValue = c.lo;
        s->maxValue = c.hi;
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected) << c.lo << ".." << c.hi << " set " << c.set;
    }
}

TEST_F(SliderTest, ListenersHearChangesOnly) {
    Slider& s = Make(0, 10, true);
    // Of the four calls, 3.2 gives 3, 2.9 gives 3 again and is silent, 20 is clamped to 10, and
    // half of 0 to 10 gives 5.
    s.setValue(3.2f);
    s.setValue(2.9f);  // rounds to the same 3
    s.setValue(20);
    s.setNormalizedValue(0.5f);
    EXPECT_EQ(heard, (std::vector<float>{3, 10, 5}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
}

TEST_F(SliderTest, AStoredValueOutOfRangeIsMadeSoundQuietly) {
    w.LoadSceneJson("s", R"({"objects": [{"name": "S", "components": [{"type": "engine::Slider",
        "fields": {"minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 9.5}}]}]})");
    EXPECT_FLOAT_EQ(w.Object("S").GetComponent<Slider>()->value(), 5);
}

}  // namespace
