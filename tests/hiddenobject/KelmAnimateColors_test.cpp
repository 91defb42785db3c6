// The clock's colour drift: the target entry stepping every changeTime seconds (looping
// or not), "Pause" holding entry 0, and lists that would be read past their end.
#include "hiddenobject/KelmAnimateColors.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

using hiddenobject::KelmAnimateColors;

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kYellow{1, 1, 0, 1};

// Members are initialised in the order they are declared: the world, then the clock object, then
// the components added to it. Moving a component above clock would use the object before it
// exists. The sprite and the text sit on the same object as the colour component, which drives
// both.
struct ColourRig {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& clock = s.Make("Clock");
    engine::SpriteRenderer* sprite = clock.AddComponent<engine::SpriteRenderer>();
    engine::TextMesh* text = clock.AddComponent<engine::TextMesh>();
    KelmAnimateColors* colors = clock.AddComponent<KelmAnimateColors>();
};

TEST(AnimateColors, StartShowsTheRestingColourOnTextAndSprite) {
    ColourRig r;
    r.colors->colorList = {kRed, kYellow};
    r.s.Frames(1);
    // The first frame already moves the target on; the blend of one frame is small.
    EXPECT_EQ(r.colors->colorIndex, 1);
    // Red and yellow differ in green alone, so y shows the blend directly: 0 is red, 1 is yellow,
    // and one frame has covered 0.02 of the way.
    EXPECT_NEAR(r.sprite->color.y, 0.02f, 1e-4f);
    EXPECT_NEAR(r.text->color.y, 0.02f, 1e-4f);
}

TEST(AnimateColors, TheTargetStepsEveryChangeTimeLoopingOrHoldingTheLast) {
    struct Case {
        bool looping;
        std::vector<int> indexes;  // at each second, from 0.5 s on
    };
    // With two entries the target is 1 after the first frame. Looping then alternates 0, 1, 0,
    // while without looping it stays on 1, the last entry.
    for (const Case& c : {Case{true, {1, 0, 1, 0}}, Case{false, {1, 1, 1, 1}}}) {
        ColourRig r;
        r.colors->colorList = {kRed, kYellow};
        r.colors->isLooping = c.looping;
        // Starting at half a second puts the samples at 0.5, 1.5, 2.5 and 3.5 s, midway between
        // steps, so a frame of drift cannot change the index read.
        r.s.RunFor(0.5);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.indexes.size(); ++i) {
            seen.push_back(r.colors->colorIndex);
            r.s.RunFor(1.0);
        }
        EXPECT_EQ(seen, c.indexes) << "looping " << c.looping;
    }
}

TEST(AnimateColors, PauseSnapsToEntryZeroAndResumesFromTheSameEntry) {
    ColourRig r;
    r.colors->colorList = {kRed, kYellow, {0, 0, 1, 1}};
    r.s.RunFor(1.5);
    // The index is remembered because a pause shows entry 0 without making it the target; three
    // more seconds must not move it.
    const int index = r.colors->colorIndex;
    r.colors->Pause(true);
    r.s.RunFor(3.0);
    EXPECT_EQ(r.sprite->color, kRed);
    EXPECT_EQ(r.text->color, kRed);
    EXPECT_EQ(r.colors->colorIndex, index);
    r.colors->Pause(false);
    r.s.Frames(1);
    // One frame is enough to leave pure red, since the blend sets off again towards the remembered
    // entry.
    EXPECT_NE(r.sprite->color, kRed);
}

TEST(AnimateColors, AnEmptyListOrAnIndexPastTheListIsSkippedWithOneWarning) {
    struct Case {
        std::vector<glm::vec4> list;
        int index;
        const char* warning;
    };
    for (const Case& c : {Case{{}, 0, "colour list is empty"},
                          Case{{kRed, kYellow}, 7, "outside its colour list"}}) {
        ColourRig r;
        r.colors->colorList = c.list;
        r.colors->colorIndex = c.index;
        // A changeTime of 0 leaves no wait between steps, so a whole second of frames must still
        // give a single warning.
        r.colors->changeTime = 0;
        r.s.RunFor(1.0);
        EXPECT_EQ(r.s.Warnings(c.warning), 1u);
        // Counting by component name as well shows that no second, differently worded warning was
        // logged.
        EXPECT_EQ(r.s.Warnings("KelmAnimateColors"), 1u);
    }
}

}  // namespace
