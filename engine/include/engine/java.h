// Calls from native code to static Java methods. When the library was loaded by a Java VM
// (JNI_OnLoad handed it over with setJavaVM), these are real JNI calls; otherwise they go to
// a registry of host handlers that the desktop player fills. Either way a lookup that fails
// makes the call a no-op, and every call is reported to the trace as a "java" event.
#pragma once

#include <functional>
#include <string>
#include <vector>

// JavaVM from jni.h, without pulling the header into every file. Android's jni.h names the
// struct _JavaVM, the JDK's JavaVM_.
#if defined(__ANDROID__)
struct _JavaVM;
using JavaVM = _JavaVM;
#else
struct JavaVM_;
using JavaVM = JavaVM_;
#endif

namespace engine {

// Hands the Java VM to the engine (from JNI_OnLoad); null to detach.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// A resolved static method: what a lookup gives.
struct JavaMethodInfo {
    std::string classPath;  // "com/example/Activity"
    std::string method;
    std::string signature;  // "(Ljava/lang/String;)V"
    bool found = false;
    // Set before calling when the arguments are secrets (keys, identifiers): the trace then
    // shows "<hidden>" in their place.
    bool secretArgs = false;
};

// Looks a static method up by class path, name and JNI signature. With a VM, a failed lookup
// clears the pending Java exception. Without a VM, a method is found when a host handler is
// registered for it (whatever the signature). A failed lookup is reported (with no args) as
// the end of that call.
JavaMethodInfo findStaticMethod(const std::string& classPath, const std::string& method, const std::string& signature);
// Calls the method with string arguments (one Java string each) and drops the result; any
// Java exception it raises is cleared. Does nothing for a method that was not found (already
// reported by its lookup), and refuses, with one log line, arguments that are not exactly
// the strings the signature takes. Returns whether a call was made.
bool callStaticMethod(const JavaMethodInfo& info, const std::vector<std::string>& args = {});
// Lookup and call in one, reported as one "java" event with its arguments (shown as
// "<hidden>" when they are secrets); returns whether the method was found and called.
bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                const std::vector<std::string>& args = {}, bool secretArgs = false);

// Host handlers used when no VM is attached.
using JavaHandler = std::function<void(const std::vector<std::string>& args)>;
void registerJavaHandler(const std::string& classPath, const std::string& method, JavaHandler handler);
void clearJavaHandlers();

}  // namespace engine
