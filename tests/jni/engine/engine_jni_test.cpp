// The native half of the engine's JNI test: JNI_OnLoad hands the VM to the engine, and the
// natives of enginetest.EngineJniTest let the Java side make engine::callStatic calls and
// read back what the engine reported to the trace.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/java.h"
#include "engine/trace.h"

namespace {

// Keeps the "java" trace events, formatted as "class method signature [a,b] found|missing".
class JavaEvents : public engine::TraceSink {
public:
    // Strings and lists are appended in the order in which the event holds its fields, while the
    // found flag is kept back and written last wherever it stands. An event without that flag
    // reads as "missing".
    void onEvent(const engine::TraceEvent& event) override {
        if (event.kind != "java") return;
        std::string text;
        bool found = false;
        for (const auto& [key, value] : event.fields) {
            if (const auto* s = std::get_if<std::string>(&value)) {
                text += *s + " ";
            } else if (const auto* list = std::get_if<std::vector<std::string>>(&value)) {
                text += "[";
                // The comma goes before each element but the first: two elements give "[a,b] " and
                // an empty list gives "[] ".
                for (size_t i = 0; i < list->size(); ++i) text += (i ? "," : "") + (*list)[i];
                text += "] ";
            } else if (const auto* b = std::get_if<bool>(&value); b && key == "found") {
                found = *b;
            }
        }
        text += found ? "found" : "missing";
        // The text is built before the lock is taken, so the mutex covers only the list. It is
        // needed because engine calls are also made from a second thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(text));
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping in an empty vector under the lock reads and clears in one step, so an event is
        // neither lost in between nor handed out twice.
        return std::exchange(m_events, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// JNI_OnLoad hands out this object's address, so it has static storage and outlives the calls that
// report to it.
JavaEvents g_events;

// Copies the characters and gives them back to the VM. A null reference and a failed
// GetStringUTFChars both come out as an empty string, so callers can't tell them from an empty
// Java string.
std::string text(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// A null array gives an empty list. A null element becomes an empty string, so the positions of
// the other arguments stay as they were.
std::vector<std::string> texts(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!array) return out;
    const jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(text(env, s));
        // Each element fetched is a new local reference that would otherwise last until the native
        // method returns; dropped here, only one is held at a time however long the array is.
        env->DeleteLocalRef(s);
    }
    return out;
}

// Holds plain C++ copies and no JNI references. That lets a call be passed to another thread,
// where the local references and the JNIEnv of this one are not valid.
struct Call {
    std::string cls, method, signature;
    std::vector<std::string> args;
};

Call callOf(JNIEnv* env, jstring cls, jstring method, jstring signature, jobjectArray args) {
    return Call{text(env, cls), text(env, method), text(env, signature), texts(env, args)};
}

}  // namespace

extern "C" {

// The VM runs this while loading the library, before the natives below are called, so the engine
// has its VM and its sink by the first call.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::setJavaVM(vm);
    engine::setTraceSink(&g_events);
    return JNI_VERSION_1_4;
}

JNIEXPORT jboolean JNICALL Java_enginetest_EngineJniTest_callStatic(JNIEnv* env, jclass, jstring cls, jstring method,
                                                                    jstring signature, jobjectArray args) {
    const Call c = callOf(env, cls, method, signature, args);
    return engine::callStatic(c.cls, c.method, c.signature, c.args) ? JNI_TRUE : JNI_FALSE;
}

// Calls `times` times within one native frame: leaked local references would pile up here.
JNIEXPORT jint JNICALL Java_enginetest_EngineJniTest_callStaticRepeatedly(JNIEnv* env, jclass, jstring cls,
                                                                          jstring method, jstring signature,
                                                                          jobjectArray args, jint times) {
    // Converted once, outside the loop, so the references made here don't grow with the number of
    // calls.
    const Call c = callOf(env, cls, method, signature, args);
    jint made = 0;
    for (jint i = 0; i < times; ++i) made += engine::callStatic(c.cls, c.method, c.signature, c.args) ? 1 : 0;
    return made;
}

// Calls from a thread the VM has never seen, which the engine must attach (and detach).
JNIEXPORT jboolean JNICALL Java_enginetest_EngineJniTest_callStaticFromNewThread(JNIEnv* env, jclass, jstring cls,
                                                                                 jstring method, jstring signature,
                                                                                 jobjectArray args) {
    const Call c = callOf(env, cls, method, signature, args);
    bool made = false;
    // The lambda captures c and made by reference, which holds only because join() returns before
    // they go out of scope. The join also makes the worker's write to made visible here, so it
    // needs no atomic.
    std::thread worker([&] { made = engine::callStatic(c.cls, c.method, c.signature, c.args); });
    worker.join();
    return made ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_enginetest_EngineJniTest_findStatic(JNIEnv* env, jclass, jstring cls, jstring method,
                                                                    jstring signature) {
    return engine::findStaticMethod(text(env, cls), text(env, method), text(env, signature)).found ? JNI_TRUE
                                                                                                   : JNI_FALSE;
}

// The "java" trace events since the last call, one string each.
JNIEXPORT jobjectArray JNICALL Java_enginetest_EngineJniTest_takeJavaEvents(JNIEnv* env, jclass) {
    const std::vector<std::string> events = g_events.take();
    jclass stringClass = env->FindClass("java/lang/String");
    // The slots start as null and are filled below; with no events Java gets an empty array, not
    // null.
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(events.size()), stringClass, nullptr);
    for (size_t i = 0; i < events.size(); ++i) {
        jstring s = env->NewStringUTF(events[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        // The array keeps its own reference to the string, so the local one can go at once instead
        // of piling up per event.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

}  // extern "C"
