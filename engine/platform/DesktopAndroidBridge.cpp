/*
 * Plays the Android runtime without running anything: each accepted call passes through Enter,
 * which numbers it and records it, and is then logged. Objects are only ids, handed out in order
 * from the size of classes_, and the activity takes its id from the same row. Arguments are
 * checked before Enter and state is changed after it, so a call that throws leaves neither a
 * record nor a new object.
 */
#include "engine/platform/DesktopAndroidBridge.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kIntent = "android.content.Intent";

struct Constant {
    const char* name;
    int number;  // when text is null
    const char* text;
};

// The public constants of android.content.Intent the game may ask for, as the platform
// defines them.
constexpr std::array<Constant, 18> kIntentConstants{{
    {"ACTION_SEND", 0, "android.intent.action.SEND"},
    {"ACTION_SEND_MULTIPLE", 0, "android.intent.action.SEND_MULTIPLE"},
    {"ACTION_SENDTO", 0, "android.intent.action.SENDTO"},
    {"ACTION_VIEW", 0, "android.intent.action.VIEW"},
    {"ACTION_CHOOSER", 0, "android.intent.action.CHOOSER"},
    {"ACTION_MAIN", 0, "android.intent.action.MAIN"},
    {"CATEGORY_DEFAULT", 0, "android.intent.category.DEFAULT"},
    {"CATEGORY_LAUNCHER", 0, "android.intent.category.LAUNCHER"},
    {"EXTRA_SUBJECT", 0, "android.intent.extra.SUBJECT"},
    {"EXTRA_TEXT", 0, "android.intent.extra.TEXT"},
    {"EXTRA_HTML_TEXT", 0, "android.intent.extra.HTML_TEXT"},
    {"EXTRA_TITLE", 0, "android.intent.extra.TITLE"},
    {"EXTRA_EMAIL", 0, "android.intent.extra.EMAIL"},
    {"EXTRA_STREAM", 0, "android.intent.extra.STREAM"},
    {"EXTRA_INTENT", 0, "android.intent.extra.INTENT"},
    {"FLAG_ACTIVITY_NEW_TASK", 0x10000000, nullptr},
    {"FLAG_ACTIVITY_CLEAR_TOP", 0x04000000, nullptr},
    {"FLAG_GRANT_READ_URI_PERMISSION", 0x00000001, nullptr},
}};

std::string ArgList(const std::vector<JavaValue>& args) {
    std::string s;
    for (std::size_t i = 0; i < args.size(); ++i)
        s += (i ? ", " : "") + AndroidBridge::Describe(args[i]);
    return s;
}

}  // namespace

// The count goes up even when the call throws, so a failure happens once: with failAt = 2, calls 0
// and 1 are recorded, the third throws unrecorded, and the next has index 3 and passes. Clear
// empties the records but does not restart this count.
void DesktopAndroidBridge::Enter(Record r) {
    if (calls_++ == failAt)
        throw AndroidBridgeError("android: the bridge failed at call " + std::to_string(failAt));
    records_.push_back(std::move(r));
}

JavaObject DesktopAndroidBridge::NewObject(const std::string& className,
                                           const std::vector<JavaValue>& args) {
    if (className.empty()) throw AndroidBridgeError("android: no class name");
    // Ids start at 1 because 0 means no object: with two classes stored, the new object is #3 and
    // its class sits at index 2.
    const JavaObject made{static_cast<int>(classes_.size()) + 1};
    // Must come before the push: if it throws, classes_ is unchanged and the next object gets this
    // same id.
    Enter({Kind::New, className, made, args});
    classes_.push_back(className);
    log_.Print("android: new " + className + "(" + ArgList(args) + ") -> #" +
               std::to_string(made.id));
    return made;
}

JavaValue DesktopAndroidBridge::Call(JavaObject target, const std::string& method,
                                     const std::vector<JavaValue>& args) {
    // Valid ids run from 1 to the number of objects made. A bad target throws here without using
    // up a call index.
    if (target.id <= 0 || target.id > static_cast<int>(classes_.size()))
        throw AndroidBridgeError("android: " + method + " called on no object (#" +
                                 std::to_string(target.id) + ")");
    Enter({Kind::Call, method, target, args});
    log_.Print("android: #" + std::to_string(target.id) + "." + method + "(" + ArgList(args) + ")");
    // The empty variant, which Describe shows as null; no method gives a result here.
    return {};
}

JavaValue DesktopAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
    if (className == kIntent)
        for (const Constant& c : kIntentConstants)
            if (field == c.name) {
                // Reached only once the constant is found, so an unknown class or name throws
                // below without being counted or recorded.
                Enter({Kind::Static, className, {}, {JavaValue(field)}});
                // A null text selects the number: FLAG_ACTIVITY_NEW_TASK comes back as the int
                // 268435456, ACTION_SEND as a string.
                JavaValue value = c.text ? JavaValue(std::string(c.text)) : JavaValue(c.number);
                log_.Print("android: " + className + "." + field + " = " + Describe(value));
                return value;
            }
    throw AndroidBridgeError("android: no constant " + className + "." + field);
}

JavaObject DesktopAndroidBridge::CurrentActivity() {
    // The activity is made on first request and keeps its id afterwards. If two objects exist by
    // then, it becomes #3 and the next new object #4.
    if (activity_ == 0) {
        // If this throws, activity_ is still 0, so a later request tries to make the activity
        // again.
        Enter({Kind::Activity, {}, JavaObject{static_cast<int>(classes_.size()) + 1}, {}});
        classes_.emplace_back("android.app.Activity");
        activity_ = static_cast<int>(classes_.size());
    } else {
        Enter({Kind::Activity, {}, JavaObject{activity_}, {}});
    }
    log_.Print("android: current activity -> #" + std::to_string(activity_));
    return JavaObject{activity_};
}

}  // namespace engine
