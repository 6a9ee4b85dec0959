/*
 * Holds the picture names, root positions and creation order of the hair strands, and copies a
 * strand's look to and from the per-strand arrays. The picture lookups check the colour first and
 * return a pointer into a table built on first use, or null when there is no such picture.
 * restoreOf joins the two halves: it takes a look, such as carriedStrand reads, and finds its long
 * and short pictures.
 */
#include "model/Hair.h"

namespace quimbletoft::hair {
namespace {

// "<head><n><tail>", the way the numbered picture families are named.
std::string numbered(const char* head, int n, const char* tail) { return head + std::to_string(n) + tail; }

// Every strand picture name, built once: [curly][picture number], [picture number], and the
// blow frames [colour][frame].
struct PictureNames {
    std::array<std::array<std::string, kPictureCount + 1>, 2> longs;
    std::array<std::string, kPictureCount + 1> shorts;
    std::array<std::array<std::string, kBlowFrameCount>, kPictureCount + 1> blows;

    PictureNames() {
        // Picture numbers start at 1, so entry 0 of longs and shorts is not filled; pictureNumber
        // turns colour 0 into kNaturalPicture before they are read.
        for (int n = 1; n <= kPictureCount; ++n) {
            longs[0][n] = numbered("Character_Hair", n, "_ipad.png");
            longs[1][n] = numbered("Character_CurlyHair", n, "_ipad.png");
            shorts[n] = numbered("Short_Hair", n, "_ipad.png");
            // Frames count from 0 in the table but from 1 in the names: colour 1, frame 0 is
            // "Color1_Blow_Animation1_ipad.png".
            for (int f = 0; f < kBlowFrameCount; ++f)
                blows[n][f] = "Color" + std::to_string(n) + "_Blow_Animation" + std::to_string(f + 1) + "_ipad.png";
        }
        // Each blow frame of colour 0 is the straight natural strand. This copies from longs, so
        // it has to follow the loop that fills it.
        for (int f = 0; f < kBlowFrameCount; ++f) blows[0][f] = longs[0][kNaturalPicture];
    }
};

const PictureNames& names() {
    // A local static is built once, on the first call, and lives until the program ends, so
    // pointers into it stay valid.
    static const PictureNames table;
    return table;
}

int pictureNumber(int32_t colour) { return colour == 0 ? kNaturalPicture : colour; }

}  // namespace

// The roots keep the rows of their arcs.
// clang-format off
const std::array<Root, kStrandCount> kRoots = {{
    // 0-28, the outer arc
    {355, 377}, {355, 394}, {356, 410}, {359, 425}, {361, 441}, {370, 453}, {379, 467}, {387, 481},
    {400, 493}, {414, 505}, {428, 517}, {445, 525}, {466, 529}, {484, 531}, {502, 533}, {523, 534},
    {541, 532}, {559, 527}, {576, 523}, {592, 515}, {607, 506}, {622, 491}, {634, 476}, {643, 459},
    {652, 441}, {660, 424}, {665, 407}, {670, 389}, {674, 372},
    // 29-56
    {368, 392}, {369, 409}, {371, 423}, {372, 436}, {378, 449}, {387, 463}, {395, 476}, {405, 488},
    {418, 499}, {431, 509}, {444, 517}, {459, 522}, {476, 524}, {492, 524}, {509, 526}, {524, 525},
    {541, 524}, {557, 517}, {572, 512}, {587, 506}, {600, 497}, {613, 487}, {623, 472}, {633, 455},
    {643, 438}, {648, 422}, {650, 406}, {658, 390},
    // 57-75
    {387, 436}, {395, 449}, {405, 461}, {414, 472}, {425, 483}, {439, 493}, {454, 501}, {469, 505},
    {484, 508}, {500, 507}, {516, 506}, {530, 505}, {548, 502}, {560, 493}, {574, 489}, {586, 482},
    {598, 473}, {608, 462}, {620, 450},
    // 76-85
    {438, 474}, {451, 484}, {468, 488}, {483, 489}, {500, 490}, {514, 489}, {533, 484}, {547, 480},
    {565, 473}, {579, 467},
    // 86-94
    {441, 506}, {460, 511}, {481, 515}, {501, 516}, {519, 514}, {538, 510}, {562, 504}, {581, 496},
    {607, 480},
}};
// clang-format on

const std::array<int, kStrandCount> kCreationOrder = [] {
    // Strands 86 to 94 take places 0 to 8, and strand 0 follows at place 9. The two runs together
    // have to fill kStrandCount exactly: 9 + 86 = 95.
    std::array<int, kStrandCount> order{};
    int k = 0;
    for (int i = 86; i <= 94; ++i) order[k++] = i;
    for (int i = 0; i <= 85; ++i) order[k++] = i;
    return order;
}();

// Colour 0 passes too, as it stands for the natural picture.
bool hasPicture(int32_t colour) { return colour >= 0 && colour <= kPictureCount; }

const std::string* longPicture(bool curly, int32_t colour) {
    if (!hasPicture(colour)) return nullptr;
    return &names().longs[curly ? 1 : 0][pictureNumber(colour)];
}

const std::string* shortPicture(int32_t colour) {
    if (!hasPicture(colour)) return nullptr;
    return &names().shorts[pictureNumber(colour)];
}

const std::string* blowFrame(int32_t colour, int frame) {
    if (!hasPicture(colour) || frame < 0 || frame >= kBlowFrameCount) return nullptr;
    // Indexed by the colour itself, without pictureNumber, because row 0 has frames of its own.
    return &names().blows[colour][frame];
}

// Any style other than kCurly gets the straight picture. A colour out of range makes both pictures
// null, while the look is still handed on unchanged.
StrandRestore restoreOf(const StrandLook& carried) {
    const bool curly = carried.style == kCurly;
    return {longPicture(curly, carried.color), shortPicture(carried.color), carried};
}

StrandLook carriedStrand(const HairArrays& arrays, int i) {
    // The index is not checked, and a negative one would become a huge size_t, so the caller has
    // to pass a valid strand.
    const auto k = static_cast<size_t>(i);
    return {arrays.style[k], arrays.color[k], arrays.rotation[k], arrays.scaleX[k], arrays.scaleY[k]};
}

// The counterpart of carriedStrand. The const covers the struct but not the elements reached
// through it, so this changes the arrays behind it.
void carryStrand(const HairArrays& arrays, int i, const StrandLook& look) {
    const auto k = static_cast<size_t>(i);
    arrays.style[k] = look.style;
    arrays.color[k] = look.color;
    arrays.rotation[k] = look.rotation;
    arrays.scaleX[k] = look.scaleX;
    arrays.scaleY[k] = look.scaleY;
}

}  // namespace quimbletoft::hair
