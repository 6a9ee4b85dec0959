// The application icon, drawn from the same paw coin as the splash screen.
#include <algorithm>

#include "art.h"
#include "catalog.h"

namespace art {

bool drawAppIcon(int size, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // The coin's radius is 150 and its outline reaches a little beyond: 158 fills the square.
    const double scale = size / 316.0;
    cairo_translate(cr, size / 2.0, size / 2.0);
    cairo_scale(cr, scale, scale);
    // Outlines shrink with the icon, but never below one pixel.
    setLineScale(std::max(scale, 1.0 / kLine));
    drawPawCoin(cr, 0, 0);
    setLineScale(1.0);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace art
