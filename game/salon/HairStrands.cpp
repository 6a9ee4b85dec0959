/*
 * Builds a stub and a long sprite for every strand and moves a hairdo between them and the shared
 * hair arrays. The stubs are made first, then the long strands above them at the same z; only then
 * may anything restore, re-picture or copy, since those calls use the sprites unchecked. A salon's
 * codes and comb angles live beside the sprites, while rotation and scales are read from the long
 * sprite itself. Without those members, in a dress-up room, copying and dumping do nothing.
 */
#include "salon/HairStrands.h"

#include <string>

#include "shell/GameState.h"

namespace quimbletoft {
namespace {

std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

engine::Vec2 rootAt(int i, float sceneScaleX, float sceneScaleY) {
    const hair::Root r = hair::kRoots[static_cast<size_t>(i)];
    return {static_cast<float>(r.x) * sceneScaleX, static_cast<float>(r.y) * sceneScaleY};
}

template <class T>
engine::StateValue listOf(const std::array<T, hair::kStrandCount>& entries) {
    // The last argument is the last index, 94, not the count.
    return engine::indexedList(entries.data(), 0, hair::kStrandCount - 1);
}

}  // namespace

int HairStrands::zOrder() const { return m_mode == HairMode::Salon ? 6 : 0; }

void HairStrands::setCharacterShortHair(engine::Node& layer, float sceneScaleX, float sceneScaleY) {
    for (int i : hair::kCreationOrder) {
        // Colour 0 has pictures, so the pointer is not null here.
        auto stub = engine::Sprite::create(*hair::shortPicture(0));
        stub->setName(indexedName("shortHairSprite", i));
        stub->setPosition(rootAt(i, sceneScaleX, sceneScaleY));
        stub->setScale(sceneScaleX, sceneScaleY);
        layer.addChild(stub, zOrder());
        // Stored by strand number, not by creation order. The move empties the local pointer, so
        // it comes last.
        shortHairSprite[static_cast<size_t>(i)] = std::move(stub);
    }
}

void HairStrands::setCharacterHair(engine::Node& layer, float sceneScaleX, float sceneScaleY) {
    for (int i : hair::kCreationOrder) {
        auto strand = engine::Sprite::create(*hair::longPicture(false, 0));
        strand->setName(indexedName("hairSprite", i));
        strand->setAnchorPoint({0.5f, 0.0f});
        strand->setRotation(0.0f);
        strand->setFlipX(false);
        strand->setFlipY(false);
        strand->setPosition(rootAt(i, sceneScaleX, sceneScaleY));
        strand->setScale(sceneScaleX, sceneScaleY);
        layer.addChild(strand, zOrder());
        hairSprite[static_cast<size_t>(i)] = std::move(strand);
    }
    if (StrandMembers* m = members()) {
        for (size_t i = 0; i < hair::kStrandCount; ++i)
            m->appliedAngle[i] = m->dragAngle[i] = hairSprite[i]->rotation();
    }
}

void HairStrands::Reset_Hair() {
    if (!hair::restoresCarriedHair(Level_Maintain)) return;
    StrandMembers* m = members();
    const hair::HairArrays shared = sharedHairArrays();
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = static_cast<size_t>(i);
        const hair::StrandRestore restore = hair::restoreOf(hair::carriedStrand(shared, i));
        // One test covers both pictures, as both go by the same colour. Rotation, scales and codes
        // are restored either way.
        if (restore.longPicture != nullptr) {
            hairSprite[k]->setPicture(*restore.longPicture);
            shortHairSprite[k]->setPicture(*restore.shortPicture);
        }
        hairSprite[k]->setRotation(restore.look.rotation);
        hairSprite[k]->setScaleX(restore.look.scaleX);
        hairSprite[k]->setScaleY(restore.look.scaleY);
        if (m != nullptr) {
            m->strandStyle[k] = restore.look.style;
            m->strandColor[k] = restore.look.color;
            // The comb turns a strand by the difference from appliedAngle: with 90 carried and 0
            // here, a drag at 90 would swing the strand on to 180.
            m->appliedAngle[k] = m->dragAngle[k] = restore.look.rotation;
        }
    }
}

void HairStrands::copyToSharedArrays() const {
    const StrandMembers* m = members();
    if (m == nullptr) return;
    const hair::HairArrays shared = sharedHairArrays();
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // The rotation is taken from the sprite, as the dryer's fan turns the sprite without
        // touching appliedAngle.
        const engine::Sprite& strand = *hairSprite[k];
        hair::carryStrand(shared, i,
                          {m->strandStyle[k], m->strandColor[k], strand.rotation(), strand.scaleX(), strand.scaleY()});
    }
}

bool HairStrands::showLongPicture(int i, bool curly, int32_t colour) {
    const std::string* picture = hair::longPicture(curly, colour);
    // A colour without a picture is no error: the salon's restyle ignores the result and records
    // the new style all the same.
    if (picture == nullptr) return false;
    hairSprite[static_cast<size_t>(i)]->setPicture(*picture);
    return true;
}

bool HairStrands::showShortPicture(int i, int32_t colour) {
    const std::string* picture = hair::shortPicture(colour);
    if (picture == nullptr) return false;
    shortHairSprite[static_cast<size_t>(i)]->setPicture(*picture);
    return true;
}

void HairStrands::describeState(engine::StateValue& state) const {
    const StrandMembers* m = members();
    if (m == nullptr) return;
    state.set("strandStyle", listOf(m->strandStyle));
    state.set("strandColor", listOf(m->strandColor));
    state.set("appliedAngle", listOf(m->appliedAngle));
    state.set("dragAngle", listOf(m->dragAngle));
}

}  // namespace quimbletoft
