// ferrow end to end on the sample archive: searches of the hydrographic and Wyk databases
// written from the manifest, the built program run with standard input closed for a table
// of options, and every output, the rewritten search results, the header lines and
// DOWNLOAD.FIN compared with what the manifest says the surveys hold. Datum shifts are
// checked against PROJ's cct on an NTv2 copy of the grids made by GDAL, MapInfo outputs
// with OGR, binary XYZ with Python's struct.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "formats/nadcon_grid.h"
#include "numerics/tests/proj_shift.h"
#include "retrieval_workers/tests/ferrow_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval::testing;
using formats::B93_RECORD;

constexpr int32_t kNoDepth = 999999;

// A rectangle of the search (a four-vertex polygon), degrees.
struct Rect {
    double south, north, west, east;
    bool dateline = false;  // longitudes in 0..360

    bool contains(int32_t lat_udeg, int32_t lon_udeg) const {
        const double lat = lat_udeg / 1e6;
        double lon = lon_udeg / 1e6;
        if (dateline && lon < 0) lon += 360;
        return lat > south && lat < north && lon > west && lon < east;
    }
    // Closer to an edge than single precision (the polygon test's) can tell apart.
    bool near_edge(int32_t lat_udeg, int32_t lon_udeg) const {
        const double lat = lat_udeg / 1e6;
        double lon = lon_udeg / 1e6;
        if (dateline && lon < 0) lon += 360;
        const bool lat_in = lat > south - 3e-5 && lat < north + 3e-5;
        const bool lon_in = lon > west - 3e-5 && lon < east + 3e-5;
        return (lon_in && (std::fabs(lat - south) < 3e-5 || std::fabs(lat - north) < 3e-5)) ||
               (lat_in && (std::fabs(lon - west) < 3e-5 || std::fabs(lon - east) < 3e-5));
    }
    formats::MgnPolygon polygon() const {
        formats::MgnPolygon p;
        p.in_0_360 = dateline;
        p.vertices = {{south, west}, {north, west}, {north, east}, {south, east}};
        return p;
    }
};

// One run: the options and what the test expects of them.
struct Case {
    std::string what;
    std::string database;
    FerrowOptions options;
    std::optional<Rect> area;
};

FerrowOptions options(const std::string& style, const std::string& type,
                      const std::string& params = "11111111",
                      const std::string& fields = std::string(24, '1'),
                      const std::string& sign = "siNEGATIVE", const std::string& units = "duMETERS",
                      const std::string& hdatum = "ZUV00") {
    FerrowOptions o;
    o.style = style;
    o.type = type;
    o.params = params;
    o.fields = fields;
    o.sign = sign;
    o.units = units;
    o.hdatum = hdatum;
    o.file =
        style == "Single" ? "sample" + std::string(type == "dfMID" ? ".mid" : ".out") : "NOTUSED";
    return o;
}

double depth_factor(const std::string& sign, const std::string& units) {
    const double s = sign == "siNEGATIVE" ? -1.0 : 1.0;
    if (units == "duMETERS") return s * 0.1;
    if (units == "duFATHOMS") return s * 0.05468066409230232;
    if (units == "duFEET") return s * 0.32808399200439453;
    return s;
}

bool is_sounding(const B93_RECORD& r) {
    return r.code - 1000 * (r.code / 1000) == 711;
}

std::string trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The fields of the truncated HYD93 line: id A8, latitude signed 8 digits, longitude signed
// 9 digits, depth I6, water level I1, carto code I3.3.
std::string hyd93_truncated(const std::string& id, const B93_RECORD& r, const std::string& mask) {
    const int water = r.code / 1000;
    const int carto = r.code - 1000 * water;
    const std::string fields[] = {padded(id, 8),
                                  printf_text("%+09d", r.lat_udeg),
                                  printf_text("%+010d", r.lon_udeg),
                                  printf_text("%6d", r.depth_dm),
                                  printf_text("%1d", water),
                                  printf_text("%03d", carto)};
    std::string line;
    for (size_t i = 0; i < 6; ++i) {
        if (mask[i] == '1') line += fields[i];
    }
    return line;
}

// The MGD77 line cut to the mask's fields, by the columns of the published record.
std::string mgd77_truncated(const std::string& standard, const std::string& mask) {
    const int widths[24] = {1, 8, 3, 8, 7, 8, 9, 1, 6, 6, 2, 1, 6, 6, 6, 1, 5, 6, 7, 6, 5, 5, 6, 1};
    std::string line;
    size_t at = 0;
    for (size_t i = 0; i < 24; ++i) {
        if (mask[i] == '1') line += standard.substr(at, static_cast<size_t>(widths[i]));
        at += static_cast<size_t>(widths[i]);
    }
    return line;
}

