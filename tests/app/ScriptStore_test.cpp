// Stored progress a script starts from: put in the store as the game stores it, read back
// by the game and by `expect store`.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

using testing_support::TestWorld;

// Parse errors are recorded with EXPECT, so the run still goes ahead and the test then fails on
// the first check. Each call makes a new runner over the same world, so what one script stored is
// there for the next. An empty result means that no command failed.
std::string RunScript(TestWorld& world, const std::string& text) {
    const ParseResult parsed = ScriptParser::Parse(text, "store.txt");
    EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
    ScriptRunner runner(world.world(), "store.txt", 0.02);
    runner.Run(parsed.commands);
    return runner.failure();
}

TEST(ScriptStoreTest, ValuesKeepTheirTypes) {
    TestWorld world;
    auto store = engine::KeyValueStore::InMemory(world.log());
    world->SetService<engine::KeyValueStore>(store.get());
    EXPECT_EQ(RunScript(world,
                        "store set key 3\nstore set Volume 0.5\nstore set Name \"Ana\"\n"
                        "expect store key 3\nexpect store Volume 0.5\nexpect store Name Ana\n"),
              "");
    EXPECT_EQ(store->GetInt("key", 0), 3);
    // The key was set as the whole number 3, so reading it as text gives the fallback "none" and
    // not "3".
    EXPECT_EQ(store->GetString("key", "none"), "none");
    EXPECT_FLOAT_EQ(store->GetFloat("Volume", 0.0f), 0.5f);
    EXPECT_EQ(RunScript(world, "store set key 4\nexpect store key 4\n"), "");
}

TEST(ScriptStoreTest, WithoutAStoreTheScriptFails) {
    TestWorld world;
    // No KeyValueStore service is set on this world, so `store set` itself has to end in a failure
    // message.
    EXPECT_NE(RunScript(world, "store set key 3\n"), "");
}

}  // namespace
}  // namespace runner
