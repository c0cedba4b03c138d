// What the ferrow tests share: the sample archive's manifest read back, search results and
// header files of a search written from the manifest through the format modules, the run
// of the built program, and the expected lines of each output form written out by hand
// from the published layouts (never through the writers the worker uses).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/header_set.h"
#include "formats/hydro_survey.h"
#include "formats/search_results.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "tools/sample_archive.h"
#include "tools/sample_json.h"

namespace tamvok::retrieval::testing {

inline const std::string kFerrow = TAMVOK_BIN "/ferrow";

// One survey of a hydrographic or Wyk manifest.
struct ManifestSurvey {
    int32_t loc = 0;
    std::string number;  // Vask or Wyk number
    std::string survey_id;
    int32_t add_date = 0;
    std::string voldir;
    int32_t north = 0, south = 0, west = 0, east = 0;  // hundredths of a degree
    int32_t min_depth = 0, max_depth = 0;
    int32_t shift_lat = 0, shift_lon = 0;  // thousandths of an arc-second
    std::string platform;
    std::string scale_text;      // hydrographic "1:10,000"; Wyk the scale field
    std::string vertical_datum;  // hydrographic line 8 columns 1-2; Wyk the sounding datum
    std::string datum_records, datum_original;
    std::string note;
    bool m93 = false;
    bool missing = false;                      // no file on its volume
    std::vector<formats::B93_RECORD> records;  // as the worker reads them (.m93 as soundings)
    formats::HEADER_RECORD_SET header;
    char data_kind = ' ';
    int32_t total_points = 0;
};

inline std::vector<ManifestSurvey> read_manifest(const std::string& database) {
    const sample::JsonValue m =
        sample::parse_json(file_bytes(sample_archive() / "manifest" / (database + ".json")));
    const bool wyk = m["kind"].string() == "wyk";
    std::vector<ManifestSurvey> surveys;
    for (const sample::JsonValue& s : m["surveys"].array()) {
        ManifestSurvey v;
        v.loc = static_cast<int32_t>(s["loc"].integer());
        v.number = s["number"].string();
        v.survey_id = s["survey_id"].string();
        v.add_date = static_cast<int32_t>(s["add_date"].integer());
        v.voldir = s["voldir"].string();
        const sample::JsonValue& box = s["box"];
        v.north = static_cast<int32_t>(box["north_cdeg"].integer());
        v.south = static_cast<int32_t>(box["south_cdeg"].integer());
        v.west = static_cast<int32_t>(box["west_cdeg"].integer());
        v.east = static_cast<int32_t>(box["east_cdeg"].integer());
        v.min_depth = static_cast<int32_t>(s["nav_summary"]["min_depth"].integer());
        v.max_depth = static_cast<int32_t>(s["nav_summary"]["max_depth"].integer());
        v.shift_lat = static_cast<int32_t>(s["extent"]["datum_shift_lat"].integer());
        v.shift_lon = static_cast<int32_t>(s["extent"]["datum_shift_lon"].integer());
        v.platform = s["platform"].string();
        v.scale_text = wyk ? s["scale"].string() : s["scale_text"].string();
        v.vertical_datum = wyk ? s["sounding_datum"].string() : s["vertical_datum"].string();
        v.datum_records = s["datum_records"].string();
        v.datum_original = s["datum_original"].string();
        v.note = s["note"].string();
        v.m93 = s["file_kind"].string() == "m93";
        v.missing = s["file_missing"].boolean() || s["file"].is_null();
        v.total_points = static_cast<int32_t>(s["total_points"].integer());
        for (const sample::JsonValue& r : s["records"].array()) {
            formats::B93_RECORD b;
            b.lat_udeg = static_cast<int32_t>(r[0].integer());
            b.lon_udeg = static_cast<int32_t>(r[1].integer());
            if (v.m93) {
                b.depth_dm = static_cast<int32_t>(r[2].integer()) * 10;
                b.code = 711;
            } else {
                b.depth_dm = static_cast<int32_t>(r[2].integer());
                b.code = static_cast<int16_t>(r[3].integer());
            }
            v.records.push_back(b);
        }
        const sample::JsonValue& lines = s["header"];
        for (int k = 1; k <= formats::kHeaderLines; ++k) {
            v.header.set_line(k, lines[static_cast<size_t>(k - 1)].string());
        }
        v.data_kind = wyk ? v.header.line(1)[22] : (v.m93 ? 'M' : 'S');
        surveys.push_back(std::move(v));
    }
    return surveys;
}

// The first scale of a scale text: the digits after ":" up to "/" (commas left out), or
// every digit of a Wyk scale field.
inline int32_t scale_of(const std::string& text) {
    std::string digits;
    size_t start = text.find(':');
    start = start == std::string::npos ? 0 : start + 1;
    for (size_t i = start; i < text.size() && text[i] != '/'; ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    }
    return digits.empty() ? 0 : static_cast<int32_t>(std::stol(digits));
}

// A search of the archive: the surveys picked (indexes into the manifest) in that order.
struct SearchSetup {
    std::string key;
    std::string database;
    std::vector<size_t> picks;
    std::vector<formats::MgnPolygon> polygons;
    std::string title = "SAMPLE SEARCH";
};

// The survey line of a picked survey as the search worker writes it.
inline formats::MgnSurveyLine survey_line_of(const ManifestSurvey& s) {
    formats::MgnSurveyLine line;
    line.vask = s.number;
    line.survey_id = s.survey_id;
    line.location = s.loc;
    line.count = s.total_points;
    line.voldir = s.voldir.find_first_not_of(' ') == std::string::npos ? "9999" : s.voldir;
    line.north_cdeg = s.north;
    line.south_cdeg = s.south;
    line.west_cdeg = s.west;
    line.east_cdeg = s.east < s.west ? s.east + 36000 : s.east;
    line.min_depth = s.min_depth;
    line.max_depth = s.max_depth;
    line.datum_shift_1 = s.shift_lat;
    line.datum_shift_2 = s.shift_lon;
    line.datum = s.datum_records;
    line.data_kind = std::string(1, s.data_kind);
    line.platform = s.platform;
    line.vertical_datum = s.vertical_datum;
    line.scale = scale_of(s.scale_text);
    line.date_added = s.add_date;
    return line;
}

// The survey line of a small test search: location 1, soundings from a fixture ship,
// vertical datum "03", scale 1:20,000, added 2000-01-01.
struct FixtureLine {
    std::string vask, survey_id, voldir, datum;
    int32_t count = 0;
    int32_t north_cdeg = 0, south_cdeg = 0, west_cdeg = 0, east_cdeg = 0;
};
inline formats::MgnSurveyLine fixture_survey_line(const FixtureLine& f) {
    formats::MgnSurveyLine line;
    line.vask = f.vask;
    line.survey_id = f.survey_id;
    line.location = 1;
    line.count = f.count;
    line.voldir = f.voldir;
    line.north_cdeg = f.north_cdeg;
    line.south_cdeg = f.south_cdeg;
    line.west_cdeg = f.west_cdeg;
    line.east_cdeg = f.east_cdeg;
    line.datum = f.datum;
    line.data_kind = "S";
    line.platform = "FIXTURE, SHIP";
    line.vertical_datum = "03    ";
    line.scale = 20000;
    line.date_added = 20000101;
    return line;
}

// Writes <work><key>.mgn and the header file <work><key>/<key>.h93 (.h04 for Wyk).
inline void write_search(const std::string& work, const SearchSetup& setup,
                         const std::vector<ManifestSurvey>& manifest) {
    formats::MgnFile f;
    f.kind = formats::MgnKind::kHydrographic;
    f.header.title = setup.title;
    f.header.key = setup.key;
    f.header.search_date = 20261217;
    f.header.data_type = "BOTH";
    f.header.database_id = setup.database;
    f.polygons = setup.polygons;
    std::vector<formats::HEADER_RECORD_SET> headers;
    for (size_t pick : setup.picks) {
        f.surveys.push_back(survey_line_of(manifest.at(pick)));
        headers.push_back(manifest.at(pick).header);
    }
    f.limits.low_value = 0;
    fs::create_directories(work + setup.key);
    formats::write_search_results(work + setup.key + ".mgn", f);
    const std::string ext = setup.database.rfind("wyk", 0) == 0 ? ".h04" : ".h93";
    formats::write_header_file(work + setup.key + "/" + setup.key + ext, headers);
}

// The options of one run, as the front-end sends them.
struct FerrowOptions {
    std::string style = "Multiple";
    std::string type = "dfA93";
    std::string fields = "111111111111111111111111";
    std::string hdatum = "ZUV00";
    std::string params = "11111111";
    std::string sign = "siNEGATIVE";
    std::string units = "duMETERS";
    std::string file = "NOTUSED";
};

inline std::vector<std::string> ferrow_args(const std::string& database, const std::string& key,
                                            const std::string& soft, const std::string& work,
                                            const std::string& out, const FerrowOptions& o) {
    return {database, key,    soft,     work,     out,      o.file, "NOCARTER",
            o.style,  o.type, o.fields, o.hdatum, o.params, o.sign, o.units};
}

// Runs ferrow in cwd with the installation's initialisation file and no volume roots but
// those the file names.
inline RunResult run_ferrow_program(const std::vector<std::string>& args, const fs::path& cwd,
                                    const std::string& ini,
                                    const std::optional<std::string>& input = std::nullopt) {
    return run_program(
        kFerrow, args, cwd,
        {{"TAMVOK_INI", ini}, {"TAMVOK_TODAY", "20261217"}, {"TAMVOK_VOLUME_ROOTS", ""}}, input);
}

// Expected lines, written out from the layouts ----------------------------------------

inline std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string printf_text(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Integer division rounded half away from zero.
inline int64_t divide_rounded(int64_t value, int64_t by) {
    const int64_t q = (std::llabs(value) + by / 2) / by;
    return value < 0 ? -q : q;
}

// HYD93 standard line of the hydrographic worker: A8, I9, I10, I6, I1, I3.3.
inline std::string hyd93_line(const std::string& id, const formats::B93_RECORD& r) {
    const int water = r.code / 1000;
    const int carto = r.code - 1000 * water;
    return padded(id, 8) +
           printf_text("%9d%10d%6d%1d%03d", r.lat_udeg, r.lon_udeg, r.depth_dm, water, carto);
}

// The MGD77 data record of a sounding: every field but the position and the depth the
// format's unknown value.
inline std::string mgd77_line(const std::string& id, const formats::B93_RECORD& r) {
    const int64_t lat = divide_rounded(r.lat_udeg, 10);
    const int64_t lon = divide_rounded(r.lon_udeg, 10);
    return "5" + padded(id, 8) + "+99" + "99999999" + "9999999" +
           printf_text("%c%07lld%c%08lld", lat < 0 ? '-' : '+',
                       static_cast<long long>(std::llabs(lat)), lon < 0 ? '-' : '+',
                       static_cast<long long>(std::llabs(lon))) +
           "9" + "999999" + printf_text("%6d", r.depth_dm) + "99" + "9" + "999999" + "999999" +
           "+99999" + "9" + "+9999" + "+99999" + "9999999" + "+99999" + "+9999" + "99999" +
           "999999" + "9";
}

// Blanks runs made single, leading blanks removed.
inline std::string single_blanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

inline std::string xyz_line(int32_t lat_udeg, int32_t lon_udeg, double value) {
    return single_blanks(printf_text("%11.6f %10.6f %8.1f", lon_udeg / 1e6, lat_udeg / 1e6, value));
}

// Little-endian B93_RECORDs.
inline std::string b93_bytes(const std::vector<formats::B93_RECORD>& records) {
    std::string bytes;
    for (const formats::B93_RECORD& r : records) {
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put(static_cast<uint32_t>(r.lat_udeg), 4);
        put(static_cast<uint32_t>(r.lon_udeg), 4);
        put(static_cast<uint32_t>(r.depth_dm), 4);
        put(static_cast<uint16_t>(r.code), 2);
    }
    return bytes;
}

}  // namespace tamvok::retrieval::testing