// The MapInfo datum of positions in a horizontal datum: NAD 27, NAD 83, WGS 72, WGS 84;
// 0 (unnamed) for the others.
int mapinfo_datum(const std::string& code) {
    if (code == "ZUV06") return 62;
    if (code == "ZUV31") return 74;
    if (code == "ZUV33") return 103;
    if (code == "ZUV34") return 104;
    return 0;
}

// Compares two texts line by line, reporting the first difference only.
void expect_same_text(const std::string& actual, const std::string& expected,
                      const std::string& what) {
    if (actual == expected) return;
    const std::vector<std::string> a = formats::split_lines(actual);
    const std::vector<std::string> e = formats::split_lines(expected);
    for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
        const std::string al = i < a.size() ? a[i] : "(none)";
        const std::string el = i < e.size() ? e[i] : "(none)";
        if (al != el) {
            ADD_FAILURE() << what << ": line " << i + 1 << " is\n  '" << al << "'\nwhere\n  '" << el
                          << "'\n(" << a.size() << " lines, " << e.size() << " expected)";
            return;
        }
    }
    ADD_FAILURE() << what << ": the same lines but different bytes (line ends?)";
}

std::string data_source(char letter) {
    switch (letter) {
        case 'S':
            return "S-beam ";
        case 'M':
            return "M-beam ";
        case 'L':
            return "Lidar  ";
        case 'A':
            return "Alt/Sat";
    }
    return "Unknown";
}

