/*
 * Decides whether a survey belongs in a trackline search and, if so, writes its results.
 * read_recs_values loads the inventory entry, and RECS then takes the miles per slot either from
 * the stored mileages or from area_miles, which walks the navigation points against the polygons.
 * A rejected survey returns before anything is written or added to the totals. The caller supplies
 * institution, header text and codes, which the inventory read leaves alone. RECS changes the
 * survey and the running totals or search box it is given, so the same objects carry state from
 * one survey to the next.
 */
#include "search_workers/trackline_recs.h"

#include <cmath>
#include <optional>

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok {

namespace trk = formats::trk;
namespace mgd77 = formats::header_fields::mgd77;
using formats::format_a;
using formats::format_f;
using formats::format_i;

namespace {

constexpr float kTenths = 10.0f;

// A navigation point's position for POLY_PT, degrees.
float degrees(int32_t e4deg) {
    // Divides in double and narrows once: 451234 becomes 45.1234.
    return static_cast<float>(e4deg / 10000.0);
}

bool inside_any(const SearchArea& area, const std::vector<PolygonEntry>& polygons, float lat,
                float lon) {
    for (const PolygonEntry& p : polygons) {
        if (POLY_PT(p.n, polygon_vertices(area.polygons, p), lat, lon)) return true;
    }
    return false;
}

char flag_at(const std::string& flags, size_t k) {
    // A short flag string reads as blanks, which match none of the digits tested below.
    return k < flags.size() ? flags[k] : ' ';
}

// A point's first two flag digits recoded: those found in `from` become `to`, others "0".
std::pair<char, char> recoded(const std::string& flags, std::string_view from, char to) {
    // With `from` "12" and `to` '1', flags "20" become '1' and '0'. A missing flag is a blank and
    // so becomes '0'.
    auto one = [&](char c) { return from.find(c) != std::string_view::npos ? to : '0'; };
    return {one(flag_at(flags, 0)), one(flag_at(flags, 1))};
}

// A point that starts the track's entry into the area or its leaving is written only when
// its first flag is neither 1 nor 4.
bool marks_passage(const std::string& flags) {
    const char c = flag_at(flags, 0);
    return c != '1' && c != '4';
}

// A navigation point as the auxiliary file may need it later.
struct AuxPoint {
    // Worked out when the point is walked, because the calendar only moves forward and could not
    // date an earlier point afterwards. It stays 0 when no auxiliary lines are wanted.
    int32_t date = 0;
    trk::INV_NAV_RECORD point;
    std::string line(char flag1, char flag2) const {
        return aux_point_line(date, point.clock(), point.lat_e4deg, point.lon_e4deg, flag1, flag2);
    }
};

}  // namespace

RecsSurvey read_recs_values(trk::InventoryReader& inventory, int32_t loc) {
    RecsSurvey s;
    read_recs_values(inventory, loc, s);
    return s;
}

// Slot 0, the whole survey, comes from the ids record; the other slots come from the counts
// record, whose arrays start at slot 1, hence the k - 1 below.
void read_recs_values(trk::InventoryReader& inventory, int32_t loc, RecsSurvey& s) {
    s.loc = loc;
    const trk::EntryIds ids = inventory.read_ids(loc);
    s.vask = ids.vask;
    s.survey_id = ids.survey_id;
    s.record_counts[0] = ids.record_count1;
    s.mileages[0] = ids.mileage1;
    s.voldir = inventory.read_voldir(loc);
    s.limits = inventory.read_limits(loc);
    const trk::EntryCounts counts = inventory.read_counts(loc);
    for (size_t k = 1; k < kSlots; ++k) {
        s.record_counts[k] = counts.record_counts[k - 1];
        s.mileages[k] = counts.mileages[k - 1];
    }
    s.record_mask = counts.record_mask;
    // Drops a header parsed for the previous survey when s is reused; otherwise aux_head_lines
    // would keep the old one instead of parsing the new text.
    s.header.reset();
}

// Returns a reader that hands out the next point on each call and false at the end record, which
// has by then been stored in point. It keeps a reference to the inventory, which must outlive it.
NavPoints inventory_nav(trk::InventoryReader& inventory, int32_t loc) {
    return [&inventory, loc, i = int32_t{0}](trk::INV_NAV_RECORD& point) mutable {
        // Summed in 64 bits so that a large location cannot overflow before the bound check, which
        // comes ahead of the read.
        const int64_t record = int64_t{loc} + trk::kFixedRecords + i;
        if (record >= inventory.header().loceof) {
            throw formats::FormatError(inventory.path().string() + ": entry at location " +
                                       std::to_string(loc) +
                                       ": navigation has no end record before loceof " +
                                       std::to_string(inventory.header().loceof));
        }
        point = inventory.read_nav_record(loc, i++);
        return point.flags != trk::kNavEndFlags;
    };
}

// Points carry month, day and time but no year, so a month lower than the one before is taken as a
// new year. With year_ at 1975 and last_ at 1976, 12312359 gives 19751231 and the next point
// 1010005 gives 19760101. Points must come in track order; a month outside 1 to 12 leaves the year
// and the remembered month alone.
int32_t NavCalendar::date(const trk::INV_NAV_RECORD& point) {
    const int32_t month = point.time_mmddhhmm / 1000000;
    if (month >= 1 && month <= 12) {
        if (previous_month_ > 0 && month < previous_month_ && year_ < last_) ++year_;
        previous_month_ = month;
    }
    return year_ * 10000 + point.time_mmddhhmm / 10000;
}

std::string aux_point_line(int32_t date, int32_t clock, int32_t lat_e4deg, int32_t lon_e4deg,
                           char flag1, char flag2) {
    return format_i(date, 8) + " " + format_i(clock, 4, 4) + " " +
           format_f(lat_e4deg / 10000.0, 8, 4) + " " + format_f(lon_e4deg / 10000.0, 9, 4) + " " +
           std::string(1, flag1) + " " + std::string(1, flag2);
}

// Adds up the miles in a single pass. A segment counts whole when its own point is inside and not
// at all otherwise; it is not cut at the polygon edge. The record range reaches one point beyond
// the area at both ends where there is one: with data records 10 outside, 20 and 30 inside, 40 and
// 50 outside, it runs from 10 to 40.
AreaMiles area_miles(const SearchArea& area, const NavPoints& nav, bool aux, int16_t first_year,
                     int16_t last_year) {
    AreaMiles m;
    const std::vector<PolygonEntry> polygons = walk_polygons(area.polygons);
    const bool everywhere = !area.has_polygons();
    NavCalendar calendar(first_year, last_year);
    bool seen_inside = false;
    bool previous_inside = false;
    std::optional<AuxPoint> last_outside;
    trk::INV_NAV_RECORD point;
    while (nav(point)) {
        // The calendar sees outside points too, or a year change outside the area would be missed.
        AuxPoint here{aux ? calendar.date(point) : 0, point};
        const bool inside = everywhere || inside_any(area, polygons, degrees(point.lat_e4deg),
                                                     degrees(point.lon_e4deg));
        if (inside) {
            const float segment = static_cast<float>(point.segment_tenths_nm) / kTenths;
            m.miles[0] += segment;
            for (size_t k = 1; k < kSlots; ++k) {
                const char flag = flag_at(point.flags, k);
                // Flag k belongs to slot k, and only 2 and 3 credit this segment to it. Slot 0
                // takes the segment whatever the flags.
                if (flag == '2' || flag == '3') m.miles[k] += segment;
            }
            if (!seen_inside) {
                m.first_record = last_outside ? last_outside->point.data_record : point.data_record;
                seen_inside = true;
            }
            m.last_record = point.data_record;
            if (aux) {
                // When the previous point was not inside, last_outside is that very point, so the
                // entry line comes directly before the first inside point. A track that starts
                // inside has no such point and gets no entry line.
                if (!previous_inside && last_outside && marks_passage(point.flags)) {
                    const auto [f1, f2] = recoded(last_outside->point.flags, "12", '1');
                    m.aux_lines.push_back(last_outside->line(f1, f2));
                }
                m.aux_lines.push_back(here.line(flag_at(point.flags, 0), flag_at(point.flags, 1)));
            }
        } else {
            if (previous_inside) {
                // The first point after leaving still extends the range; later outside points do
                // not, since previous_inside is false by then.
                m.last_record = point.data_record;
                if (aux && marks_passage(point.flags)) {
                    const auto [f1, f2] = recoded(point.flags, "23", '3');
                    m.aux_lines.push_back(here.line(f1, f2));
                }
            }
            last_outside = here;
        }
        previous_inside = inside;
    }
    return m;
}

// Asks whether a selected parameter has at least kLeastMiles in its slot. For kAro88 parameter p
// maps to slot p + 1; otherwise several parameters share a slot, such as 4, 5 and 9 on slot 5. One
// match is enough, and with none of these parameters selected the answer is no.
bool wanted_slot_reached(DatabaseKind kind, const ParameterCodes& selected,
                         const SlotMiles& miles) {
    auto sel = [&](int parameter) { return selected[static_cast<size_t>(parameter - 1)] == 1; };
    auto reached = [&](int slot) { return miles[static_cast<size_t>(slot - 1)] >= kLeastMiles; };
    if (kind == DatabaseKind::kAro88) {
        for (int p = 1; p <= 5; ++p) {
            if (sel(p) && reached(p + 1)) return true;
        }
        return false;
    }
    return ((sel(1) || sel(8)) && reached(2)) || (sel(2) && reached(3)) || (sel(3) && reached(4)) ||
           ((sel(9) || sel(4) || sel(5)) && reached(5)) || ((sel(6) || sel(7)) && reached(6));
}

int32_t estimate_records(int32_t count, int32_t mileage, float miles) {
    if (mileage == 0) return 0;
    const float rate = static_cast<float>(count) / static_cast<float>(mileage);
    // The 0.1 comes before truncation, so a fraction just under a whole number still reaches it.
    // 1000 records over 500 miles give a rate of 2; 12.3 miles make 24.7 and return 24.
    const float value = rate * miles + 0.1f;
    if (std::isnan(value)) return 0;
    // Converting a float outside the int32_t range is undefined in C++, so the ends are clamped
    // first. The literal rounds to 2147483648 as a float, so whatever passes below it fits.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int adjusted_east(int west_deg, int east_deg) {
    // Keeps east at or above west for a box across the 180 degree meridian: west 170 and east -170
    // give 190.
    return east_deg < west_deg ? east_deg + 360 : east_deg;
}

// Builds the twelve lines that open a survey's auxiliary block, in fixed order. It also changes
// the survey: the header is parsed if absent, the institution is overwritten and blank dates are
// filled with the first or last year. RECS later takes the platform from this header.
std::vector<std::string> aux_head_lines(RecsSurvey& s) {
    if (!s.header) s.header = formats::HEADER_RECORD_SET::from_text(s.header_text);
    formats::HEADER_RECORD_SET& h = *s.header;
    formats::set_field(h, mgd77::kInstitution, s.institution);
    if (formats::trim_right(formats::get_field(h, mgd77::kDepartureDate)).empty()) {
        formats::set_field(h, mgd77::kDepartureDate, format_i(s.limits.first_year, 4));
    }
    if (formats::trim_right(formats::get_field(h, mgd77::kArrivalDate)).empty()) {
        formats::set_field(h, mgd77::kArrivalDate, format_i(s.limits.last_year, 4));
    }
    auto field = [&h](formats::HeaderField f) { return formats::get_field(h, f); };
    return {format_a(s.survey_id, 8),      format_a(s.vask, 8),
            field(mgd77::kPlatform),       field(mgd77::kInstitution),
            field(mgd77::kChiefScientist), field(mgd77::kDepartureDate),
            field(mgd77::kDeparturePort),  field(mgd77::kArrivalDate),
            field(mgd77::kArrivalPort),    field(mgd77::kNavigationInstruments),
            field(mgd77::kGeodeticDatum),  field(mgd77::kBathymetryInstruments)};
}

RecsOutcome RECS(const RecsSearch& search, RecsSurvey& s, const NavPoints& nav, SearchArea& area,
                 RecsTotals& totals, const RecsOutputs& out) {
    RecsOutcome r;
    r.pp = PARAM_PP(search.type, search.selected, s.codes, search.kind);
    const bool aro = search.kind == DatabaseKind::kAro88;
    if (aro) {
        // Only slot 0 keeps its counts for kAro88, so the record estimate further down falls back
        // to the whole survey's rate.
        for (size_t k = 1; k < kSlots; ++k) s.record_counts[k] = s.mileages[k] = 0;
        s.record_mask = std::string(20, ' ');
    }

    // The auxiliary block is kept until the survey is accepted: a rejected survey leaves no
    // line in the file.
    std::vector<std::string> aux_lines;
    const bool aux = search.aux && out.aux != nullptr;
    if (aux) aux_lines = aux_head_lines(s);

    const bool polygons = area.has_polygons();
    // Auxiliary lines need the points themselves, so they force the walk even without polygons;
    // the miles are then summed segments and not the stored mileages.
    if (!polygons && !aux) {
        for (size_t k = 0; k < kSlots; ++k) r.miles[k] = static_cast<float>(s.mileages[k]);
    } else {
        AreaMiles m = area_miles(area, nav, aux, s.limits.first_year, s.limits.last_year);
        r.miles = m.miles;
        r.first_record = m.first_record;
        r.last_record = m.last_record;
        aux_lines.insert(aux_lines.end(), m.aux_lines.begin(), m.aux_lines.end());
    }
    // Must run before the polygon tests, which read these miles: code 0 clears a slot, while codes
    // 2 and 4 give it the navigation miles of slot 0.
    for (size_t k = 1; k < kSlots; ++k) {
        if (r.pp[k] == 0) r.miles[k] = 0.0f;
        if (r.pp[k] == 2 || r.pp[k] == 4) r.miles[k] = r.miles[0];
    }
    if (polygons) {
        // Mileage decides acceptance only in a polygon search. Both returns leave result without
        // the 'y' set at the end.
        if (r.miles[0] < kLeastMiles) return r;
        if (!wanted_slot_reached(search.kind, search.selected, r.miles)) return r;
    }

    // Records of the dig slot at the rate of its own counts, or of the whole survey's.
    const size_t slot =
        search.slot >= 1 && search.slot <= kSlots ? static_cast<size_t>(search.slot - 1) : 0;
    size_t m = slot;
    // Only the rate falls back to slot 0; the miles stay those of the requested slot. If that slot
    // has no counts and the survey has 6000 records over 1000 miles, 50 miles give 300 records.
    if (s.record_counts[m] == 0 || s.mileages[m] == 0) m = 0;
    r.records = estimate_records(s.record_counts[m], s.mileages[m], r.miles[slot]);

    // Without a walk, or when it supplied no usable record numbers, the range becomes the whole
    // survey, from 1 to its record count.
    if (r.first_record < 1) r.first_record = 1;
    if (r.last_record == 0) r.last_record = s.record_counts[0];
    const std::string voldir = formats::trim_right(s.voldir).empty()
                                   ? std::string(formats::mgn::kNoVoldir)
                                   : format_a(s.voldir, 4);
    const trk::EntryLimits& lim = s.limits;
    r.east_deg = adjusted_east(lim.west_deg, lim.east_deg);

    // A search by areas records just the location; the survey line and the limits box are left
    // untouched.
    if (search.areas) {
        if (out.area_list != nullptr) out.area_list->add_location(s.loc);
    } else {
        formats::MgnSurveyLine own_line;
        formats::MgnSurveyLine& line = out.line != nullptr ? *out.line : own_line;
        // every trackline field is set below
        line.vask = s.vask;
        line.survey_id = s.survey_id;
        line.location = s.loc;
        line.count = s.record_counts[0];
        line.first_record = r.first_record;
        line.last_record = r.last_record;
        line.voldir = voldir;
        line.record_mask = s.record_mask;
        for (size_t k = 0; k < kSlots; ++k) line.parameters[k] = r.pp[k];
        line.source = s.institution;
        if (s.header) {
            line.platform = formats::get_field(*s.header, mgd77::kPlatform);
        } else {
            // Without a parsed header the platform is copied straight from the text. The string
            // gets its full width first because the copy writes into its buffer.
            line.platform.assign(static_cast<size_t>(mgd77::kPlatform.width), ' ');
            formats::copy_text_field(s.header_text, mgd77::kPlatform, line.platform.data());
        }
        line.north_deg = lim.north_deg;
        line.south_deg = lim.south_deg;
        line.west_deg = lim.west_deg;
        line.east_deg = r.east_deg;
        if (out.results != nullptr) out.results->write_survey(line);
        // A polygon search collects the limits of the surveys found in a box of its own; otherwise
        // the search box is updated. The northwest corner goes in first, then the southeast one
        // with the adjusted east.
        LIMITS_BOX& box = polygons ? totals.found_box : area.search_box;
        UPDATE_LIMITS(lim.north_deg, static_cast<float>(lim.west_deg), box, 1);
        UPDATE_LIMITS(lim.south_deg, static_cast<float>(r.east_deg), box, 2);
    }
    if (!aro) {
        // Positions are only ever switched on, so the union gathers the marks of the accepted
        // surveys. The loop stops at the shorter of the two masks.
        for (size_t k = 0; k < totals.mask_union.size() && k < s.record_mask.size(); ++k) {
            if (s.record_mask[k] == '1') totals.mask_union[k] = '1';
        }
    }
    if (aux) {
        // Reached only after both rejection tests, so the block is written whole, closed by its
        // end line, or not at all.
        for (const std::string& line : aux_lines) *out.aux << line << "\r\n";
        *out.aux << kAuxEndLine << "\r\n";
    }
    r.result = 'y';
    return r;
}

}  // namespace tamvok
