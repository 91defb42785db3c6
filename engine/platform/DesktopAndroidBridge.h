// The Android bridge on the desktop and in tests: nothing runs, every call is recorded in
// order and logged ("android: new android.content.Intent()"), and the public constants
// of android.content.Intent are answered with their values, so that a test or a runner
// script can check an intent exactly. Other classes exist only as objects to create.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace engine {

class Log;

class DesktopAndroidBridge : public AndroidBridge {
  public:
    explicit DesktopAndroidBridge(Log& log) : log_(log) {}

    enum class Kind { New, Call, Static, Activity };
    struct Record {
        Kind kind;
        // New, Static: the class; Call: the method; Activity: empty.
        std::string name;
        // Call: the object called; New, Activity: the object made.
        JavaObject object;
        // Static: the constant's name as the one argument.
        std::vector<JavaValue> args;
    };

    JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue Call(JavaObject target, const std::string& method,
                   const std::vector<JavaValue>& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;
    JavaObject CurrentActivity() override;
    bool reachesAndroid() const override { return false; }

    const std::vector<Record>& records() const { return records_; }
    void Clear() { records_.clear(); }
    // Tests: the call with this index (0 = the first, of any kind) throws, as a
    // failing bridge would; -1 never.
    int failAt = -1;

  private:
    void Enter(Record r);

    Log& log_;
    std::vector<Record> records_;
    std::vector<std::string> classes_;  // by object id - 1
    int activity_ = 0;
    int calls_ = 0;
};

}  // namespace engine