std::string without_commas(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

class FerrowArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        soft_ = (sample_archive() / "software").string() + "/";
        ini_ = soft_ + "tamvok_.ini";
        work_ = dir_.sub("work");
        out_ = dir_.sub("out");
        cwd_ = dir_.sub("cwd");
    }

    RunResult run(const SearchSetup& setup, const FerrowOptions& o) {
        return run_ferrow_program(ferrow_args(setup.database, setup.key, soft_, work_, out_, o),
                                  cwd_, ini_);
    }

    // Every survey of a database, or those in an area.
    SearchSetup search(const std::string& key, const std::string& database,
                       const std::vector<ManifestSurvey>& m, const std::optional<Rect>& area) {
        SearchSetup setup{key, database, {}, {}};
        for (size_t i = 0; i < m.size(); ++i) setup.picks.push_back(i);
        if (area) setup.polygons.push_back(area->polygon());
        return setup;
    }

    // The listed surveys (a volume folder) in the order they are fetched: by volume folder,
    // search order among equals.
    static std::vector<size_t> fetch_order(const SearchSetup& setup,
                                           const std::vector<ManifestSurvey>& m) {
        std::vector<size_t> order;
        for (size_t k = 0; k < setup.picks.size(); ++k) {
            if (survey_line_of(m[setup.picks[k]]).voldir != "9999") order.push_back(k);
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return survey_line_of(m[setup.picks[a]]).voldir <
                   survey_line_of(m[setup.picks[b]]).voldir;
        });
        return order;
    }

    // The records of a survey the options keep: parameter selection and area (none for
    // "Surveys"), positions as stored.
    static std::vector<B93_RECORD> kept(const ManifestSurvey& s, const FerrowOptions& o,
                                        const std::optional<Rect>& area) {
        std::vector<B93_RECORD> out;
        for (const B93_RECORD& r : s.records) {
            const char want = is_sounding(r) ? o.params[0] : o.params[1];
            if (want == '0') continue;
            if (area && o.style != "Surveys") {
                if (area->near_edge(r.lat_udeg, r.lon_udeg)) {
                    ADD_FAILURE() << s.survey_id << " has a record on the area's edge";
                }
                if (!area->contains(r.lat_udeg, r.lon_udeg)) continue;
            }
            out.push_back(r);
        }
        return out;
    }

    // What one output file of a survey holds for its kept records: its lines (text forms)
    // or bytes (binary), and the records counted.
    struct Written {
        std::vector<std::string> lines;
        std::string bytes;
        std::vector<std::string> mif;  // point objects
        int32_t count = 0;
    };
    static Written written(const ManifestSurvey& s, bool wyk, const FerrowOptions& o,
                           const std::vector<B93_RECORD>& records, const std::string& datum) {
        Written w;
        const std::string id = wyk ? s.number : s.survey_id;
        const double factor = depth_factor(o.sign, o.units);
        for (const B93_RECORD& r : records) {
            if (o.type == "dfA93") {
                w.lines.push_back(o.fields.substr(0, 6) == "111111"
                                      ? hyd93_line(id, r)
                                      : hyd93_truncated(id, r, o.fields));
            } else if (o.type == "dfB93") {
                w.bytes += b93_bytes({r});
            } else if (o.type == "dfA77") {
                if (!is_sounding(r)) continue;
                const std::string line = mgd77_line(id, r);
                w.lines.push_back(
                    o.fields == std::string(24, '1') ? line : mgd77_truncated(line, o.fields));
            } else if (o.type == "dfMID") {
                if (!is_sounding(r) || r.depth_dm == kNoDepth) continue;
                const std::string lon = printf_text("%11.6f", r.lon_udeg / 1e6);
                const std::string lat = printf_text("%10.6f", r.lat_udeg / 1e6);
                const std::string depth = printf_text("%7.1f", r.depth_dm / 10.0);
                w.mif.push_back("Point " + lon + " " + lat);
                w.mif.push_back("SYMBOL (49,255,6)");
                if (wyk) {
                    w.lines.push_back(lon + "," + lat + "," + depth + "," + padded(id, 8) + "," +
                                      padded(s.vertical_datum, 5) + "," + padded(datum, 8) + "," +
                                      printf_text("%5d", scale_of(s.scale_text) / 1000) + "," +
                                      std::string(1, s.data_kind));
                } else {
                    w.lines.push_back(lon + "," + lat + "," + depth + "," + padded(s.survey_id, 8) +
                                      "," + padded(s.vertical_datum, 2) + "," + padded(datum, 5) +
                                      "," + printf_text("%8d", scale_of(s.scale_text)) + "," +
                                      data_source(s.data_kind) + "," +
                                      padded(without_commas(s.platform), 24));
                }
            } else if (o.type == "dfXYA") {
                if (r.depth_dm == kNoDepth) continue;
                w.lines.push_back(xyz_line(r.lat_udeg, r.lon_udeg, r.depth_dm * factor));
            } else {
                if (r.depth_dm == kNoDepth) continue;
                w.lines.push_back("");  // compared through Python, see check_binary_xyz
            }
            ++w.count;
        }
        if (o.type == "dfA93" || o.type == "dfB93") w.count = static_cast<int32_t>(records.size());
        return w;
    }

    static std::string extension(const std::string& type) {
        if (type == "dfA93") return ".a93";
        if (type == "dfB93") return ".b93";
        if (type == "dfA77") return ".a77";
        if (type == "dfMID") return ".mid";
        return ".xyz";
    }
    static std::string format_name(const std::string& type) {
        if (type == "dfA93") return "HYD93";
        if (type == "dfB93") return "Binary HYD93";
        if (type == "dfA77") return "MGD77";
        if (type == "dfMID") return "ASCII MapInf";
        return "X,Y,Z";
    }

    // The search results after a run: the header's datum, and each listed survey's count
    // and delivered datum (blank when skipped).
    std::string expected_mgn(const std::string& before, const std::string& hdatum,
                             size_t polygon_lines,
                             const std::map<size_t, std::pair<int32_t, std::string>>& rewritten) {
        std::vector<std::string> lines = formats::split_lines(before);
        lines[0] = lines[0].substr(0, 70) + " " + hdatum + std::string(58, ' ') + "|";
        for (const auto& [k, value] : rewritten) {
            std::string& l = lines[1 + polygon_lines + k];
            l = l.substr(0, 24) + printf_text("%7d", value.first) + l.substr(31, 99) +
                padded(value.second, 5);
        }
        return crlf_lines(lines);
    }

    std::string mif_header(bool wyk, int datum) {
        std::vector<std::string> h = {"Version 300", "Charset \"WindowsLatin1\"", "Delimiter \",\"",
                                      "Index 3",
                                      "Coordsys Earth Projection 1," + std::to_string(datum)};
        if (wyk) {
            h.insert(h.end(), {"Columns 8", "   Lon Decimal (11,6)", "   Lat Decimal (10,6)",
                               "   Depth_meters Decimal(7,1)", "   Source_Id Char(8)",
                               "   Sounding_datum Char(5)", "   Horizontal_datum Char(8)",
                               "   Scale_thousands Smallint", "   Classification Char(1)"});
        } else {
            h.insert(h.end(), {"Columns 9", "   Lon Decimal (11,6)", "   Lat Decimal (10,6)",
                               "   Depth_meters Decimal(7,1)", "   Survey_Id Char(8)",
                               "   Vertical_datum_code Char(2)", "   Horizontal_datum_code Char(5)",
                               "   Scale_primary Integer", "   Data_source Char(7)",
                               "   Platform Char(24)"});
        }
        h.push_back("   Data");
        return crlf_lines(h);
    }

    // The binary XYZ forms read by Python's struct, point by point, against the kept
    // records.
    void check_binary_xyz(const std::string& file, const FerrowOptions& o,
                          const std::vector<B93_RECORD>& records) {
        if (!have_tool("python3 -c 'import struct'")) {
            ADD_FAILURE() << "python3 is needed to read the binary XYZ forms";
            return;
        }
        const std::string form = o.type == "dfXYI" ? "<iii" : o.type == "dfXYD" ? "<ddd" : "<fff";
        const std::optional<std::string> listed = run_command(
            "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); f=sys.argv[2]; "
            "n=struct.calcsize(f); assert len(d) % n == 0; "
            "[print(*(repr(v) for v in struct.unpack_from(f, d, i))) for i in range(0, len(d), "
            "n)]\" '" +
            file + "' '" + form + "'");
        ASSERT_TRUE(listed) << file;
        std::istringstream in(*listed);
        const double factor = depth_factor(o.sign, o.units);
        size_t n = 0;
        for (const B93_RECORD& r : records) {
            if (r.depth_dm == kNoDepth) continue;
            std::string x, y, z;
            ASSERT_TRUE(in >> x >> y >> z) << "point " << n;
            const double value = r.depth_dm * factor;
            if (o.type == "dfXYI") {
                EXPECT_EQ(std::stol(x), r.lon_udeg);
                EXPECT_EQ(std::stol(y), r.lat_udeg);
                EXPECT_EQ(std::stol(z), std::lround(value * 10)) << value;
            } else if (o.type == "dfXYD") {
                EXPECT_EQ(std::strtod(x.c_str(), nullptr), r.lon_udeg / 1e6);
                EXPECT_EQ(std::strtod(y.c_str(), nullptr), r.lat_udeg / 1e6);
                EXPECT_EQ(std::strtod(z.c_str(), nullptr), value);
            } else {
                EXPECT_EQ(static_cast<float>(std::strtod(x.c_str(), nullptr)),
                          static_cast<float>(r.lon_udeg / 1e6));
                EXPECT_EQ(static_cast<float>(std::strtod(y.c_str(), nullptr)),
                          static_cast<float>(r.lat_udeg / 1e6));
                EXPECT_EQ(static_cast<float>(std::strtod(z.c_str(), nullptr)),
                          static_cast<float>(value));
            }
            ++n;
        }
        std::string extra;
        EXPECT_FALSE(in >> extra) << "more points than records";
    }

    // OGR reads a MapInfo pair: the feature count, the column names and the datum.
    void check_with_ogr(const std::string& mif, size_t features, bool wyk, int datum) {
        if (!have_tool("ogrinfo --version")) {
            ADD_FAILURE() << "ogrinfo (gdal-bin) is needed to read the MapInfo output";
            return;
        }
        const std::optional<std::string> info = run_command("ogrinfo -ro -al -so '" + mif + "'");
        ASSERT_TRUE(info) << mif;
        EXPECT_NE(info->find("Feature Count: " + std::to_string(features) + "\n"),
                  std::string::npos)
            << *info;
        const std::vector<std::string> columns =
            wyk ? std::vector<std::string>{"Lon: Real (11.6)",
                                           "Lat: Real (10.6)",
                                           "Depth_meters: Real (7.1)",
                                           "Source_Id: String (8.0)",
                                           "Sounding_datum: String (5.0)",
                                           "Horizontal_datum: String (8.0)",
                                           "Scale_thousands: Integer (0.0)",
                                           "Classification: String (1.0)"}
                : std::vector<std::string>{"Lon: Real (11.6)",
                                           "Lat: Real (10.6)",
                                           "Depth_meters: Real (7.1)",
                                           "Survey_Id: String (8.0)",
                                           "Vertical_datum_code: String (2.0)",
                                           "Horizontal_datum_code: String (5.0)",
                                           "Scale_primary: Integer (0.0)",
                                           "Data_source: String (7.0)",
                                           "Platform: String (24.0)"};
        for (const std::string& c : columns) EXPECT_NE(info->find(c), std::string::npos) << c;
        const std::map<int, std::string> names = {{62, "North American Datum 1927"},
                                                  {74, "North American Datum 1983"},
                                                  {103, "World Geodetic System 1972"},
                                                  {104, "World Geodetic System 1984"}};
        if (auto it = names.find(datum); it != names.end()) {
            EXPECT_NE(info->find(it->second), std::string::npos) << *info;
        }
        // Every feature read back with its point.
        const std::optional<std::string> all = run_command("ogrinfo -ro -al -q '" + mif + "'");
        ASSERT_TRUE(all);
        size_t points = 0;
        for (size_t at = all->find("POINT ("); at != std::string::npos;
             at = all->find("POINT (", at + 1)) {
            ++points;
        }
        EXPECT_EQ(points, features);
    }

    // Runs a case without a datum conversion and compares everything.
    void check_case(const Case& c) {
        SCOPED_TRACE(c.what);
        const bool wyk = c.database == "wykrux";
        const std::vector<ManifestSurvey> m = read_manifest(c.database);
        const std::string key = "K" + std::to_string(++runs_);
        const SearchSetup setup = search(key, c.database, m, c.area);
        write_search(work_, setup, m);
        const std::string mgn_before = file_bytes(work_ + key + ".mgn");
        const std::string header_file = work_ + key + "/" + key + (wyk ? ".h04" : ".h93");
        const std::string header_before = file_bytes(header_file);
        const FerrowOptions& o = c.options;
        const RunResult r = run(setup, o);
        ASSERT_EQ(r.status, 0) << r.output;

        const bool single = o.style == "Single";
        const std::string ext = extension(o.type);
        std::map<size_t, std::pair<int32_t, std::string>> rewritten;
        std::vector<std::string> missing;
        Written all;
        std::vector<B93_RECORD> all_records;
        std::vector<std::string> datums;
        for (size_t k : fetch_order(setup, m)) {
            const ManifestSurvey& s = m[setup.picks[k]];
            if (s.missing) {
                rewritten[k] = {0, ""};
                missing.push_back(trimmed(wyk ? s.number : s.survey_id));
                continue;
            }
            const std::vector<B93_RECORD> records = kept(s, o, c.area);
            const Written w = written(s, wyk, o, records, s.datum_records);
            rewritten[k] = {w.count, s.datum_records};
            const std::string name = trimmed(wyk ? s.number : s.survey_id);
            if (single) {
                all.lines.insert(all.lines.end(), w.lines.begin(), w.lines.end());
                all.mif.insert(all.mif.end(), w.mif.begin(), w.mif.end());
                all.bytes += w.bytes;
                all_records.insert(all_records.end(), records.begin(), records.end());
                if (w.count > 0) datums.push_back(s.datum_records);
                continue;
            }
            const std::string file = out_ + name + ext;
            if (w.count == 0) {
                EXPECT_FALSE(fs::exists(file)) << file;
                continue;
            }
            check_file(file, o, w, records, wyk, mapinfo_datum(s.datum_records));
        }
        if (single) {
            int datum = 0;
            if (!datums.empty() &&
                std::all_of(datums.begin(), datums.end(),
                            [&](const std::string& d) { return d == datums.front(); })) {
                datum = mapinfo_datum(datums.front());
            }
            check_file(out_ + o.file, o, all, all_records, wyk, datum);
        }
        size_t polygon_lines = c.area ? 4 : 0;
        expect_same_text(file_bytes(work_ + key + ".mgn"),
                         expected_mgn(mgn_before, o.hdatum, polygon_lines, rewritten), "results");
        EXPECT_EQ(file_bytes(header_file), header_before);  // no conversion: untouched

        // The format name trimmed for one file, in its 12 characters for one file per survey.
        std::string message =
            (single ? format_name(o.type) : padded(format_name(o.type), 12)) +
            " data can be found in " +
            (single ? "file " + out_ + o.file
                    : std::string("files ") + (wyk ? "[WYK-Num]" : "[Survey-Id]") + ext +
                          " in subdirectory " + out_);
        if (!wyk) message += "\r\nCheck All Headers for Horizontal Datum of Output Records!";
        if (!missing.empty()) {
            std::string ids;
            for (const std::string& id : missing) ids += (ids.empty() ? "" : " ") + id;
            message += "\r\n" + std::to_string(missing.size()) + " Survey" +
                       (missing.size() == 1 ? "" : "s") +
                       " SKIPPED: " + std::to_string(missing.size()) +
                       " not found on TAMVOK CD/DVD (" + ids + ")";
        }
        EXPECT_EQ(file_bytes(work_ + key + "/DOWNLOAD.FIN"), completion_line("END", message));
    }

    void check_file(const std::string& file, const FerrowOptions& o, const Written& w,
                    const std::vector<B93_RECORD>& records, bool wyk, int datum) {
        SCOPED_TRACE(file);
        if (o.type == "dfB93") {
            EXPECT_TRUE(file_bytes(file) == w.bytes) << "the records differ";
        } else if (o.type == "dfXYI" || o.type == "dfXYD" || o.type == "dfXYS") {
            check_binary_xyz(file, o, records);
        } else if (o.type == "dfMID") {
            expect_same_text(file_bytes(file), crlf_lines(w.lines), file);
            const std::string mif = file.substr(0, file.size() - 4) + ".mif";
            expect_same_text(file_bytes(mif), mif_header(wyk, datum) + crlf_lines(w.mif), mif);
            check_with_ogr(mif, w.lines.size(), wyk, datum);
        } else {
            expect_same_text(file_bytes(file), crlf_lines(w.lines), file);
        }
    }

    TempDir dir_{"ferrow_archive"};
    std::string soft_, ini_, work_, out_;
    fs::path cwd_;
    int runs_ = 0;
};

