// Checks of the engine's rules of use. Breaking one is a fault in the calling code, never a
// condition of the device or the data: in debug builds (the sanitizer build among them) the
// program stops at once with one line naming the rule, so tests find the fault where it is
// made; in release builds the engine goes on as the call documents.
#pragma once

namespace engine::detail {

[[noreturn]] void programmerError(const char* file, int line, const char* rule);

}  // namespace engine::detail

#ifdef NDEBUG
#define ENGINE_EXPECT(condition, rule) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define ENGINE_EXPECT(condition, rule) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::programmerError(__FILE__, __LINE__, rule))
#endif
