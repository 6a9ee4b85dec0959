// The table of every picture the game names: file name, pixel size and how to draw it.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

struct Asset {
    std::string name;
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> draw;
};

using Catalog = std::vector<Asset>;

// Name of a numbered family member: each "%d" of the pattern takes the next number.
std::string fmt(const char* pattern, int a);
std::string fmt(const char* pattern, int a, int b);

void addFrontEnd(Catalog& c);
void addPets(Catalog& c);
void addBath(Catalog& c);
void addSalon(Catalog& c);
void addHair(Catalog& c);
void addDressUp(Catalog& c);
void addWearables(Catalog& c);
void addBackgrounds(Catalog& c);

Catalog buildCatalog();

// The game's paw coin, the maker's badge of the splash screen: radius 150 (and its outline)
// around (cx, cy).
void drawPawCoin(cairo_t* cr, double cx, double cy);

// The application icon: the paw coin filling a square of `size` pixels, written as a PNG.
// The sizes are the hicolor theme's.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
bool drawAppIcon(int size, const std::string& path);

}  // namespace art
