// Small inventories written for the result plot's tests through the inventory writers, and
// a map view with its picture to draw on.
#pragma once

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "frontend/resultmap/plot_frames.h"
#include "windowed_common/map_view.h"

namespace tamvok::frontend::testing {

namespace fs = std::filesystem;

// A navigation point: trackline flags (or a hydrographic / Wyk code as its digits) and the
// position in degrees.
struct FixturePoint {
    std::string flags;  // trackline: six flags; hydrographic and Wyk: the code
    double lat = 0;
    double lon = 0;
};

struct FixtureSurvey {
    std::string number;
    std::string survey_id;
    std::vector<FixturePoint> nav;
    int north = 0, south = 0, west = 0, east = 0;  // whole degrees or hundredths
};

inline int32_t e4(double deg) {
    return static_cast<int32_t>(std::lround(deg * 1e4));
}

// Writes a trackline inventory; the entries' locations.
inline std::vector<int32_t> write_trackline(const fs::path& path,
                                            const std::vector<FixtureSurvey>& surveys) {
    formats::trk::Inventory inv;
    inv.kind = formats::trk::Kind::Trackline;
    for (const FixtureSurvey& s : surveys) {
        formats::trk::INV_SURVEY_ENTRY e;
        e.ids.vask = s.number;
        e.ids.survey_id = s.survey_id;
        e.parameter_codes = "111000000000";
        e.limits.north_deg = static_cast<int16_t>(s.north);
        e.limits.south_deg = static_cast<int16_t>(s.south);
        e.limits.west_deg = static_cast<int16_t>(s.west);
        e.limits.east_deg = static_cast<int16_t>(s.east);
        for (const FixturePoint& p : s.nav) {
            formats::trk::INV_NAV_RECORD r;
            r.flags = p.flags;
            r.lat_e4deg = e4(p.lat);
            r.lon_e4deg = e4(p.lon);
            e.nav.push_back(r);
        }
        inv.entries.push_back(e);
    }
    formats::trk::link_entries(inv, formats::trk::Order::ByNumber);
    formats::trk::write_inventory(path, inv);
    return formats::trk::lay_out(inv.entries);
}

// Writes a hydrographic or Wyk inventory; the entries' locations.
inline std::vector<int32_t> write_coded(const fs::path& path, formats::hyd::Kind kind,
                                        const std::vector<FixtureSurvey>& surveys) {
    formats::hyd::Inventory inv;
    inv.kind = kind;
    for (const FixtureSurvey& s : surveys) {
        formats::hyd::INV_SURVEY_ENTRY e;
        e.number = s.number;
        e.survey_id = s.survey_id;
        e.parameter_codes = "100000000000";
        e.extent.extent = {static_cast<int16_t>(s.north), static_cast<int16_t>(s.south),
                           static_cast<int16_t>(s.west), static_cast<int16_t>(s.east)};
        for (const FixturePoint& p : s.nav) {
            e.nav.push_back({static_cast<int16_t>(std::stoi(p.flags)), 0, e4(p.lat), e4(p.lon)});
        }
        inv.entries.push_back(e);
    }
    formats::hyd::link_entries(inv, formats::hyd::Order::ByNumber);
    formats::hyd::write_inventory(path, inv);
    return formats::hyd::lay_out(inv.entries);
}

inline PlotRecord record_at(const FixtureSurvey& s, int32_t loc, std::string params,
                            std::string source = "SOURCE", std::string platform = "PLATFORM") {
    return PlotRecord{s.number, s.survey_id, loc, std::move(params), std::move(source),
                      std::move(platform)};
}

// A view and its picture (white), placed in a map area of the given size.
struct Canvas {
    windowed::QvMapView map;
    QImage image;
    Canvas(const windowed::TMapLimits& view, int width = 600, int height = 400) {
        map.ViewLimits = view;
        map.SetupPlacement(width, height);
        image = QImage(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    int x(double lon) const { return map.LonToX(std::llround(lon * 1e6)); }
    int y(double lat) const { return map.LatToY(std::llround(lat * 1e6)); }
    QColor at(double lat, double lon) const { return image.pixelColor(x(lon), y(lat)); }
    // Whether a pixel within radius of the position has the colour.
    bool near(double lat, double lon, const QColor& colour, int radius = 1) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = x(lon) + dx, py = y(lat) + dy;
                if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
                if (image.pixelColor(px, py) == colour) return true;
            }
        }
        return false;
    }
    int count(const QColor& colour) const {
        int n = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) n += image.pixelColor(px, py) == colour;
        }
        return n;
    }
};

}  // namespace tamvok::frontend::testing