// Around Charleston and Onslow Bay, and a Wyk square across 180 degrees.
// Edges with the three decimals of the polygon lines, at odd values so that no record lies
// on one (checked in kept()).
const Rect kEastCoast{31.013, 34.987, -80.497, -77.003};
const Rect kDateline{-21.987, -21.013, 179.657, 180.253, true};

TEST_F(FerrowArchive, HydrographicTextForms) {
    const Case table[] = {
        {"every survey, standard HYD93", "hydzuv", options("Multiple", "dfA93"), std::nullopt},
        {"in an area, truncated HYD93, one file", "hydzuv",
         options("Single", "dfA93", "11111111", "000111" + std::string(18, '1')), kEastCoast},
        {"features only, standard HYD93", "hydzuv", options("Single", "dfA93", "01000000"),
         std::nullopt},
        {"standard MGD77", "hydzuv", options("Multiple", "dfA77"), kEastCoast},
        {"truncated MGD77", "hydzuv",
         options("Single", "dfA77", "11111111", "011001110100000000000001"), std::nullopt},
        {"ASCII xyz, negative metres", "hydzuv", options("Multiple", "dfXYA"), std::nullopt},
        {"ASCII xyz of soundings, positive feet", "hydzuv",
         options("Single", "dfXYA", "10000000", std::string(24, '1'), "siPOSITIVE", "duFEET"),
         kEastCoast},
    };
    for (const Case& c : table) check_case(c);
}

