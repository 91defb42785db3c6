// The Android bridge on a phone: Java reached through JNI on SDL's Android entry points
// (SDL_AndroidGetJNIEnv, SDL_AndroidGetActivity). Methods and constructors are found by
// name through Java reflection and chosen by the arguments' kinds, so a call needs no JNI
// signature; results come back as values (strings, ints, bools) or as held objects. Built
// only for Android; see docs/android.md.
#pragma once

#ifdef __ANDROID__

#include <jni.h>

#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace player {

class JniAndroidBridge : public engine::AndroidBridge {
  public:
    JniAndroidBridge();
    ~JniAndroidBridge() override;
    JniAndroidBridge(const JniAndroidBridge&) = delete;
    JniAndroidBridge& operator=(const JniAndroidBridge&) = delete;

    engine::JavaObject NewObject(const std::string& className,
                                 const std::vector<engine::JavaValue>& args) override;
    engine::JavaValue Call(engine::JavaObject target, const std::string& method,
                           const std::vector<engine::JavaValue>& args) override;
    engine::JavaValue GetStatic(const std::string& className, const std::string& field) override;
    engine::JavaObject CurrentActivity() override;
    bool reachesAndroid() const override { return true; }

  private:
    JNIEnv* Env() const;
    // Throws AndroidBridgeError with the pending Java exception's text, which it clears.
    void Check(JNIEnv* env, const std::string& what) const;
    jclass FindClass(JNIEnv* env, const std::string& className) const;
    jobjectArray Box(JNIEnv* env, const std::vector<engine::JavaValue>& args) const;
    engine::JavaValue Unbox(JNIEnv* env, jobject value);
    // A public method or constructor of `cls` named `name` (constructors: empty) whose
    // parameters take `args`; a local reference.
    jobject Find(JNIEnv* env, jclass cls, const std::string& name,
                 const std::vector<engine::JavaValue>& args) const;
    engine::JavaObject Hold(JNIEnv* env, jobject local);
    jobject Held(engine::JavaObject o) const;

    std::vector<jobject> held_;  // global references, by id - 1
    engine::JavaObject activity_;
};

}  // namespace player

#endif
