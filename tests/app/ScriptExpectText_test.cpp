// `expect text` reads what an object shows: its UI text, or else its 3D text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

using ::testing::HasSubstr;
using testing_support::TestWorld;

// Each case parses a one-line script, runs it in its own world and compares the outcome with the
// failure text, where an empty text stands for success.
TEST(ScriptExpectTextTest, UiTextsAnd3DTextsAreRead) {
    struct Case {
        const char* script;
        const char* failure;  // "" when the script passes
    };
    const Case cases[] = {
        {"expect text Ui \"Score\"\n", ""},
        {"expect text Mesh \"00:42\"\n", ""},
        {"expect text Mesh \"00:41\"\n", "to show \"00:41\", it shows \"00:42\""},
        // With both, the UI text is the one read.
        {"expect text Both \"front\"\n", ""},
        {"expect text Plain \"x\"\n", "Plain has no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TestWorld world;
        // Both lists its TextMesh before its Text, so a lookup that took the first text component
        // would read "back". Expecting "front" shows that the type decides, not the order.
        world.LoadSceneJson("s", R"({"objects": [
            {"name": "Ui", "components": [{"type": "engine::Text", "fields": {"text": "Score"}}]},
            {"name": "Mesh", "components": [{"type": "engine::TextMesh", "fields": {"text": "00:42"}}]},
            {"name": "Both", "components": [
                {"type": "engine::TextMesh", "fields": {"text": "back"}},
                {"type": "engine::Text", "fields": {"text": "front"}}]},
            {"name": "Plain"}]})");
        const ParseResult parsed = ScriptParser::Parse(c.script, "text.txt");
        // A failed ASSERT returns from the whole test, so a script that does not parse also keeps
        // the later cases from running.
        ASSERT_TRUE(parsed.Ok());
        ScriptRunner runner(world.world(), "text.txt", 0.02);
        const bool ok = runner.Run(parsed.commands);
        if (std::string(c.failure).empty()) {
            EXPECT_TRUE(ok) << runner.failure();
        } else {
            EXPECT_FALSE(ok);
            // The case names just the part of the message it cares about, so other wording around
            // it may change.
            EXPECT_THAT(runner.failure(), HasSubstr(c.failure));
        }
    }
}

}  // namespace
}  // namespace runner