TEST_F(FerrowArchive, HydrographicBinaryForms) {
    const Case table[] = {
        {"binary HYD93 of whole surveys", "hydzuv", options("Surveys", "dfB93"), kEastCoast},
        {"binary HYD93 in an area", "hydzuv", options("Multiple", "dfB93"), kEastCoast},
        {"XYZ03, negative fathoms", "hydzuv",
         options("Single", "dfXYI", "11111111", std::string(24, '1'), "siNEGATIVE", "duFATHOMS"),
         std::nullopt},
        {"8-byte xyz, positive metres", "hydzuv",
         options("Multiple", "dfXYD", "11111111", std::string(24, '1'), "siPOSITIVE"), kEastCoast},
        {"4-byte xyz, negative feet", "hydzuv",
         options("Single", "dfXYS", "11111111", std::string(24, '1'), "siNEGATIVE", "duFEET"),
         std::nullopt},
    };
    for (const Case& c : table) check_case(c);
}

TEST_F(FerrowArchive, MapInfoForms) {
    const Case table[] = {
        {"hydrographic, one pair per survey", "hydzuv", options("Multiple", "dfMID"), kEastCoast},
        {"hydrographic, one pair", "hydzuv", options("Single", "dfMID"), std::nullopt},
        {"Wyk, one pair per survey", "wykrux", options("Multiple", "dfMID"), std::nullopt},
    };
    for (const Case& c : table) check_case(c);
}

