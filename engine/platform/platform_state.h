// The platform services' own part of resetProcessState(), kept out of the public headers.
#pragma once

namespace engine {

// No message-box or question presenter and no notification observers. Observer ids go on
// counting, so an id kept from before never names a later observer.
void resetPlatformServices();

}  // namespace engine
