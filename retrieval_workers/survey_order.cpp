#include "retrieval_workers/survey_order.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::retrieval {

namespace {

using formats::MgnField;
using formats::MgnKind;
namespace mgn = formats::mgn;

constexpr std::string_view kReadError = "ERROR in .mgn file read";
constexpr std::string_view kReadErrorTitle = "RE-RUN SEARCH!";
// A longitude east of Greenwich within one turn; larger east limits carry +36000.
constexpr int32_t kHalfTurnCdeg = 18000;
constexpr int32_t kTurnCdeg = 36000;

[[noreturn]] void read_failure(TamvokInterface& ti) {
    ti.fatal(kReadError, kReadErrorTitle);
}

bool is_trackline(const DownloadState& state) {
    return state.args.DataBase.rfind("trk", 0) == 0;
}

std::string text_of(std::string_view line, MgnField f) {
    return formats::read_text(line, f.column, f.width);
}

// An integer field; nothing when it does not read.
std::optional<int32_t> int_of(std::string_view line, MgnField f) {
    std::optional<int64_t> v = formats::read_int(line, f.column, f.width);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*v);
}

// The line of a record, valid while the file is open and the line is not rewritten.
std::string_view read_record(TamvokInterface& ti, formats::MgnDirectFile& results,
                             int32_t record) {
    try {
        return results.view(record);
    } catch (const formats::FormatError&) {
        read_failure(ti);
    } catch (const std::out_of_range&) {
        read_failure(ti);
    }
}

// Walks the polygons of the search results from record 2, calling vertex for every vertex
// line and done with the signed count at the end of each polygon. Returns the record after
// the last polygon line. A polygon that reaches the end line does not read.
template <typename Vertex, typename Done>
int32_t walk_polygon_lines(TamvokInterface& ti, formats::MgnDirectFile& results, Vertex vertex,
                           Done done) {
    std::string_view header = read_record(ti, results, 1);
    std::optional<int32_t> polygons = int_of(header, mgn::kPolygonCount);
    if (!polygons || *polygons < 0) read_failure(ti);
    int32_t record = 2;
    for (int32_t p = 0; p < *polygons; ++p) {
        while (true) {
            if (record >= results.end_record()) read_failure(ti);
            std::string_view line = read_record(ti, results, record++);
            formats::MgnPolygonLine vertex_line;
            try {
                vertex_line = formats::parse_mgn_polygon_line(line, "");
            } catch (const formats::FormatError&) {
                read_failure(ti);
            }
            if (vertex_line.count == 0) read_failure(ti);
            vertex(vertex_line);
            if (vertex_line.index == std::abs(vertex_line.count)) {
                done(vertex_line.count);
                break;
            }
        }
    }
    return record;
}

SurveyListEntry read_survey_entry(TamvokInterface& ti, std::string_view line, bool trackline,
                                  bool whole_surveys) {
    SurveyListEntry e;
    e.id = text_of(line, mgn::kVask);
    e.survey_id = text_of(line, mgn::kSurveyId);
    auto number = [&](MgnField f) {
        std::optional<int32_t> v = int_of(line, f);
        if (!v) read_failure(ti);
        return *v;
    };
    if (trackline) {
        number(mgn::kCount);  // read, not kept
        e.first_record = number(mgn::kFirstRecord);
        e.last_record = number(mgn::kLastRecord);
        e.listed_last_record = e.last_record;
        e.voldir = text_of(line, mgn::kTrkVoldir);
        e.record_mask = text_of(line, mgn::kRecordMask);
        e.source = text_of(line, mgn::kSource);
        e.platform = text_of(line, mgn::kTrkPlatform);
        if (whole_surveys) {
            e.first_record = kWholeSurveyFirstRecord;
            e.last_record = kWholeSurveyLastRecord;
        }
        return e;
    }
    e.point_count = number(mgn::kCount);
    e.voldir = text_of(line, mgn::kHydVoldir);
    SurveyCentre centre = survey_centre(number(mgn::kHydNorth), number(mgn::kHydSouth),
                                        number(mgn::kHydWest), number(mgn::kHydEast));
    e.centre_lat_cdeg = centre.lat_cdeg;
    e.centre_lon_cdeg = centre.lon_cdeg;
    e.datum_shift_1 = number(mgn::kDatumShift1);
    e.datum_shift_2 = number(mgn::kDatumShift2);
    e.datum = text_of(line, mgn::kDatum);
    e.flag = text_of(line, mgn::kDataKind);
    e.platform = text_of(line, mgn::kHydPlatform);
    e.code = text_of(line, mgn::kVerticalDatum);
    e.scale = number(mgn::kScale);
    return e;
}

