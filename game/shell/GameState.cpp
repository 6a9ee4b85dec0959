/*
 * Expands the shared-state table three times: into the variables' definitions, into assignments
 * that restore the start values, and into name and value pairs for a dump. All three follow the
 * table's order.
 */
#include "shell/GameState.h"

#include <algorithm>
#include <iterator>

#define QUIMBLETOFT_DEFINE_SCALAR(type, name, start) type name = start;
// Arrays are zero-filled at load, which is every array's start value; a reset writes the
// start value the table gives.
#define QUIMBLETOFT_DEFINE_ARRAY(type, name, count, start) type name[count] = {};
QUIMBLETOFT_SHARED_STATE(QUIMBLETOFT_DEFINE_SCALAR, QUIMBLETOFT_DEFINE_ARRAY)
#undef QUIMBLETOFT_DEFINE_SCALAR
#undef QUIMBLETOFT_DEFINE_ARRAY

namespace quimbletoft {

// The table's count and the hair model's are separate constants; changing only one stops the build
// here.
static_assert(kHairStrandCount == hair::kStrandCount, "the shared arrays hold one entry a strand");

void resetGameState() {
#define QUIMBLETOFT_RESET_SCALAR(type, name, start) name = start;
#define QUIMBLETOFT_RESET_ARRAY(type, name, count, start) std::fill(std::begin(name), std::end(name), start);
    QUIMBLETOFT_SHARED_STATE(QUIMBLETOFT_RESET_SCALAR, QUIMBLETOFT_RESET_ARRAY)
#undef QUIMBLETOFT_RESET_SCALAR
#undef QUIMBLETOFT_RESET_ARRAY
}

engine::StateValue describeGameState() {
    engine::StateValue out = engine::StateValue::object();
#define QUIMBLETOFT_DESCRIBE_SCALAR(type, name, start) out.set(#name, engine::StateValue(name));
// The last index is inclusive, so 95 strands are listed from 0 to 94.
#define QUIMBLETOFT_DESCRIBE_ARRAY(type, name, count, start) out.set(#name, engine::indexedList(name, 0, (count)-1));
    QUIMBLETOFT_SHARED_STATE(QUIMBLETOFT_DESCRIBE_SCALAR, QUIMBLETOFT_DESCRIBE_ARRAY)
#undef QUIMBLETOFT_DESCRIBE_SCALAR
#undef QUIMBLETOFT_DESCRIBE_ARRAY
    return out;
}

// Style and colour share one element type, as do the three float arrays, so the compiler would not
// catch a swapped order.
hair::HairArrays sharedHairArrays() {
    return {Character_HairStyle, Character_HairColor, Character_HairRotate, Character_HairScaleX, Character_HairScaleY};
}

}  // namespace quimbletoft
