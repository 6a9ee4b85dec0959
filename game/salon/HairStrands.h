// The 95 strands on screen: the sprites of every screen that shows the pet's hair (the salons
// and the dress-up rooms), built, restored from the shared hair arrays and copied into them
// in one place. A salon keeps per-strand members beside the sprites and lets its tools change
// them; a dress-up room only shows the carried hairdo.
#pragma once

#include <array>
#include <cstdint>

#include <engine/node.h>
#include <engine/sprite.h>
#include <engine/state.h>

#include "model/Hair.h"

namespace quimbletoft {

enum class HairMode {
    Salon,    // strands at z 6 with per-strand members; the tools change them
    DressUp,  // strands at z 0 and no per-strand members; the hair cannot change
};

// What a salon remembers of each strand besides its sprite; the strand's rotation and scales
// are the long sprite's own.
struct StrandMembers {
    std::array<int32_t, hair::kStrandCount> strandStyle{};  // 0 straight, 1 curly
    std::array<int32_t, hair::kStrandCount> strandColor{};  // 0 untouched, 1-18 colour
    std::array<float, hair::kStrandCount> appliedAngle{};   // angle the comb or the dryer last gave
    std::array<float, hair::kStrandCount> dragAngle{};      // latest comb-drag angle
};

class HairStrands {
public:
    explicit HairStrands(HairMode mode) : m_mode(mode) {}

    HairMode mode() const { return m_mode; }
    // The z both kinds of strand sprite are added at: 6 in a salon, 0 in a dress-up room.
    int zOrder() const;
    // The salon's per-strand members; null in a dress-up room.
    StrandMembers* members() { return m_mode == HairMode::Salon ? &m_members : nullptr; }
    const StrandMembers* members() const { return m_mode == HairMode::Salon ? &m_members : nullptr; }
    // The same members for a salon's own tools, which know they work in a salon.
    StrandMembers& salonMembers() { return m_members; }

    // Creates the 95 stubs, "Short_Hair2_ipad.png" centred on the roots, in creation order,
    // scaled by the scene factors (roots too) and added to `layer`. Call once, before
    // setCharacterHair.
    void setCharacterShortHair(engine::Node& layer, float sceneScaleX, float sceneScaleY);
    // Creates the 95 long strands, "Character_Hair2_ipad.png" standing on the roots (anchor at
    // the bottom centre), upright, unflipped, in creation order, scaled by the factors. In a
    // salon the applied and drag angles then start at the strands' rotation (0).
    void setCharacterHair(engine::Node& layer, float sceneScaleX, float sceneScaleY);
    // Restores every strand from the shared hair arrays when `Level_Maintain` is exactly 1:
    // pictures by the picture rule (left alone for a colour without pictures), the long
    // sprite's rotation and scales; a salon also takes the style and colour codes and starts
    // both angles at the carried rotation. The stubs keep their scale.
    void Reset_Hair();
    // A salon's hair copy: style and colour codes and each long sprite's rotation and scales
    // into the shared hair arrays, strand by strand, bit for bit. Does nothing in a dress-up
    // room, which never writes the arrays; `Level_Maintain` is the caller's.
    void copyToSharedArrays() const;

    // Shows on strand i's long sprite the straight or curly picture of `colour`; leaves it
    // when the colour has no picture. Returns whether it changed the picture.
    bool showLongPicture(int i, bool curly, int32_t colour);
    // The same for the stub.
    bool showShortPicture(int i, int32_t colour);

    // Adds the salon's per-strand members to a screen's dump state, as lists by strand number.
    void describeState(engine::StateValue& state) const;

    std::array<engine::SpritePtr, hair::kStrandCount> hairSprite{};
    std::array<engine::SpritePtr, hair::kStrandCount> shortHairSprite{};

private:
    HairMode m_mode;
    StrandMembers m_members{};
};

}  // namespace quimbletoft
