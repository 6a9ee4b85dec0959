// The pet's hair as data: 95 strands laid in five arcs over the head, each a long strand that
// the salon tools turn, cut, curl and dye, and a short stub under it. This header knows no
// engine and no game state: it holds where the strands grow, the order they are laid, which
// pictures a strand shows, and how a hairdo is carried between screens in hair arrays that
// the caller hands in (the game hands in its shared ones).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quimbletoft::hair {

inline constexpr int kStrandCount = 95;
// Strand pictures are numbered 1 to 18; picture 2 is the natural hair that colour 0 shows.
inline constexpr int kPictureCount = 18;
inline constexpr int kNaturalPicture = 2;
// Frames of a blow-dry flutter.
inline constexpr int kBlowFrameCount = 4;

// Style codes of a strand.
inline constexpr int32_t kStraight = 0;
inline constexpr int32_t kCurly = 1;

// A strand's root in design units: the long strand grows up from it and turns about it; the
// stub is centred on it.
struct Root {
    int x;
    int y;
};

// The roots by strand number: 0-28 the outer arc, then 29-56, 57-75, 76-85 and 86-94.
extern const std::array<Root, kStrandCount> kRoots;

// The order strands are created and added in: 86 to 94 first, then 0 to 85. Added at one z,
// this puts the long strands 86-94 under every other long strand.
extern const std::array<int, kStrandCount> kCreationOrder;

// --- The picture rule -------------------------------------------------------------------
// A colour has pictures when it is 0 (natural) or 1-18. For any other colour every function
// below gives null, and whoever re-pictures a strand leaves its pictures as they are.
bool hasPicture(int32_t colour);
// "Character_Hair%d_ipad.png" (straight) or "Character_CurlyHair%d_ipad.png" (curly), with
// the colour's picture number; null when the colour has none. The names live for the whole
// process, so callers may keep the pointers.
const std::string* longPicture(bool curly, int32_t colour);
// "Short_Hair%d_ipad.png" with the colour's picture number, whatever the style.
const std::string* shortPicture(int32_t colour);
// Frame 0-3 of the colour's blow-dry flutter: the natural picture four times for colour 0,
// "Color%d_Blow_Animation%d_ipad.png" for colours 1-18.
const std::string* blowFrame(int32_t colour, int frame);

// --- Carrying a hairdo between screens --------------------------------------------------
// One strand as the shared hair arrays carry it: its style and colour codes and the long
// sprite's rotation (degrees, clockwise) and scales.
struct StrandLook {
    int32_t style = kStraight;
    int32_t color = 0;
    float rotation = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

// Whether a screen being built restores the carried hairdo: only when `Level_Maintain` is
// exactly 1 (any other value restores nothing).
inline bool restoresCarriedHair(int32_t levelMaintain) { return levelMaintain == 1; }

// What restoring a carried strand does to it. Style 1 shows curly pictures, any other style
// straight ones; a colour without pictures leaves both pictures (null here) but is still
// carried, as is an unknown style.
struct StrandRestore {
    const std::string* longPicture;
    const std::string* shortPicture;
    StrandLook look;
};
StrandRestore restoreOf(const StrandLook& carried);

// The five parallel hair arrays that carry a hairdo, one entry a strand: views of storage
// that the caller owns and keeps alive while the view is used.
struct HairArrays {
    std::span<int32_t, kStrandCount> style;
    std::span<int32_t, kStrandCount> color;
    std::span<float, kStrandCount> rotation;
    std::span<float, kStrandCount> scaleX;
    std::span<float, kStrandCount> scaleY;
};

// Entry i of the five arrays, read / written as one strand, bit for bit.
StrandLook carriedStrand(const HairArrays& arrays, int i);
void carryStrand(const HairArrays& arrays, int i, const StrandLook& look);

}  // namespace quimbletoft::hair
