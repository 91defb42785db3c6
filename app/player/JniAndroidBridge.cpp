/*
 * Runs Java code by name on Android through JNI and reflection. NewObject and Call share one path:
 * Find picks a constructor or method that accepts the arguments, Box turns those into a Java
 * Object array, the reflective call runs, and Check turns a pending Java exception into an
 * AndroidBridgeError. Call and GetStatic finish in Unbox, which yields a plain value or passes the
 * object to Hold. Held objects live as global references in held_ and are known outside by an id,
 * which Held turns back into a reference.
 */
#include "app/player/JniAndroidBridge.h"

#ifdef __ANDROID__

#include <SDL.h>

#include <algorithm>

namespace player {

namespace {

// Deletes a local reference at the end of a scope: a bridge call may make many, and a
// native thread's local frame is small.
struct Local {
    JNIEnv* env;
    jobject ref;
    ~Local() {
        if (ref) env->DeleteLocalRef(ref);
    }
};

std::string JavaName(std::string className) {
    std::replace(className.begin(), className.end(), '.', '/');
    return className;
}

}  // namespace

JniAndroidBridge::JniAndroidBridge() = default;

// Asks SDL for the environment directly instead of through Env(), which throws: an exception
// leaving a destructor would end the program.
JniAndroidBridge::~JniAndroidBridge() {
    if (JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()))
        for (jobject o : held_)
            if (o) env->DeleteGlobalRef(o);
}

// A JNIEnv belongs to one thread, so each operation fetches it anew and it is not kept in a field.
JNIEnv* JniAndroidBridge::Env() const {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) throw engine::AndroidBridgeError("android: no Java environment on this thread");
    return env;
}

// Does nothing when no exception is pending, so it can follow a call that may throw. Otherwise the
// message is `what` plus the exception's toString(): for `what` "no class a.B" it reads "android:
// no class a.B: " and then the Java text.
void JniAndroidBridge::Check(JNIEnv* env, const std::string& what) const {
    if (!env->ExceptionCheck()) return;
    jthrowable error = env->ExceptionOccurred();
    // The exception must be cleared before the lookups below: JNI permits few functions, mostly
    // reference and exception handling, while one is pending.
    env->ExceptionClear();
    std::string text = what;
    if (error) {
        Local e{env, error};
        jclass throwable = env->FindClass("java/lang/Throwable");
        Local t{env, throwable};
        jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
        // toString() can throw too. That second exception is dropped so that the first failure is
        // still the one reported.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (message) {
            Local m{env, message};
            const char* chars = env->GetStringUTFChars(message, nullptr);
            if (chars) {
                text += ": ";
                text += chars;
                env->ReleaseStringUTFChars(message, chars);
            }
        }
    }
    throw engine::AndroidBridgeError("android: " + text);
}

// JNI wants slashes where callers write dots: "android.os.Build" becomes "android/os/Build". A
// nested class needs its '$' in the name, since only dots are replaced. The result is a local
// reference that the caller releases.
jclass JniAndroidBridge::FindClass(JNIEnv* env, const std::string& className) const {
    jclass cls = env->FindClass(JavaName(className).c_str());
    Check(env, "no class " + className);
    return cls;
}

