// Draws every picture of the game into a folder, using all cores, and checks the result
// against the committed manifest so that the table and the manifest never drift apart.
//
//   qt_art_gen <output folder> [manifest]   draw everything (and compare with the manifest)
//   qt_art_gen --list                       print the table as manifest lines
//   qt_art_gen --only <substring> <folder>  draw only the pictures whose name contains it
//   qt_art_gen --icons <folder> <name>      draw the application icon as <folder>/hicolor/
//                                           NxN/apps/<name>.png in every hicolor size
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog.h"

namespace {

bool render(const art::Asset& a, const std::string& folder) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    a.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::string path = folder + "/" + a.name;
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

// Pictures of the manifest ("name<TAB>w<TAB>h"); sound lines are skipped.
bool readManifest(const std::string& path, std::map<std::string, std::pair<int, int>>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, w, h;
        std::getline(fields, name, '\t');
        std::getline(fields, w, '\t');
        std::getline(fields, h, '\t');
        if (w == "sound") continue;
        out[name] = {std::stoi(w), std::stoi(h)};
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
        for (int size : art::kAppIconSizes) {
            const std::string dir =
                std::string(argv[2]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            const std::string path = dir + "/" + argv[3] + ".png";
            if (!art::drawAppIcon(size, path)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    art::Catalog catalog = art::buildCatalog();
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (auto& a : catalog) std::printf("%s\t%d\t%d\n", a.name.c_str(), a.width, a.height);
        return 0;
    }
    std::string only;
    int arg = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--only") == 0) {
        only = argv[2];
        arg = 3;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: %s [--only text] <folder> [manifest]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[arg];
    if (arg + 1 < argc) {
        std::map<std::string, std::pair<int, int>> manifest;
        if (!readManifest(argv[arg + 1], manifest)) {
            std::fprintf(stderr, "cannot read manifest %s\n", argv[arg + 1]);
            return 1;
        }
        bool same = manifest.size() == catalog.size();
        for (auto& a : catalog) {
            auto it = manifest.find(a.name);
            if (it == manifest.end() || it->second != std::make_pair(a.width, a.height)) {
                std::fprintf(stderr, "manifest and drawing table differ at %s (%dx%d)\n", a.name.c_str(), a.width,
                             a.height);
                same = false;
            }
        }
        if (!same) {
            std::fprintf(
                stderr,
                "the manifest does not match the drawing table (%zu pictures in the table, %zu in the manifest)\n",
                catalog.size(), manifest.size());
            return 1;
        }
    }
    std::vector<const art::Asset*> jobs;
    for (auto& a : catalog)
        if (only.empty() || a.name.find(only) != std::string::npos) jobs.push_back(&a);
    std::atomic<size_t> nextJob{0};
    std::atomic<bool> failed{false};
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i = nextJob++; i < jobs.size(); i = nextJob++)
                if (!render(*jobs[i], folder)) failed = true;
        });
    }
    for (auto& t : pool) t.join();
    return failed ? 1 : 0;
}