TEST_F(FerrowArchive, WykForms) {
    const Case table[] = {
        {"Wyk across 180 degrees, HYD93", "wykrux", options("Multiple", "dfA93"), kDateline},
        {"Wyk, whole surveys in MGD77", "wykrux", options("Surveys", "dfA77"), kDateline},
        {"Wyk, one XYZ03 file", "wykrux", options("Single", "dfXYI"), std::nullopt},
    };
    for (const Case& c : table) check_case(c);
}

// A count in the search results never says more than the output holds, however the run
// stops: killed when its output reaches a size limit (as a crash would), or refused the
// write there (as on a full disc: the run ends with ERROR and cuts its file back). Every
// survey with a count has exactly that many records in the one output file; with the
// failed write, every survey has as many records in the file as its count says.
TEST_F(FerrowArchive, CountsNeverSayMoreThanTheOutputHolds) {
    if (!have_tool("prlimit --version")) GTEST_SKIP() << "no prlimit (util-linux) here";
    const std::vector<ManifestSurvey> m = read_manifest("hydzuv");
    const SearchSetup setup = search("LIMIT", "hydzuv", m, std::nullopt);
    const FerrowOptions o = options("Single", "dfA93");
    write_search(work_, setup, m);
    ASSERT_EQ(run(setup, o).status, 0);
    const uint64_t whole = fs::file_size(out_ + o.file);
    const uint64_t results = fs::file_size(work_ + setup.key + ".mgn");
    ASSERT_GT(whole / 2, results) << "the output must be larger than the search results";

    for (const AtFileLimit at : {AtFileLimit::kKilled, AtFileLimit::kFails}) {
        for (const uint64_t limit : {whole / 3, whole / 2, whole - 100}) {
            const bool killed = at == AtFileLimit::kKilled;
            SCOPED_TRACE((killed ? "killed at " : "write refused at ") + std::to_string(limit));
            write_search(work_, setup, m);
            fs::remove(out_ + o.file);
            const RunResult r = run_program_with_file_limit(
                kFerrow, ferrow_args(setup.database, setup.key, soft_, work_, out_, o), cwd_,
                {{"TAMVOK_INI", ini_}, {"TAMVOK_TODAY", "20261217"}, {"TAMVOK_VOLUME_ROOTS", ""}},
                limit, at);
            EXPECT_EQ(r.status, killed ? -1 : 1) << r.output;

            EXPECT_LE(fs::file_size(out_ + o.file), limit);
            const int32_t counted = expect_counts_held(out_ + o.file, 0, work_ + setup.key + ".mgn", killed);
            if (!killed) {
                EXPECT_EQ(file_bytes(work_ + setup.key + "/DOWNLOAD.FIN").substr(0, 6), "ERROR ");
                EXPECT_GT(counted, 0) << "the surveys written before the limit keep their counts";
            }
        }
    }
}