// Reflection takes its arguments as an Object[], so a bool or int is wrapped in Boolean or Integer
// here, and Java unwraps it again for a primitive parameter. The array is a local reference that
// the caller releases.
jobjectArray JniAndroidBridge::Box(JNIEnv* env, const std::vector<engine::JavaValue>& args) const {
    jclass objectClass = env->FindClass("java/lang/Object");
    Local oc{env, objectClass};
    jobjectArray boxed = env->NewObjectArray(static_cast<jsize>(args.size()), objectClass, nullptr);
    Check(env, "cannot make the argument list");
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Stays null when none of the branches below matches, which is how a null argument is
        // passed.
        jobject value = nullptr;
        const engine::JavaValue& a = args[i];
        if (const bool* b = std::get_if<bool>(&a)) {
            jclass c = env->FindClass("java/lang/Boolean");
            Local lc{env, c};
            value = env->CallStaticObjectMethod(
                c, env->GetStaticMethodID(c, "valueOf", "(Z)Ljava/lang/Boolean;"),
                static_cast<jboolean>(*b));
        } else if (const int* n = std::get_if<int>(&a)) {
            jclass c = env->FindClass("java/lang/Integer");
            Local lc{env, c};
            value = env->CallStaticObjectMethod(
                c, env->GetStaticMethodID(c, "valueOf", "(I)Ljava/lang/Integer;"),
                static_cast<jint>(*n));
        } else if (const std::string* s = std::get_if<std::string>(&a)) {
            value = env->NewStringUTF(s->c_str());
        } else if (const engine::JavaObject* o = std::get_if<engine::JavaObject>(&a)) {
            // A fresh local reference lets the DeleteLocalRef below treat every kind of value
            // alike; deleting the held global reference that way would be wrong.
            value = env->NewLocalRef(Held(*o));
        }
        // Checked before the value is stored, while the failing argument is still known. Positions
        // in the message count from 1.
        Check(env, "cannot pass argument " + std::to_string(i + 1));
        env->SetObjectArrayElement(boxed, static_cast<jsize>(i), value);
        // The array keeps the object alive, so the local reference can go now; otherwise a long
        // argument list would fill the local frame.
        if (value) env->DeleteLocalRef(value);
    }
    return boxed;
}

// Takes over the local reference `value`. String, Integer and Boolean are copied out and the
// reference is released; another class, Long for instance, becomes a held object. Null, which a
// void method also returns through reflection, gives an empty JavaValue.
engine::JavaValue JniAndroidBridge::Unbox(JNIEnv* env, jobject value) {
    if (!value) return {};
    Local v{env, value};
    auto is = [&](const char* name) {
        jclass c = env->FindClass(name);
        Local lc{env, c};
        return env->IsInstanceOf(value, c) == JNI_TRUE;
    };
    if (is("java/lang/String")) {
        const char* chars = env->GetStringUTFChars(static_cast<jstring>(value), nullptr);
        std::string s = chars ? chars : "";
        if (chars) env->ReleaseStringUTFChars(static_cast<jstring>(value), chars);
        return s;
    }
    if (is("java/lang/Integer")) {
        jclass c = env->FindClass("java/lang/Integer");
        Local lc{env, c};
        return static_cast<int>(env->CallIntMethod(value, env->GetMethodID(c, "intValue", "()I")));
    }
    if (is("java/lang/Boolean")) {
        jclass c = env->FindClass("java/lang/Boolean");
        Local lc{env, c};
        return env->CallBooleanMethod(value, env->GetMethodID(c, "booleanValue", "()Z")) ==
               JNI_TRUE;
    }
    // Without this, both `v` and Hold would delete the same local reference.
    v.ref = nullptr;  // Hold takes it over
    return Hold(env, value);
}

