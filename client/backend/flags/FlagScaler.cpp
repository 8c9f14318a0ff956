// Build tool: scales the country flags of the public-domain flag set to the size a list row
// shows and writes them under their upper-case country codes.
//
//   qb_flagscale SOURCE_DIR OUT_DIR WIDTH HEIGHT CODES_FILE
//
// SOURCE_DIR holds "<code>.png" in lower case; CODES_FILE lists the codes to make (blank or
// line separated, "#" starts a comment). A missing or unreadable source fails the build.

#include <cairo.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadCodes(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> codes;
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        for (std::string code; words >> code;) codes.push_back(code);
    }
    return codes;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Scale(const std::string& from, const std::string& to, int width, int height) {
    cairo_surface_t* source = cairo_image_surface_create_from_png(from.c_str());
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "qb_flagscale: cannot read %s: %s\n", from.c_str(),
                     cairo_status_to_string(cairo_surface_status(source)));
        cairo_surface_destroy(source);
        return false;
    }
    const int sw = cairo_image_surface_get_width(source);
    const int sh = cairo_image_surface_get_height(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(width) / sw, double(height) / sh);
    cairo_set_source_surface(cr, source, 0, 0);
    // GOOD averages the source pixels a downscale covers, so thin stripes stay visible.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(target, to.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!written) std::fprintf(stderr, "qb_flagscale: cannot write %s\n", to.c_str());
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: qb_flagscale SOURCE_DIR OUT_DIR WIDTH HEIGHT CODES_FILE\n");
        return 2;
    }
    const std::filesystem::path source = argv[1], out = argv[2];
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const auto codes = ReadCodes(argv[5]);
    if (width <= 0 || height <= 0 || codes.empty()) {
        std::fprintf(stderr, "qb_flagscale: bad size or no codes\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    for (const auto& code : codes) {
        if (!Scale((source / (Lower(code) + ".png")).string(), (out / (code + ".png")).string(), width, height))
            return 1;
    }
    return 0;
}
