// Operations with any number of arguments: called through `invoke` with their arguments
// as scene fields are written, their results read back; messages and delayed calls still
// reach the operations of no argument or one, and refuse the others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "tests/support/ValueProbe.h"

namespace engine {
namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing_support::TestWorld;
using testing_support::ValueProbe;

// Calls a component's operations through their reflected OpInfo: `invoke` takes a JSON array with
// one element per parameter, and a table of objects that {"$ref": n} elements index. The fixture
// loads a scene with one probe; the tests look operations up by name, call them and read the
// probe's fields for the effect. The last test sends messages through the world instead, which
// carry no value or one.
class OpInvokeTest : public testing::Test {
  protected:
    void SetUp() override {
        world.LoadSceneJson("ops", R"({"objects": [
            {"name": "Probe", "components": [{"type": "test::ValueProbe"}]},
            {"name": "Other"}]})");
        // Borrowed from the world, so the pointer holds only while this scene stays loaded.
        probe = world.Object("Probe").GetComponent<ValueProbe>();
        info = probe->classInfo();
    }
    // The name must be one the probe's class registers, as the lookup's result is used without a
    // check.
    const OpInfo& Op(const std::string& name) { return *info->FindOp(name); }
    // The empty default table suits calls that pass no object.
    json Invoke(const std::string& name, const json& args, std::vector<Object*> objects = {}) {
        return Op(name).invoke(*probe, args, objects);
    }

    // Given the probe's classes up front, because SetUp loads a scene that names test::ValueProbe.
    TestWorld world{ValueProbe::Classes()};
    ValueProbe* probe = nullptr;
    const ClassInfo* info = nullptr;
};

TEST_F(OpInvokeTest, ParametersAndResultsAreDescribedAsFieldTypes) {
    EXPECT_EQ(Op("Add").params.size(), 2u);
    EXPECT_EQ(Op("Add").params[1].typeName, "int");
    EXPECT_EQ(Op("Add").result.typeName, "int");
    EXPECT_EQ(Op("Join").params[0].typeName, "string[]");
    EXPECT_EQ(Op("Aim").params[1].typeName, "Ref<GameObject>");
    EXPECT_EQ(Op("Target").result.typeName, "Ref<GameObject>");
    // An operation that returns nothing has an empty type name.
    EXPECT_EQ(Op("Reset").result.typeName, "");
    // `arg` is what a message would have to carry: two parameters make the operation Unsendable, a
    // single float gives Float and no parameter gives None.
    EXPECT_EQ(Op("Add").arg, ArgType::Unsendable);
    EXPECT_EQ(Op("Join").arg, ArgType::Unsendable);
    EXPECT_EQ(Op("Half").arg, ArgType::Float);
    EXPECT_EQ(Op("Reset").arg, ArgType::None);
}

TEST_F(OpInvokeTest, InvokeReadsEveryArgumentAndReturnsTheResult) {
    EXPECT_EQ(Invoke("Add", json::array({2, 40})), json(42));
    EXPECT_EQ(Invoke("Join", json::array({json::array({"a", "b", "c"}), "-"})), json("a-b-c"));
    // A whole number is accepted for a float parameter: 3 is halved to 1.5.
    EXPECT_EQ(Invoke("Half", json::array({3})), json(1.5f));
    EXPECT_TRUE(Invoke("Reset", json::array()).is_null());
    EXPECT_EQ(probe->lives, 0);

    GameObject& other = world.Object("Other");
    // {"$ref": 0} picks entry 0 of the table passed last, which is `other`.
    EXPECT_TRUE(
        Invoke("Aim", json::array({json::array({4, 5, 6}), {{"$ref", 0}}}), {&other}).is_null());
    EXPECT_EQ(probe->offset, glm::vec3(4, 5, 6));
    EXPECT_EQ(probe->target.Get(), &other);
    // An object result comes back as text, not as an index into the table.
    EXPECT_EQ(Invoke("Target", json::array()), json("Other"));
    // Null is a valid object argument and clears the reference, so Target then returns null.
    Invoke("Aim", json::array({json::array({0, 0, 0}), nullptr}));
    EXPECT_TRUE(Invoke("Target", json::array()).is_null());

    Invoke("SetMood", json::array({"Busy"}));
    EXPECT_EQ(probe->mood, testing_support::Mood::Busy);
}

TEST_F(OpInvokeTest, InvokeRefusesArgumentsThatDoNotFit) {
    struct Case {
        const char* op;
        json args;
        // Only a part of the exception's text, as the check looks for a substring.
        const char* error;
    };
    // The count is checked even when the arguments are not an array: an empty JSON object gets the
    // same message as one number too few.
    for (const Case& c : {
             Case{"Add", json::array({1}), "takes 2 argument(s)"},
             Case{"Add", json::array({1, 2, 3}), "takes 2 argument(s)"},
             Case{"Add", json::object(), "takes 2 argument(s)"},
             Case{"Add", json::array({1, "two"}), "argument [1]: expected an integer"},
             Case{"Join", json::array({"a", "-"}), "argument [0]: expected an array"},
             Case{"SetMood", json::array({"Sleepy"}), "unknown Mood value \"Sleepy\""},
             Case{"Aim", json::array({json::array({1, 2}), nullptr}), "array of 3 numbers"},
             // A path would wait for a scene build; objects go through the table.
             Case{"Aim", json::array({json::array({1, 2, 3}), "Other"}), "{\"$ref\": n}"},
         }) {
        SCOPED_TRACE(c.op + std::string(" ") + c.args.dump());
        try {
            Invoke(c.op, c.args);
            // Reached only when the call was accepted, which fails the row but lets the others
            // run.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
    EXPECT_EQ(probe->lives, 3);  // nothing was called
}

TEST_F(OpInvokeTest, MessagesReachOperationsOfOneArgumentAndRefuseSeveral) {
    world->SendMessage(world.Object("Probe"), "Reset");
    EXPECT_EQ(probe->lives, 0);
    // A message gives the enum as its number, 1 for Busy, where `invoke` above takes the name.
    world->SendMessage(world.Object("Probe"), "SetMood", Value{1});
    EXPECT_EQ(probe->mood, testing_support::Mood::Busy);
    // Emptied so that the line looked for below can only come from the next message.
    world.log().ClearLines();
    // Unlike `invoke`, a message that does not fit throws nothing here; the refusal goes to the
    // log.
    world->SendMessage(world.Object("Probe"), "Add", Value{1});
    EXPECT_TRUE(world.log().Contains("takes 2 argument(s) of types no message carries"));
}

}  // namespace
}  // namespace engine