// Walks the class's public members, inherited methods included, and returns the first whose name,
// parameter count and parameter types accept `args`. Where several overloads fit, the order in
// which reflection lists them decides. The caller releases the returned reference.
jobject JniAndroidBridge::Find(JNIEnv* env, jclass cls, const std::string& name,
                               const std::vector<engine::JavaValue>& args) const {
    jclass classClass = env->FindClass("java/lang/Class");
    Local cc{env, classClass};
    const bool constructor = name.empty();
    jmethodID list = env->GetMethodID(
        classClass, constructor ? "getConstructors" : "getMethods",
        constructor ? "()[Ljava/lang/reflect/Constructor;" : "()[Ljava/lang/reflect/Method;");
    auto members = static_cast<jobjectArray>(env->CallObjectMethod(cls, list));
    Check(env, "cannot list the members of the class");
    Local lm{env, members};
    jclass executable =
        env->FindClass(constructor ? "java/lang/reflect/Constructor" : "java/lang/reflect/Method");
    Local le{env, executable};
    jmethodID getName = env->GetMethodID(executable, "getName", "()Ljava/lang/String;");
    jmethodID getTypes = env->GetMethodID(executable, "getParameterTypes", "()[Ljava/lang/Class;");
    jmethodID isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
    jmethodID typeName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    jmethodID isInstance = env->GetMethodID(classClass, "isInstance", "(Ljava/lang/Object;)Z");
    jclass stringClass = env->FindClass("java/lang/String");
    Local ls{env, stringClass};

    const jsize count = env->GetArrayLength(members);
    for (jsize i = 0; i < count; ++i) {
        jobject member = env->GetObjectArrayElement(members, i);
        // Released at the end of each pass, like the other references made in the loop: a class
        // can have hundreds of methods, more than a local frame may hold.
        Local lmember{env, member};
        if (!constructor) {
            auto n = static_cast<jstring>(env->CallObjectMethod(member, getName));
            Local ln{env, n};
            const char* chars = env->GetStringUTFChars(n, nullptr);
            const bool same = chars && name == chars;
            if (chars) env->ReleaseStringUTFChars(n, chars);
            if (!same) continue;
        }
        auto types = static_cast<jobjectArray>(env->CallObjectMethod(member, getTypes));
        Local lt{env, types};
        // Comparing the counts first also keeps the index `k` below inside the `types` array.
        if (env->GetArrayLength(types) != static_cast<jsize>(args.size())) continue;
        bool fits = true;
        for (std::size_t k = 0; k < args.size() && fits; ++k) {
            jobject type = env->GetObjectArrayElement(types, static_cast<jsize>(k));
            Local ltype{env, type};
            const engine::JavaValue& a = args[k];
            if (env->CallBooleanMethod(type, isPrimitive)) {
                auto tn = static_cast<jstring>(env->CallObjectMethod(type, typeName));
                Local ltn{env, tn};
                const char* chars = env->GetStringUTFChars(tn, nullptr);
                const std::string t = chars ? chars : "";
                if (chars) env->ReleaseStringUTFChars(tn, chars);
                // Of the primitive types, int and boolean are matched, and exactly. An int
                // argument does not select a method whose parameter is long or float, although
                // Java itself would widen it.
                fits = (t == "int" && std::holds_alternative<int>(a)) ||
                       (t == "boolean" && std::holds_alternative<bool>(a));
            } else if (std::holds_alternative<std::string>(a)) {
                // Asks whether a String can be assigned to the parameter, so a string argument
                // also fits CharSequence or Object.
                fits = env->IsAssignableFrom(stringClass, static_cast<jclass>(type)) == JNI_TRUE;
            } else if (const auto* o = std::get_if<engine::JavaObject>(&a)) {
                fits = env->CallBooleanMethod(type, isInstance, Held(*o)) == JNI_TRUE;
            } else {
                // An int or bool reaching this point does not fit, so a parameter declared as
                // Integer or Object refuses them.
                fits = std::holds_alternative<std::monostate>(a);  // null fits any object
            }
        }
        if (fits) {
            // The reference now belongs to the caller, so `lmember` must not delete it.
            lmember.ref = nullptr;
            return member;
        }
    }
    // A Java exception left over from the search is reported before the plain "no public ..."
    // error.
    Check(env, "cannot look up " + name);
    throw engine::AndroidBridgeError(
        "android: no public " + (constructor ? std::string("constructor") : name) +
        " taking these " + std::to_string(args.size()) + " argument(s)");
}

