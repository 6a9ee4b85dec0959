#include "catalog.h"

namespace art {

namespace {

// Replaces the first "%d" of the pattern with the number.
std::string insertNumber(std::string pattern, int n) {
    size_t at = pattern.find("%d");
    if (at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
    return pattern;
}

}  // namespace

std::string fmt(const char* pattern, int a) { return insertNumber(pattern, a); }

std::string fmt(const char* pattern, int a, int b) { return insertNumber(insertNumber(pattern, a), b); }

Catalog buildCatalog() {
    Catalog c;
    addFrontEnd(c);
    addPets(c);
    addBath(c);
    addSalon(c);
    addHair(c);
    addDressUp(c);
    addWearables(c);
    addBackgrounds(c);
    return c;
}

}  // namespace art
