/*
 * Gives one way of reading two inventory layouts, one for trackline and Aro88 databases and one
 * for hydrographic and Wyk databases. The constructor makes one of the two readers according to
 * the kind, and the methods test trk_ to decide which reader to ask. A new kind must therefore
 * create a reader here, or hyd_ would be used while null. Locations are record numbers, and an
 * entry's navigation follows its fixed records.
 */
#include "orvelle/plot_inventory.h"

#include <algorithm>
#include <cctype>

#include "formats/format_error.h"

namespace tamvok::orvelle {

namespace trk = formats::trk;
namespace hyd = formats::hyd;

std::optional<PlotKind> plot_kind_of(std::string_view database_id) {
    std::string letters;
    // An id of fewer than three characters gives a shorter word, which matches no kind. The cast
    // to unsigned char is needed because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < 3 && i < database_id.size(); ++i) {
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(database_id[i])));
    }
    if (letters == "trk") return PlotKind::kTrackline;
    if (letters == "aro") return PlotKind::kAro88;
    if (letters == "hyd") return PlotKind::kHydrographic;
    if (letters == "wyk") return PlotKind::kWyk;
    return std::nullopt;
}

bool is_trackline_kind(PlotKind kind) {
    return kind == PlotKind::kTrackline || kind == PlotKind::kAro88;
}

PlotInventory::PlotInventory(const std::filesystem::path& path, PlotKind kind) : kind_(kind) {
    switch (kind) {
        case PlotKind::kTrackline:
            trk_ = std::make_unique<trk::InventoryReader>(path, trk::Kind::Trackline);
            break;
        case PlotKind::kAro88:
            trk_ = std::make_unique<trk::InventoryReader>(path, trk::Kind::Aro88);
            break;
        case PlotKind::kHydrographic:
            hyd_ = std::make_unique<hyd::InventoryReader>(path, hyd::Kind::Hydrographic);
            break;
        case PlotKind::kWyk:
            hyd_ = std::make_unique<hyd::InventoryReader>(path, hyd::Kind::Wyk);
            break;
    }
}

PlotInventory::~PlotInventory() = default;

const std::filesystem::path& PlotInventory::path() const {
    return trk_ ? trk_->path() : hyd_->path();
}

int32_t PlotInventory::version() const {
    return trk_ ? trk_->header().Version : hyd_->header().Version;
}

int32_t PlotInventory::loceof() const {
    return trk_ ? trk_->header().loceof : hyd_->header().loceof;
}

int32_t PlotInventory::sort_start() const {
    if (trk_) return trk_->header().loc1stInst;
    return kind_ == PlotKind::kWyk ? hyd_->header().loc1stVask : hyd_->header().loc1stship;
}

std::string PlotInventory::header_words_text() const {
    if (trk_) {
        const trk::INV_HEADER_RECORD& h = trk_->header();
        return std::to_string(h.loceof) + " " + std::to_string(h.loc1stVask) + " " +
               std::to_string(h.loc1stInst) + " " + std::to_string(h.Version) + " " +
               std::to_string(h.DateSorted);
    }
    const hyd::INV_HEADER_RECORD& h = hyd_->header();
    return std::to_string(h.loceof) + " " + std::to_string(h.loc1stVask) + " " +
           std::to_string(h.DateSorted) + " " + std::to_string(h.Version) + " " +
           std::to_string(h.loc1stship);
}

void PlotInventory::load_into_memory() {
    if (trk_) {
        trk_->load_into_memory();
    } else {
        hyd_->load_into_memory();
    }
}

EntryIds PlotInventory::ids(int32_t loc) {
    if (trk_) {
        const trk::EntryIds ids = trk_->read_ids(loc);
        return {ids.vask, ids.survey_id};
    }
    return {hyd_->read_number(loc), hyd_->read_survey_id(loc)};
}

formats::HEADER_RECORD_SET PlotInventory::header(int32_t loc) {
    return trk_ ? trk_->read_header(loc) : hyd_->read_header(loc);
}

std::string PlotInventory::parameter_codes(int32_t loc) {
    if (trk_) return std::string(12, ' ');
    return hyd_->read_parameter_codes(loc);
}

EntryBox PlotInventory::box(int32_t loc) {
    EntryBox b;
    if (trk_) {
        const trk::EntryLimits l = trk_->read_limits(loc);
        b.north = l.north_deg;
        b.south = l.south_deg;
        b.west = l.west_deg;
        b.east = l.east_deg;
        b.first_year = l.first_year;
        b.last_year = l.last_year;
        return b;
    }
    // This layout holds hundredths of a degree, so 4525 becomes 45.25. The years keep their 0
    // here.
    const hyd::LimitsCdeg l = hyd_->read_extent(loc).extent;
    b.north = l.north_cdeg / 100.0;
    b.south = l.south_cdeg / 100.0;
    b.west = l.west_cdeg / 100.0;
    b.east = l.east_cdeg / 100.0;
    return b;
}

std::vector<NavPoint> PlotInventory::navigation(int32_t loc, int index) {
    const int fixed = trk_ ? trk::kFixedRecords : hyd::kFixedRecords;
    const int64_t file_records = trk_ ? trk_->record_count() : hyd_->record_count();
    // The walk ends at the inventory's last entry and never leaves the file.
    const int64_t last_record = std::min<int64_t>(loceof() - 1, file_records);
    std::vector<NavPoint> points;
    // The record number is kept in 64 bits so that adding the fixed records to a large loc cannot
    // overflow. The index i passed to the reader counts from 0 at the first navigation record.
    for (int64_t record = static_cast<int64_t>(loc) + fixed; record <= last_record; ++record) {
        const int32_t i = static_cast<int32_t>(record - loc - fixed);
        if (trk_) {
            const trk::INV_NAV_RECORD r = trk_->read_nav_record(loc, i);
            if (r.flags == trk::kNavEndFlags) return points;
            // An index outside 1 to 6 is brought to the nearer end and then made zero-based: 3
            // reads r.flags[2], and 9 reads r.flags[5].
            const size_t slot = static_cast<size_t>(std::clamp(index, 1, 6) - 1);
            const char digit = slot < r.flags.size() ? r.flags[slot] : ' ';
            const int code = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : -1;
            // A 9 in the chosen position ends the navigation for this parameter, even when the
            // record as a whole is not the end record.
            if (code == 9) return points;
            // Positions are stored in ten-thousandths of a degree: 451234 becomes 45.1234.
            points.push_back({code, r.lat_e4deg / 1e4, r.lon_e4deg / 1e4});
        } else {
            const hyd::INV_NAV_RECORD r = hyd_->read_nav_record(loc, i);
            if (r.code == hyd::kNavEndCode) return points;
            points.push_back({r.code, r.lat_e4deg / 1e4, r.lon_e4deg / 1e4});
        }
    }
    // Reached only when the loop ran out of records. The points gathered so far are dropped, since
    // without an end record they may belong to another entry.
    throw formats::FormatError(path().string() + ": entry at location " + std::to_string(loc) +
                               ": navigation has no end record before the inventory ends");
}

}  // namespace tamvok::orvelle