// Swaps a local reference, valid on one thread until its native frame ends, for a global one, and
// deletes the local. The id is the list's size after the push, so the first object gets 1 and 0
// stays free to mean "none". Entries are not removed before the destructor, which keeps ids valid;
// holding the same object twice gives two ids.
engine::JavaObject JniAndroidBridge::Hold(JNIEnv* env, jobject local) {
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    if (!global) throw engine::AndroidBridgeError("android: cannot hold the object");
    held_.push_back(global);
    return engine::JavaObject{static_cast<int>(held_.size())};
}

// With two objects held, id 2 gives held_[1], while 0 and 3 throw. The reference stays owned by
// held_, so callers must not delete it.
jobject JniAndroidBridge::Held(engine::JavaObject o) const {
    if (o.id <= 0 || o.id > static_cast<int>(held_.size()))
        throw engine::AndroidBridgeError("android: no object #" + std::to_string(o.id));
    return held_[static_cast<std::size_t>(o.id - 1)];
}

engine::JavaObject JniAndroidBridge::NewObject(const std::string& className,
                                               const std::vector<engine::JavaValue>& args) {
    JNIEnv* env = Env();
    jclass cls = FindClass(env, className);
    Local lc{env, cls};
    // The empty name makes Find search the constructors.
    jobject ctor = Find(env, cls, "", args);
    Local lctor{env, ctor};
    jobjectArray boxed = Box(env, args);
    Local lb{env, boxed};
    jclass ctorClass = env->FindClass("java/lang/reflect/Constructor");
    Local lcc{env, ctorClass};
    jobject made = env->CallObjectMethod(
        ctor, env->GetMethodID(ctorClass, "newInstance", "([Ljava/lang/Object;)Ljava/lang/Object;"),
        boxed);
    Check(env, "new " + className);
    return Hold(env, made);
}

engine::JavaValue JniAndroidBridge::Call(engine::JavaObject target, const std::string& method,
                                         const std::vector<engine::JavaValue>& args) {
    JNIEnv* env = Env();
    // An unknown id throws here, before any Java object is touched.
    jobject self = Held(target);
    jclass cls = env->GetObjectClass(self);
    Local lc{env, cls};
    jobject m = Find(env, cls, method, args);
    Local lm{env, m};
    jobjectArray boxed = Box(env, args);
    Local lb{env, boxed};
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    Local lmc{env, methodClass};
    jobject result = env->CallObjectMethod(
        m,
        env->GetMethodID(methodClass, "invoke",
                         "(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;"),
        self, boxed);
    // An exception thrown inside the called method arrives wrapped in InvocationTargetException,
    // so that is the class named in the error text.
    Check(env, method);
    return Unbox(env, result);
}

// getField sees public fields, inherited ones included; a missing or non-public one ends in the
// "no constant" error.
engine::JavaValue JniAndroidBridge::GetStatic(const std::string& className,
                                              const std::string& field) {
    JNIEnv* env = Env();
    jclass cls = FindClass(env, className);
    Local lc{env, cls};
    jclass classClass = env->FindClass("java/lang/Class");
    Local lcc{env, classClass};
    jstring name = env->NewStringUTF(field.c_str());
    Local ln{env, name};
    jobject f = env->CallObjectMethod(
        cls,
        env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;"),
        name);
    Check(env, "no constant " + className + "." + field);
    Local lf{env, f};
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    Local lfc{env, fieldClass};
    // The null stands for the object to read from, which Java ignores for a static field. For an
    // instance field it throws, and the Check below reports that.
    jobject value = env->CallObjectMethod(
        f, env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;"), nullptr);
    Check(env, className + "." + field);
    return Unbox(env, value);
}

// Held once and then remembered, so repeated calls give the same id and add no further global
// references. Hold also deletes the local reference that SDL hands to its caller.
engine::JavaObject JniAndroidBridge::CurrentActivity() {
    if (activity_.id != 0) return activity_;
    JNIEnv* env = Env();
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) throw engine::AndroidBridgeError("android: no current activity");
    activity_ = Hold(env, activity);
    return activity_;
}

}  // namespace player

#endif