// Datum shifts ---------------------------------------------------------------------------

class FerrowArchiveShift : public FerrowArchive {
  protected:
    // The position cct gives for each point (longitude, latitude in degrees), through an
    // NTv2 copy of the conus grids.
    std::vector<std::pair<double, double>> cct(const std::vector<std::pair<double, double>>& points,
                                               bool inverse) {
        const fs::path folder = dir_.path();
        const fs::path gsb = folder / "conus.gsb";
        if (!fs::exists(gsb)) {
            EXPECT_TRUE(write_ntv2(soft_ + "conus.las", soft_ + "conus.los", gsb));
        }
        const std::optional<std::string> listed =
            cct_listing(gsb, points, inverse, folder / "points.txt");
        EXPECT_TRUE(listed);
        std::vector<std::pair<double, double>> shifted;
        std::istringstream in(listed.value_or(""));
        double x, y, z, t;
        while (in >> x >> y >> z >> t) shifted.emplace_back(x, y);
        EXPECT_EQ(shifted.size(), points.size());
        return shifted;
    }

    void SetUp() override {
        FerrowArchive::SetUp();
        if (!have_proj_and_gdal()) {
            GTEST_SKIP() << "PROJ (proj-bin) and GDAL (gdal-bin) are needed for the datum checks";
        }
    }
};

// NAD 83 and NAD 27 for every hydrographic survey: the NAD 27 surveys shifted forward
// (NAD 83 asked for) or the NAD 83 ones back (NAD 27 asked for), the WGS 72 survey by its
// own shift first; every position within 1e-6 degree of cct's, every other field exact.
TEST_F(FerrowArchiveShift, HydrographicSurveysAgreeWithProj) {
    const std::vector<ManifestSurvey> m = read_manifest("hydzuv");
    const formats::NadconGridHeader conus =
        formats::read_nadcon_area(fs::path(soft_) / "conus").header();
    for (const std::string hdatum : {"ZUV31", "ZUV06"}) {
        SCOPED_TRACE(hdatum);
        const bool to83 = hdatum == "ZUV31";
        const std::string key = "S" + hdatum;
        const SearchSetup setup = search(key, "hydzuv", m, std::nullopt);
        write_search(work_, setup, m);
        const std::string mgn_before = file_bytes(work_ + key + ".mgn");
        FerrowOptions o = options("Multiple", "dfA93");
        o.hdatum = hdatum;
        const RunResult r = run(setup, o);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::vector<formats::HEADER_RECORD_SET> headers =
            formats::read_header_file(work_ + key + "/" + key + ".h93");

        std::map<size_t, std::pair<int32_t, std::string>> rewritten;
        for (size_t k : fetch_order(setup, m)) {
            const ManifestSurvey& s = m[setup.picks[k]];
            SCOPED_TRACE(s.survey_id);
            formats::HEADER_RECORD_SET expected_header = s.header;
            if (s.missing) {
                rewritten[k] = {0, ""};
                EXPECT_EQ(headers[k], expected_header);
                continue;
            }
            // Every survey lies inside the conus grid (its centre with a margin).
            ASSERT_GT(s.west / 100.0, conus.xmin_deg + 1);
            ASSERT_LT(s.east / 100.0, conus.xmax_deg() - 1);
            // What is converted, and how.
            const std::string c = s.datum_records;
            bool convert = false, own_shift = false;
            std::string delivered = c;
            std::string name = s.header.line(7).substr(5, 34);
            if (to83 && (c == "ZUV06" || c == "ZUV33")) {
                convert = true;
                own_shift = c == "ZUV33";
                delivered = "ZUV31";
                name = "North American Datum 1983";
            } else if (!to83 && c == "ZUV31") {
                convert = true;
                delivered = "ZUV06";
                name = "North American Datum 1927";
            } else if (!to83 && c == "ZUV33") {
                own_shift = true;
                delivered = "ZUV06";
                name = "North American Datum 1927";
            }
            ASSERT_TRUE(c == "ZUV06" || c == "ZUV31" || c == "ZUV33") << c;
            std::vector<std::pair<double, double>> points;
            for (const B93_RECORD& rec : s.records) {
                double lat = rec.lat_udeg / 1e6, lon = rec.lon_udeg / 1e6;
                if (own_shift) {
                    lat += s.shift_lat / 3600000.0;
                    lon -= s.shift_lon / 3600000.0;
                }
                points.emplace_back(lon, lat);
            }
            if (convert) points = cct(points, !to83);
            // The output, field by field.
            const std::vector<std::string> lines =
                formats::split_lines(file_bytes(out_ + trimmed(s.survey_id) + ".a93"));
            ASSERT_EQ(lines.size(), s.records.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                const B93_RECORD& rec = s.records[i];
                const std::string& l = lines[i];
                ASSERT_EQ(l.size(), 37u);
                const double lat = std::stol(l.substr(8, 9)) / 1e6;
                const double lon = std::stol(l.substr(17, 10)) / 1e6;
                EXPECT_LE(std::fabs(lat - points[i].second), 1e-6) << l;
                EXPECT_LE(std::fabs(lon - points[i].first), 1e-6) << l;
                if (convert) {
                    EXPECT_TRUE(std::lround(lat * 1e6) != rec.lat_udeg ||
                                std::lround(lon * 1e6) != rec.lon_udeg)
                        << l;
                }
                B93_RECORD same = rec;
                same.lat_udeg = std::stoi(l.substr(8, 9));
                same.lon_udeg = std::stoi(l.substr(17, 10));
                EXPECT_EQ(l, hyd93_line(s.survey_id, same));
            }
            rewritten[k] = {static_cast<int32_t>(s.records.size()), delivered};
            // Header line 7: the delivered datum, the original survey's datum kept.
            std::string line7 = expected_header.line(7);
            line7 = padded(delivered, 5) + padded(name, 34) + line7.substr(39);
            expected_header.set_line(7, line7);
            EXPECT_EQ(headers[k], expected_header);
        }
        expect_same_text(file_bytes(work_ + key + ".mgn"),
                         expected_mgn(mgn_before, hdatum, 0, rewritten), "results");
    }
}

