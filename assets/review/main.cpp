// Builds the review pictures of the generated art.
//
//   qt_art_review <asset folder> <manifest> <review folder>
//     writes contact_sheet.png (all pictures, labelled) and contact_page_<n>.png (the same in
//     larger pages). The layout previews of the screens are shots of the real screens
//     (layouts.txt, played by the headless runner).
//   qt_art_review --sheet <asset folder> <manifest> <out.png> <filter>
//     a sheet of the pictures whose names contain <filter>.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "review.h"

namespace review {

std::vector<Entry> readManifest(const std::string& path) {
    std::vector<Entry> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        std::string w, h;
        std::getline(fields, e.name, '\t');
        std::getline(fields, w, '\t');
        std::getline(fields, h, '\t');
        if (w == "sound") {
            e.sound = true;
        } else {
            e.width = std::stoi(w);
            e.height = std::stoi(h);
        }
        out.push_back(e);
    }
    return out;
}

cairo_surface_t* loadPicture(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

}  // namespace review

int main(int argc, char** argv) {
    using namespace review;
    if (argc == 6 && std::strcmp(argv[1], "--sheet") == 0) {
        std::vector<Entry> all = readManifest(argv[3]), picked;
        for (auto& e : all)
            if (!e.sound && e.name.find(argv[5]) != std::string::npos) picked.push_back(e);
        return contactSheet(argv[2], picked, argv[4], 220, 6) ? 0 : 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <asset folder> <manifest> <review folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1], outFolder = argv[3];
    std::vector<Entry> entries = readManifest(argv[2]);
    if (entries.empty()) {
        std::fprintf(stderr, "empty manifest %s\n", argv[2]);
        return 1;
    }
    bool ok = contactSheet(folder, entries, outFolder + "/contact_sheet.png", 128, 24);
    // Larger pages of 48 pictures each, easier to look at one by one.
    std::vector<Entry> pictures;
    for (auto& e : entries)
        if (!e.sound) pictures.push_back(e);
    const size_t perPage = 48;
    for (size_t p = 0; p * perPage < pictures.size(); ++p) {
        std::vector<Entry> page(pictures.begin() + p * perPage,
                                pictures.begin() + std::min(pictures.size(), (p + 1) * perPage));
        ok = contactSheet(folder, page, outFolder + "/contact_page_" + std::to_string(p + 1) + ".png", 200, 8) && ok;
    }
    return ok ? 0 : 1;
}
