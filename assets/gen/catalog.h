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

}  // namespace art