// NAD 83 for the Wyk database: surveys in their own datums far from every NADCON grid
// cannot be converted and, with no one to answer, are skipped and listed; those already
// in NAD 83 or WGS 84 are delivered as they are, in one MapInfo pair stating the datum.
TEST_F(FerrowArchiveShift, WykSurveysOutsideTheGridsAreSkipped) {
    const std::vector<ManifestSurvey> m = read_manifest("wykrux");
    std::vector<formats::NadconGridHeader> grids;
    for (const formats::NadconAreaName& a : formats::kNadconAreas) {
        grids.push_back(
            formats::read_nadcon_area(fs::path(soft_) / std::string(a.base_name)).header());
    }
    const SearchSetup setup = search("WYK83", "wykrux", m, std::nullopt);
    write_search(work_, setup, m);
    const std::string mgn_before = file_bytes(work_ + "WYK83.mgn");
    FerrowOptions o = options("Single", "dfMID");
    o.hdatum = "ZUV31";
    const RunResult r = run(setup, o);
    ASSERT_EQ(r.status, 0) << r.output;

    std::map<size_t, std::pair<int32_t, std::string>> rewritten;
    std::vector<std::string> skipped, rows, points;
    std::set<std::string> datums;
    for (size_t k : fetch_order(setup, m)) {
        const ManifestSurvey& s = m[setup.picks[k]];
        if (s.datum_records != "ZUV31" && s.datum_records != "ZUV34") {
            // Its centre lies in none of the grids.
            const double lat = (s.south + (s.north - s.south) / 2) / 100.0;
            const double west = s.west > 0 ? s.west - 36000 : s.west;
            const double east = s.east > 0 ? s.east - 36000 : s.east;
            const double lon = (west + (east - west) / 2) / 100.0;
            for (const formats::NadconGridHeader& g : grids) {
                ASSERT_FALSE(lon > g.xmin_deg && lon < g.xmax_deg() && lat > g.ymin_deg &&
                             lat < g.ymax_deg())
                    << s.number;
            }
            rewritten[k] = {0, ""};
            skipped.push_back(s.number);
            continue;
        }
        const Written w = written(s, true, o, s.records, s.datum_records);
        rows.insert(rows.end(), w.lines.begin(), w.lines.end());
        points.insert(points.end(), w.mif.begin(), w.mif.end());
        rewritten[k] = {w.count, s.datum_records};
        if (w.count > 0) datums.insert(s.datum_records);
    }
    ASSERT_FALSE(skipped.empty());
    ASSERT_EQ(datums.size(), 2u);  // NAD 83 and WGS 84: no one MapInfo datum
    expect_same_text(file_bytes(out_ + "sample.mid"), crlf_lines(rows), "sample.mid");
    expect_same_text(file_bytes(out_ + "sample.mif"), mif_header(true, 0) + crlf_lines(points),
                     "sample.mif");
    check_with_ogr(out_ + "sample.mif", rows.size(), true, 0);
    expect_same_text(file_bytes(work_ + "WYK83.mgn"),
                     expected_mgn(mgn_before, "ZUV31", 0, rewritten), "results");
    std::string ids;
    for (const std::string& id : skipped) ids += (ids.empty() ? "" : " ") + id;
    EXPECT_EQ(file_bytes(work_ + "WYK83/DOWNLOAD.FIN"),
              completion_line("END", "ASCII MapInf data can be found in file " + out_ +
                                         "sample.mid\r\n" + std::to_string(skipped.size()) +
                                         " Surveys SKIPPED: " + std::to_string(skipped.size()) +
                                         " with an impossible horizontal datum conversion (" + ids +
                                         ")"));
}

}  // namespace
