/*
 * Calls static Java methods whose arguments are all strings, through JNI when a VM is set,
 * otherwise through C++ handlers registered under a class path and method name. A lookup yields a
 * JavaMethodInfo with its found flag; the call then checks the signature against the argument
 * count before it chooses the VM or a handler. Failed lookups and attempted calls are traced with
 * report. What Java returns is dropped, so a true result means only that the call was made. The VM
 * pointer is atomic and a mutex guards the handler map.
 */
#include "engine/java.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/trace.h"

#if QT_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

namespace {

// Without JNI support this pointer is only stored and handed back: calls then go to the handlers
// whatever it holds.
std::atomic<JavaVM*> g_vm{nullptr};

std::mutex g_handlersMutex;
// The key leaves out the signature, so overloads of one method share a single handler.
std::map<std::pair<std::string, std::string>, JavaHandler> g_handlers;

bool hasHandler(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    return g_handlers.count({classPath, method}) != 0;
}

// Returns a copy, so the handler runs after the lock is released and may itself register or clear
// handlers without deadlocking on this mutex. An unknown method gives an empty handler.
JavaHandler handlerFor(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    const auto it = g_handlers.find({classPath, method});
    return it == g_handlers.end() ? JavaHandler() : it->second;
}

void report(const JavaMethodInfo& info, const std::vector<std::string>& args, bool found) {
    // Arguments marked secret are counted but never written out.
    std::vector<std::string> shown = args;
    if (info.secretArgs) std::fill(shown.begin(), shown.end(), std::string("<hidden>"));
    trace(TraceEvent{"java", {}}
              .with("class", info.classPath)
              .with("method", info.method)
              .with("signature", info.signature)
              .with("args", std::move(shown))
              .with("found", found));
}

// What a JNI signature says about a call: its return type letter, and whether it takes
// exactly `argCount` strings (the only arguments we pass).
struct SignatureShape {
    // Stays false for a signature that cannot be read, which makes callStaticMethod refuse the
    // call.
    bool takesStrings = false;
    char returnType = 'V';
};

// Steps over one string type at a time and gives up at any other type. For
// "(Ljava/lang/String;Ljava/lang/String;)V" and two arguments, pos goes 1, 19, 37, where it meets
// ')'; the letter after it is 'V' and the count of 2 matches.
SignatureShape shapeOf(std::string_view signature, size_t argCount) {
    SignatureShape shape;
    constexpr std::string_view kString = "Ljava/lang/String;";
    if (signature.empty() || signature.front() != '(') return shape;
    size_t pos = 1;
    size_t strings = 0;
    while (pos < signature.size() && signature[pos] != ')') {
        if (signature.substr(pos, kString.size()) != kString) return shape;
        pos += kString.size();
        ++strings;
    }
    // Covers both a missing ')' and a ')' with no return type after it.
    if (pos + 1 >= signature.size()) return shape;
    shape.returnType = signature[pos + 1];
    shape.takesStrings = strings == argCount;
    return shape;
}

#if QT_HAVE_JNI

// Detaches a thread that the engine attached to the VM when the thread ends.
struct ThreadAttachment {
    // Set only when currentEnv attached the thread itself. A thread that was attached already
    // keeps a null here and is left attached, since detaching it is not the engine's business.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// A JNIEnv belongs to one thread, so it is asked for on each use and not stored. A detached thread
// is attached once and stays so until it ends; later calls then take the JNI_OK path.
JNIEnv* currentEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        t_attachment.vm = vm;
        return env;
    }
    log("No JNI environment for this thread");
    return nullptr;
}

// A class and static method looked up in the VM; releases the class reference.
class JniLookup {
public:
    // Lookups must not run with an exception pending, so an earlier one is cleared first. A failed
    // FindClass or GetStaticMethodID raises its own exception, which is cleared too; the caller
    // sees the failure through found().
    JniLookup(JNIEnv* env, const JavaMethodInfo& info) : m_env(env) {
        if (m_env->ExceptionCheck()) {
            log("A pending Java exception was cleared before calling %s.%s", info.classPath.c_str(),
                info.method.c_str());
            m_env->ExceptionClear();
        }
        m_class = m_env->FindClass(info.classPath.c_str());
        if (!m_class) {
            m_env->ExceptionClear();
            return;
        }
        m_method = m_env->GetStaticMethodID(m_class, info.method.c_str(), info.signature.c_str());
        if (!m_method) m_env->ExceptionClear();
    }
    // A thread attached from native code has no return to Java that would free its local
    // references, so they would pile up without this.
    ~JniLookup() {
        if (m_class) m_env->DeleteLocalRef(m_class);
    }
    JniLookup(const JniLookup&) = delete;
    JniLookup& operator=(const JniLookup&) = delete;

    bool found() const { return m_class && m_method; }
    jclass cls() const { return m_class; }
    // The id is valid only while the class stays loaded, which the reference held here ensures;
    // keep the JniLookup alive until the call is over.
    jmethodID method() const { return m_method; }

private:
    JNIEnv* m_env;
    jclass m_class = nullptr;
    jmethodID m_method = nullptr;
};

// Only the yes or no outlives this lookup: the class reference is released at once, and callInVM
// looks the method up again.
bool findInVM(JavaVM* vm, const JavaMethodInfo& info) {
    JNIEnv* env = currentEnv(vm);
    if (!env) return false;
    return JniLookup(env, info).found();
}

