/*
 * Checks that ChangeText writes one string to both a label's text and its shadow, which sit as
 * child and grandchild of the listed object. The same two-entry list then serves the failures.
 * Index 2 lies past its end and throws IndexError, while index 0 is an object with no text below
 * it and throws NullReferenceError.
 */
#include "hiddenobject/KelmTextObjects.h"

#include <gtest/gtest.h>

#include "engine/core/IndexError.h"
#include "engine/core/NullReferenceError.h"
#include "engine/render/TextMesh.h"
#include "tests/hiddenobject/SearchWorld.h"

namespace {

TEST(TextObjects, WritesTheShadowAndTheTextOfTheListedObject) {
    hiddenobject_test::SearchWorld s;
    engine::GameObject& holder = s.Make("Label");
    engine::GameObject& text = s.Make("Text", &holder);
    engine::GameObject& shadow = s.Make("Shadow", &text);
    auto* t = text.AddComponent<engine::TextMesh>();
    auto* sh = shadow.AddComponent<engine::TextMesh>();
    auto* writer = s.Make("Writer").AddComponent<hiddenobject::KelmTextObjects>();
    writer->textObjects = {&s.Make("Other"), &holder};
    writer->ChangeText(1, "Well done");
    EXPECT_EQ(t->text, "Well done");
    EXPECT_EQ(sh->text, "Well done");
    EXPECT_THROW(writer->ChangeText(2, "x"), engine::IndexError);
    EXPECT_THROW(writer->ChangeText(0, "x"), engine::NullReferenceError);
}

}  // namespace
