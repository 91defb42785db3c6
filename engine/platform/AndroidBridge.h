// The bridge to the Android runtime: objects of named Java classes, their methods called
// by name, a class's static constants, the app's current activity. A world service. Every
// failure (no such class, method or constant, a Java exception) throws AndroidBridgeError,
// which the engine logs at the callback boundary: the rest of the calling operation is
// abandoned.
#pragma once

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class AndroidBridgeError : public std::runtime_error {
  public:
    explicit AndroidBridgeError(const std::string& what) : std::runtime_error(what) {}
};

// A Java object held by the bridge; 0 is no object.
struct JavaObject {
    int id = 0;
    bool operator==(const JavaObject&) const = default;
};

using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObject>;

class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    virtual JavaObject NewObject(const std::string& className,
                                 const std::vector<JavaValue>& args) = 0;
    virtual JavaValue Call(JavaObject target, const std::string& method,
                           const std::vector<JavaValue>& args) = 0;
    virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
    virtual JavaObject CurrentActivity() = 0;
    // False where calls are only recorded (the desktop): nothing reaches a phone.
    virtual bool reachesAndroid() const = 0;

    // The text of a value for logs: strings quoted, objects as #id.
    static std::string Describe(const JavaValue& v);
};

}  // namespace engine