// Returns true once the Java method was invoked, even if it threw; false means that the
// environment, the method or an argument string was not to be had. The caller must have matched
// the arguments to the signature already.
bool callInVM(JavaVM* vm, const JavaMethodInfo& info, const std::vector<std::string>& args, char returnType) {
    JNIEnv* env = currentEnv(vm);
    if (!env) {
        report(info, args, false);
        return false;
    }
    JniLookup lookup(env, info);
    report(info, args, lookup.found());
    if (!lookup.found()) return false;

    // At least one element, so that data() points to real storage for a call without arguments.
    std::vector<jvalue> values(std::max<size_t>(1, args.size()));
    std::vector<jstring> strings;
    strings.reserve(args.size());
    bool ready = true;
    for (size_t i = 0; i < args.size(); ++i) {
        jstring s = env->NewStringUTF(args[i].c_str());
        if (!s) {
            // A failed NewStringUTF leaves an exception pending, and the clean-up and logging
            // below should not run with it.
            env->ExceptionClear();
            ready = false;
            break;
        }
        // Holds only the strings that were made, so the loop at the end releases exactly those
        // when this one stops halfway.
        strings.push_back(s);
        values[i].l = s;
    }
    if (ready) {
        jclass cls = lookup.cls();
        jmethodID m = lookup.method();
        const jvalue* a = values.data();
        // JNI wants the call function that fits the method's return type: a signature ending in
        // ")I" must go through CallStaticIntMethodA even though the number is ignored.
        switch (returnType) {
            case 'V': env->CallStaticVoidMethodA(cls, m, a); break;
            case 'Z': env->CallStaticBooleanMethodA(cls, m, a); break;
            case 'B': env->CallStaticByteMethodA(cls, m, a); break;
            case 'C': env->CallStaticCharMethodA(cls, m, a); break;
            case 'S': env->CallStaticShortMethodA(cls, m, a); break;
            case 'I': env->CallStaticIntMethodA(cls, m, a); break;
            case 'J': env->CallStaticLongMethodA(cls, m, a); break;
            case 'F': env->CallStaticFloatMethodA(cls, m, a); break;
            case 'D': env->CallStaticDoubleMethodA(cls, m, a); break;
            default: {  // 'L' or '[': an object
                jobject result = env->CallStaticObjectMethodA(cls, m, a);
                // After a throw the result means nothing and is left alone; the check after the
                // switch clears the exception.
                if (env->ExceptionCheck()) break;
                if (result) env->DeleteLocalRef(result);
                break;
            }
        }
        if (env->ExceptionCheck()) {
            // Left pending, the exception would upset later JNI calls on this thread or surface in
            // Java once control returned there.
            env->ExceptionClear();
            log("Java method %s.%s threw an exception", info.classPath.c_str(), info.method.c_str());
        }
    } else {
        log("Java call %s.%s skipped: no Java string could be made", info.classPath.c_str(), info.method.c_str());
    }
    for (jstring s : strings) env->DeleteLocalRef(s);
    return ready;
}

// The VM that calls go to, or null for the host handlers.
JavaVM* activeVM() { return g_vm.load(); }

#endif  // QT_HAVE_JNI

bool lookup(const JavaMethodInfo& info) {
#if QT_HAVE_JNI
    if (JavaVM* vm = activeVM()) return findInVM(vm, info);
#endif
    return hasHandler(info.classPath, info.method);
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* javaVM() { return g_vm.load(); }

// Success is not traced here, because the call that follows reports itself along with its
// arguments.
JavaMethodInfo findStaticMethod(const std::string& classPath, const std::string& method, const std::string& signature) {
    JavaMethodInfo info{classPath, method, signature, false};
    info.found = lookup(info);
    // A failed lookup is the end of that call: report it here, since no call follows.
    if (!info.found) report(info, {}, false);
    return info;
}

// The signature is checked before either route, since JNI does not itself compare the argument
// array with the method's parameters.
bool callStaticMethod(const JavaMethodInfo& info, const std::vector<std::string>& args) {
    if (!info.found) return false;  // its failed lookup was reported already
    const SignatureShape shape = shapeOf(info.signature, args.size());
    if (!shape.takesStrings) {
        report(info, args, false);
        log("Java call %s.%s refused: %zu string arguments do not fit %s", info.classPath.c_str(), info.method.c_str(),
            args.size(), info.signature.c_str());
        return false;
    }
#if QT_HAVE_JNI
    if (JavaVM* vm = activeVM()) return callInVM(vm, info, args, shape.returnType);
#endif
    // The handler is fetched anew, as it may have been removed since the method was found; the
    // call is then reported as not found.
    JavaHandler handler = handlerFor(info.classPath, info.method);
    report(info, args, static_cast<bool>(handler));
    if (!handler) return false;
    handler(args);
    return true;
}

bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                const std::vector<std::string>& args, bool secretArgs) {
    JavaMethodInfo info{classPath, method, signature, false};
    // Set before anything is reported, so that a failed lookup hides the arguments too.
    info.secretArgs = secretArgs;
#if QT_HAVE_JNI
    if (activeVM()) {
        // The call looks the method up itself (once) and reports the outcome with its arguments.
        info.found = true;
        return callStaticMethod(info, args);
    }
#endif
    info.found = lookup(info);
    if (!info.found) {
        report(info, args, false);
        return false;
    }
    return callStaticMethod(info, args);
}

// Replaces an earlier handler for the same method; an empty handler removes it.
void registerJavaHandler(const std::string& classPath, const std::string& method, JavaHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    if (handler) {
        g_handlers[{classPath, method}] = std::move(handler);
    } else {
        g_handlers.erase({classPath, method});
    }
}

void clearJavaHandlers() {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_handlers.clear();
}

}  // namespace engine
