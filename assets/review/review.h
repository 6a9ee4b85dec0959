// Review pictures of the generated art: labelled contact sheets of every picture.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace review {

struct Entry {
    std::string name;
    int width = 0, height = 0;
    bool sound = false;
};

// Reads "name<TAB>width<TAB>height" / "name<TAB>sound" lines.
std::vector<Entry> readManifest(const std::string& path);

// A picture from the asset folder, or null when it cannot be read.
cairo_surface_t* loadPicture(const std::string& folder, const std::string& name);

// All pictures as labelled thumbnails of `cell` pixels, `columns` to a row.
bool contactSheet(const std::string& folder, const std::vector<Entry>& entries, const std::string& out, int cell,
                  int columns);

}  // namespace review
