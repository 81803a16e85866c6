/*
 * Gathers matching PNG files below a folder, then paints them ten to a row on a checkered sheet,
 * each scaled into its cell with its file name beneath. The file list is complete before drawing
 * starts because its length sets the sheet's height.
 */
#include "assets/generator/Preview.h"

#include <algorithm>
#include <vector>

#include "assets/generator/Paint.h"
#include "assets/generator/Pen.h"

namespace assetgen {

namespace fs = std::filesystem;

int writePreview(const fs::path& packDir, const std::string& folder, const std::string& filter,
                 const fs::path& outFile) {
    // `filter` may list alternatives separated by commas.
    std::vector<std::string> parts;
    // Splits at commas, so "a,b" gives two parts. An empty filter gives one empty part, which is
    // found in every name and so selects all PNG files.
    for (size_t start = 0;;) {
        size_t comma = filter.find(',', start);
        parts.push_back(filter.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<fs::path> files;
    // With the error code, a folder that cannot be opened yields an empty range instead of an
    // exception, and the sheet is one row of blank cells.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(packDir / folder, ec)) {
        std::string name = e.path().filename().string();
        bool match = false;
        for (const auto& p : parts) match = match || name.find(p) != std::string::npos;
        if (e.path().extension() == ".png" && match) files.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps the sheet stable between runs.
    std::sort(files.begin(), files.end());
    const int cell = 160, cols = 10, labelH = 16;
    // Rounds up: 23 files need (23 + 9) / 10 = 3 rows.
    int rows = std::max(1, int((files.size() + cols - 1) / cols));
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + labelH)));
    cairo_t* cr = cairo_create(sheet.get());
    for (int i = 0; i < rows * cols; ++i) {
        double x = (i % cols) * cell, y = (i / cols) * (cell + labelH);
        bool light = ((i % cols) + (i / cols)) % 2 == 0;
        cairo_rectangle(cr, x, y, cell, cell + labelH);
        cairo_set_source_rgb(cr, light ? 0.93 : 0.86, light ? 0.93 : 0.86, light ? 0.95 : 0.9);
        cairo_fill(cr);
    }
    PictureDescription desc;
    for (size_t i = 0; i < files.size(); ++i) {
        double x = (i % cols) * cell, y = (i / cols) * (cell + labelH);
        cairo_surface_t* pic = cairo_image_surface_create_from_png(files[i].string().c_str());
        int w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        // An unreadable PNG yields an error surface of size zero; its cell then shows only the
        // label.
        if (w > 0 && h > 0) {
            // Shrinks to leave a margin but never enlarges: a 304 by 100 picture gets 152 / 304 =
            // 0.5.
            double s = std::min(1.0, (cell - 8.0) / std::max(w, h));
            cairo_save(cr);
            cairo_translate(cr, x + (cell - w * s) / 2, y + (cell - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(pic);
        Pen pen(cr, Box{x, y, double(cell), double(cell)}, desc, Rgba{}, Rgba{});
        pen.text(files[i].filename().string(), Box{x + 2, y + cell, cell - 4.0, double(labelH)},
                 Rgba{0.2, 0.2, 0.25, 1}, 11);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet.get(), outFile.string().c_str());
    return int(files.size());
}

}  // namespace assetgen
