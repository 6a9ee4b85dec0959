#include "engine/process_state.h"

#include <utility>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "platform/platform_state.h"

namespace engine {

namespace {
AppIdentity g_identity;
}  // namespace

void setAppIdentity(AppIdentity identity) { g_identity = std::move(identity); }

const AppIdentity& appIdentity() { return g_identity; }

void resetProcessState() {
    // The director first: leaving its scenes may still log, trace or call Java.
    Director::instance().reset();
    setAudio(createNullAudio());
    resetPlatformServices();
    clearJavaHandlers();
    setTraceSink(nullptr);
    setLogToStderr(true);
    setAssetRoot("");
    setWritablePath("");
    g_identity = AppIdentity{};
}

}  // namespace engine
