// What the main menu and the pet selection share: the window factors, a background with every
// pet's blinking face over it, and four leaves that drift down the screen, each screen along
// its own leaf paths. The faces come from the pets' profiles, so a new pet shows on both
// screens without either of them naming it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <engine/scene.h>
#include <engine/sprite.h>

#include "shell/Pets.h"

namespace quimbletoft {

// One leaf's way down: where it starts, where each fall ends, where it goes when a fall is over.
struct LeafPath {
    engine::Vec2 start;
    engine::Vec2 target;
    engine::Vec2 restart;
};

inline constexpr int kLeafCount = 4;
// Every fall takes this long, so a leaf that starts higher falls faster.
inline constexpr float kLeafFallSeconds = 10.0f;

class FrontScreen : public engine::Layer {
public:
    // Gives the pets their blink faces when faceToggle is 1 (and sets it to 0), else their
    // first faces (and sets it to 1). The sprites keep their rectangles.
    void faceMethod();
    // Starts a 10 s fall of each leaf along its path.
    void MyMethod();
    // Puts leaf k at its restart position when its fall is over.
    void fix_wire1() { fix_wire(1); }
    void fix_wire2() { fix_wire(2); }
    void fix_wire3() { fix_wire(3); }
    void fix_wire4() { fix_wire(4); }

protected:
    // The background's and every pet's pictures (both faces) and the leaf's, added to `names`.
    static void appendPictures(const char* background, std::vector<std::string>& names);

    explicit FrontScreen(const std::array<LeafPath, kLeafCount>& leaves) : m_leaves(leaves) {}

    engine::Vec2 design(float x, float y) const { return {x * scale_x, y * scale_y}; }
    // Reads the window size and the factors window width / 1024 and height / 768.
    void readWindow();
    // A sprite scaled by the factors and added at z 0.
    engine::SpritePtr place(const char* picture, const char* name, engine::Vec2 at);
    // The background at the window centre, then every pet's first face at its place.
    void placeBackgroundAndPets(const char* background);
    // The four leaves ("leaf1" to "leaf4") at their starts.
    void placeLeaves();
    // Faces swap every 1.0 s; the leaves fall now and again every 10.0 s.
    void startFacesAndLeaves();
    // The touch of the set that the screen answers, kept in `location` in the layer's own
    // coordinates, where its sprites are placed: a touch on a drawn sprite hits it also while
    // the scene is squeezed around the banner.
    void storeLayerLocation(const std::vector<engine::Touch>& touches);

    engine::Size winSize{};
    float scale_x{};
    float scale_y{};
    engine::SpritePtr bgSprite{};
    std::array<engine::SpritePtr, kPetCount> petSprites{};  // in the order of kPets
    engine::SpritePtr leaf[kLeafCount]{};
    int faceToggle{};
    engine::Vec2 location{};

private:
    void fix_wire(int leaf);

    const std::array<LeafPath, kLeafCount>& m_leaves;
};

}  // namespace quimbletoft
