/*
 * Draws the entries that are not sounds as a grid of cells on one PNG. contactSheet filters the
 * entries first, because their count fixes the number of rows and so the height of the sheet. Each
 * cell then gets a checkerboard, the picture loaded from the folder, and a caption made from the
 * name and size recorded in the entry. A picture that fails to load leaves a red frame and does
 * not change the result, which is false only when there is nothing to draw or the PNG cannot be
 * written.
 */
#include "review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace review {

namespace {

// The loops run past the right and bottom edges, and the clip cuts the excess: a width of 94 takes
// 12 squares, 96 units, and loses 2. The save and restore keep that clip from limiting later
// drawing.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    const double s = 8;
    for (int j = 0; j * s < h; ++j)
        for (int i = 0; i * s < w; ++i) {
            double v = ((i + j) % 2) ? 0.86 : 0.95;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * s, y + j * s, s, s);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

bool contactSheet(const std::string& folder, const std::vector<Entry>& entries, const std::string& out, int cell,
                  int columns) {
    // Points into entries, which outlives the call, so no entry is copied.
    std::vector<const Entry*> pictures;
    for (auto& e : entries)
        if (!e.sound) pictures.push_back(&e);
    if (pictures.empty()) return false;
    const int label = 26;
    // Rounds up so that a part-filled last row gets its space: 10 pictures in 4 columns give 13 /
    // 4 = 3 rows. columns must be above zero.
    const int rows = int((pictures.size() + columns - 1) / columns);
    const int W = columns * cell, H = rows * (cell + label) + 40;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.25);
    char title[128];
    std::snprintf(title, sizeof title, "%zu pictures", pictures.size());
    cairo_move_to(cr, 10, 28);
    cairo_show_text(cr, title);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Entry& e = *pictures[i];
        // The 40 units above the first row hold the title and are counted in H.
        double x = double(i % columns) * cell, y = 40 + double(i / columns) * (cell + label);
        checker(cr, x + 3, y + 3, cell - 6, cell - 6);
        cairo_surface_t* pic = loadPicture(folder, e.name);
        if (pic) {
            int w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
            // Capped at 1, so small pictures keep their true size. With a cell of 200, a 384x192
            // picture gets 192 / 384 = 0.5 and is drawn 192x96.
            double s = std::min(1.0, std::min((cell - 8.0) / w, (cell - 8.0) / h));
            cairo_save(cr);
            cairo_translate(cr, x + (cell - w * s) / 2, y + (cell - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pic);
        } else {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_rectangle(cr, x + 3, y + 3, cell - 6, cell - 6);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        // label: name and size, shrunk to fit the cell
        char size[32];
        std::snprintf(size, sizeof size, " %dx%d", e.width, e.height);
        std::string text = e.name + size;
        double fs = 11;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, fs);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        if (ext.width > cell - 4) {
            // Text width grows about in step with font size, so one division is enough. At the
            // floor of 6 a very long name can still run into the next cell.
            fs = std::max(6.0, fs * (cell - 4) / ext.width);
            cairo_set_font_size(cr, fs);
        }
        cairo_set_source_rgb(cr, 0.15, 0.1, 0.2);
        cairo_move_to(cr, x + 2, y + cell + 14);
        cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace review
