// What the plot tests check with tools of their own: Ghostscript renders a plot file without
// error, and renders it to PNG, read back with libpng, so that a test can look at the pixels
// where it works out by hand that a track point or a frame corner lies.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tests/test_programs.h"

namespace tamvok::orvelle::testing {

namespace fs = std::filesystem;

inline bool have_ghostscript() {
    return tamvok::testing::have_tool("gs --version");
}

// Ghostscript's verdict on a PostScript file: nothing when it rendered every page without
// error, else its output.
inline std::optional<std::string> ghostscript_errors(const fs::path& ps) {
    const fs::path log = ps.string() + ".gs.log";
    const std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + ps.string() +
                                "' > '" + log.string() + "' 2>&1";
    const bool ran = tamvok::testing::run_command(command).has_value();
    const std::string output = tamvok::testing::file_bytes(log);
    std::error_code ec;
    fs::remove(log, ec);
    if (ran && output.find("Error") == std::string::npos) return std::nullopt;
    return output.empty() ? std::string("gs failed") : output;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // row after row from the top, three bytes a pixel

    struct Rgb {
        int r = 255, g = 255, b = 255;
    };
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // True when a pixel within radius of (x, y) satisfies the test.
    template <typename Test>
    bool near(double x, double y, int radius, Test test) const {
        const int cx = static_cast<int>(std::lround(x));
        const int cy = static_cast<int>(std::lround(y));
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (test(at(cx + dx, cy + dy))) return true;
            }
        }
        return false;
    }
};

inline std::optional<Image> read_png(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// Renders the first page of a plot to PNG at the resolution on a fixed page ("letter" or
// "a4") and reads it back.
inline std::optional<Image> render_png(const fs::path& ps, int dpi, const std::string& paper) {
    const fs::path png = ps.string() + ".png";
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                                std::to_string(dpi) + " -sPAPERSIZE=" + paper +
                                " -dFIXEDMEDIA -dFirstPage=1 -dLastPage=1 -sOutputFile='" +
                                png.string() + "' '" + ps.string() + "' >/dev/null 2>&1";
    if (!tamvok::testing::run_command(command)) return std::nullopt;
    std::optional<Image> image = read_png(png);
    std::error_code ec;
    fs::remove(png, ec);
    return image;
}

}  // namespace tamvok::orvelle::testing
