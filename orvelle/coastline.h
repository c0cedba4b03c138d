// The coastline of a frame, drawn in grey under the tracks: one of three binary coastline
// files chosen by the size of the plotted area (the detailed United States file inside the
// outline of the conterminous states), or the file and resolution the maintainer chose.
// Only the points whose thinning code is a multiple of the resolution are drawn, and every
// line is clipped at the frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "formats/coast_b00.h"
#include "orvelle/projection.h"
#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

// The coastline files, from coarse to detailed, and the word for no coastline.
inline constexpr std::string_view kCoastNone = "NONE";
inline constexpr std::string_view kCoastWorld = "plimex.b00";
inline constexpr std::string_view kCoastShoreline = "kfs1mres.b00";
inline constexpr std::string_view kCoastUnitedStates = "zuvconus.b00";

struct CoastChoice {
    std::string name;        // a file name or "NONE"
    int16_t resolution = 1;  // 1 full .. 7 crude
    int span = 1;            // the span the choice was made with, degrees
    bool operator==(const CoastChoice&) const = default;
};

// True when one of the corners of the limits lies inside the outline of the conterminous
// United States and the box lies within its latitudes and off the Mexican border west of
// 117 W.
bool in_conus_outline(const FrameLimits& limits);

// The automatic choice for the limits; present tells whether the coastline folder holds a
// file. A missing file leads to the next coarser choice and finally to "NONE".
CoastChoice choose_coastline(const FrameLimits& limits,
                             const std::function<bool(std::string_view)>& present);

// The coastline files of one run, each opened (and its directory read) once.
class CoastlineFiles {
  public:
    explicit CoastlineFiles(std::string folder) : folder_(std::move(folder)) {}

    // The file of a name in the coastline folder (found without regard to case), or the
    // path as named when there is none.
    std::filesystem::path path_of(std::string_view name) const;
    // True when the coastline folder holds the file.
    bool present(std::string_view name) const;
    // The open file; nullptr when it cannot be opened. Throws formats::FormatError when its
    // directory is damaged.
    formats::CoastB00Reader* open(std::string_view name);

  private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<formats::CoastB00Reader>, std::less<>> open_;
};

// The lines that start the coastline of a frame: "%.....start coastlines:" with the name,
// the grey pen and the solid line of the coast's width.
void write_coast_start(PsWriter& ps, std::string_view name, double line_width);

// Draws the file's lines at the resolution inside the frame.
void PLOT_COAST(PsWriter& ps, formats::CoastB00Reader& file, std::string_view name,
                int16_t resolution, const FrameProjection& projection);

}  // namespace tamvok::orvelle