// Whether a line's VOLDIR is "9999": a survey that lies on no disc volume.
bool on_no_volume(std::string_view line, bool trackline) {
    return text_of(line, trackline ? mgn::kTrkVoldir : mgn::kHydVoldir) == mgn::kNoVoldir;
}

}  // namespace

SurveyCentre survey_centre(int32_t north, int32_t south, int32_t west, int32_t east) {
    SurveyCentre c;
    c.lat_cdeg = south + (north - south) / 2;
    if (west <= 0 && east > 0 && east <= kHalfTurnCdeg) {
        c.lon_cdeg = west + (east - west) / 2;  // across Greenwich: the plain centre
        return c;
    }
    if (west > 0) west -= kTurnCdeg;
    if (east > 0) east -= kTurnCdeg;
    c.lon_cdeg = west + (east - west) / 2;
    return c;
}

namespace DOWNLOAD_SUBS {

SearchResultsCounts count_search_results(TamvokInterface& ti, const DownloadState& state,
                                         formats::MgnDirectFile& results) {
    SearchResultsCounts counts;
    int32_t record = walk_polygon_lines(
        ti, results, [&](const formats::MgnPolygonLine&) { ++counts.vertices; },
        [&](int) { ++counts.polygons; });
    counts.polygon_words = counts.polygons + 2 * counts.vertices;
    bool trackline = is_trackline(state);
    for (; record < results.end_record(); ++record) {
        std::string_view line = read_record(ti, results, record);
        ++counts.survey_lines;
        if (!on_no_volume(line, trackline)) ++counts.listed_surveys;
    }
    counts.end_record = results.end_record();
    return counts;
}

SURVEY_LIST SORTEM(TamvokInterface& ti, DownloadState& state, formats::MgnDirectFile& results) {
    // Polygons: a count word, then the (latitude, longitude) pairs of its vertex lines.
    POLYGON_LIST polygons;
    std::vector<float> pairs;
    int32_t record = walk_polygon_lines(
        ti, results,
        [&](const formats::MgnPolygonLine& v) {
            pairs.push_back(static_cast<float>(v.lat_deg));
            pairs.push_back(static_cast<float>(v.lon_deg));
        },
        [&](int count) {
            polygons.words.push_back(static_cast<float>(count));
            polygons.words.insert(polygons.words.end(), pairs.begin(), pairs.end());
            pairs.clear();
            ++polygons.npoly;
        });
    state.polygons = std::move(polygons);

    // Surveys: every line up to the end line whose VOLDIR is not "9999".
    bool trackline = is_trackline(state);
    bool whole_surveys = state.args.options.file_style() == FileStyleKind::kSurveys;
    SURVEY_LIST list;
    list.entries.reserve(static_cast<size_t>(std::max(0, results.end_record() - record)));
    for (; record < results.end_record(); ++record) {
        std::string_view line = read_record(ti, results, record);
        if (on_no_volume(line, trackline)) continue;
        SurveyListEntry entry = read_survey_entry(ti, line, trackline, whole_surveys);
        entry.line_record = record;
        list.entries.push_back(std::move(entry));
    }

    // Fetch order: ascending VOLDIR as unsigned bytes; equal VOLDIRs keep file order.
    list.sort_index.resize(list.entries.size());
    std::iota(list.sort_index.begin(), list.sort_index.end(), size_t{0});
    const bool short_voldirs =
        std::all_of(list.entries.begin(), list.entries.end(), [](const SurveyListEntry& e) {
            return e.voldir.size() < sizeof(uint64_t) && e.voldir.find('\0') == std::string::npos;
        });
    if (short_voldirs) {
        // Each VOLDIR as one number whose order is the order of its bytes (the bytes high
        // first, zeros after), beside its position: one sort of numbers.
        std::vector<std::pair<uint64_t, size_t>> keys(list.entries.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            uint64_t key = 0;
            const std::string& v = list.entries[k].voldir;
            for (size_t i = 0; i < sizeof(uint64_t); ++i) {
                key = (key << 8) | (i < v.size() ? static_cast<unsigned char>(v[i]) : 0u);
            }
            keys[k] = {key, k};
        }
        std::sort(keys.begin(), keys.end());
        for (size_t k = 0; k < keys.size(); ++k) list.sort_index[k] = keys[k].second;
    } else {
        auto byte_less = [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        };
        std::stable_sort(list.sort_index.begin(), list.sort_index.end(), [&](size_t a, size_t b) {
            return byte_less(list.entries[a].voldir, list.entries[b].voldir);
        });
    }

    if (state.debug) ti.window().write_line("Numsurv=" + std::to_string(list.size()));
    return list;
}

}  // namespace DOWNLOAD_SUBS

}  // namespace tamvok::retrieval
