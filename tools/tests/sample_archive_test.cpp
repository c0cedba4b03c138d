// The small sample archive, read back through the format readers: determinism, the
// inventories' walks and links, volumes and their markers, survey files against the
// manifest, area lists, headers, the initialisation file and the size budget.
#include "tools/sample_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/area_files.h"
#include "formats/binary.h"
#include "formats/c77_survey.h"
#include "formats/carter_tables.h"
#include "formats/coast_b00.h"
#include "formats/feature_codes.h"
#include "formats/fields.h"
#include "formats/hyd_inventory.h"
#include "formats/hydro_survey.h"
#include "formats/lookup_lists.h"
#include "formats/nadcon_grid.h"
#include "formats/tamvok_ini.h"
#include "formats/trk_inventory.h"
#include "formats/volume_marker.h"
#include "platform/profile.h"
#include "platform/tests/test_files.h"
#include "tools/sample_areas.h"
#include "tools/sample_json.h"
#include "worker_common/inventory_lookup.h"

namespace fs = std::filesystem;
using namespace tamvok;
using namespace tamvok::sample;
namespace trk = formats::trk;
namespace hyd = formats::hyd;

namespace {

using tamvok::testing::file_bytes;

// Small archives built on first use, once per test program: two with seed 1 (for
// determinism), one with seed 2; most tests read the first only.
class SampleArchive : public ::testing::Test {
  protected:
    // Runs once after the last test of the suite. Everything the tests write lies below `base_`,
    // so one removal clears it; the check covers a run in which no test built an archive.
    static void TearDownTestSuite() {
        if (!base_.empty()) fs::remove_all(base_);
    }

    // Builds archive `i` (0 to 2) on the first request and hands out its root. Tests can therefore
    // run alone or in any order, and must leave the tree as they found it because later tests read
    // the same files.
    static const fs::path& archive(int i) {
        if (base_.empty()) {
            base_ = tamvok::testing::fresh_temp_folder("sample_test");
        }
        if (!built_[i]) {
            SampleOptions options;
            options.folder = base_ / ("archive" + std::to_string(i));
            // Indexes 0 and 1 share seed 1 and index 2 gets seed 2, so 0 against 1 shows
            // determinism and 0 against 2 shows that the seed matters.
            options.seed = i == 2 ? 2 : 1;
            options.refdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";
            summaries_[i] = build_sample_archive(options);
            roots_[i] = options.folder;
            // Set last: if the build throws, the flag stays false and the next caller doesn't
            // receive a half-written archive as a finished one.
            built_[i] = true;
        }
        return roots_[i];
    }
    static const SampleSummary& summary() {
        // Called for its effect: the summary is filled only when archive 0 is built.
        archive(0);
        return summaries_[0];
    }
    // Parses each database's manifest once and keeps it. References into a std::map stay valid
    // when other entries are added, so a test may hold one manifest while asking for the next.
    static const JsonValue& manifest(const std::string& db) {
        if (!manifests_.count(db)) {
            manifests_[db] = parse_json(file_bytes(archive(0) / "manifest" / (db + ".json")));
        }
        return manifests_.at(db);
    }
    static const JsonValue& volumes() {
        // A null value means that the file hasn't been parsed yet.
        if (volumes_.is_null())
            volumes_ = parse_json(file_bytes(archive(0) / "manifest" / "volumes.json"));
        return volumes_;
    }
    static fs::path inventory_path(const std::string& db) {
        return archive(0) / "inventory" / (db + ".inv");
    }

    // Static because gtest makes a new fixture object for every test; as ordinary members these
    // would be lost and the archives built again each time.
    static inline fs::path base_;
    static inline fs::path roots_[3];
    static inline bool built_[3] = {false, false, false};
    static inline SampleSummary summaries_[3];
    static inline std::map<std::string, JsonValue> manifests_;
    static inline JsonValue volumes_;
};

// Reads a whole tree into memory, keyed by path relative to the root with forward slashes, so
// trees under different roots can be compared name by name.
std::map<std::string, std::string> files_below(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).generic_string()] = file_bytes(e.path());
    }
    return files;
}

TEST_F(SampleArchive, SameSeedGivesTheSameBytes) {
    const fs::path root = archive(0), other = archive(1);
    const std::map<std::string, std::string> a = files_below(root);
    const std::map<std::string, std::string> b = files_below(other);
    // Equal counts, with every name of the first found in the second, prove that the two sets of
    // names are the same. The loop alone would miss extra files in the second archive.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        std::string expected = b.at(name);
        // The one file allowed to differ: the second archive's root is rewritten to the first's
        // before the comparison, so any other difference in it still fails.
        if (name == "software/tamvok_.ini") {
            // The initialisation file names the archive's own folders.
            std::string text = expected;
            const std::string from = other.generic_string(), to = root.generic_string();
            // The search resumes behind the inserted text, at + to.size(), so a replacement is
            // never scanned again, even if the new root contained the old one.
            for (size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
            }
            expected = text;
        }
        // The comparison is done inside EXPECT_TRUE so that a failure prints the file name and not
        // the contents of two binary files.
        EXPECT_TRUE(bytes == expected) << name << " differs between two builds with the same seed";
    }
}

TEST_F(SampleArchive, OtherSeedGivesOtherInventories) {
    // Each database is compared separately, so a seed that reached only one or two of the three
    // inventories would be noticed.
    for (const char* db : {"trkrux", "hydzuv", "wykrux"}) {
        const std::string name = std::string("inventory/") + db + ".inv";
        EXPECT_NE(file_bytes(archive(0) / name), file_bytes(archive(2) / name)) << db;
    }
}

// Generated and reference bytes are judged apart: the generated part must stay under 10 million
// bytes, while the reference part must exceed 15 million, which shows that the tables really were
// copied. The survey counts keep each database small but not trivial.
TEST_F(SampleArchive, SizesStayWithinTheBudget) {
    const SampleSummary& s = summary();
    EXPECT_LT(s.generated_bytes, 10'000'000u);
    EXPECT_GT(s.reference_bytes, 15'000'000u);
    ASSERT_EQ(s.databases.size(), 3u);
    for (const DatabaseSummary& d : s.databases) {
        EXPECT_GE(d.surveys, 24) << d.id;
        EXPECT_LE(d.surveys, 60) << d.id;
        EXPECT_GT(d.survey_records, 5000) << d.id;
    }
}

// Trackline inventory -----------------------------------------------------------------------

TEST_F(SampleArchive, TracklineWalkVisitsEveryEntryOnceInInstitutionOrder) {
    // The inventory is read in two ways, by following the links stored in the file through
    // `reader` and as a full list through read_inventory. The test then holds each against the
    // other.
    trk::InventoryReader reader(inventory_path("trkrux"), trk::Kind::Trackline);
    const trk::INV_HEADER_RECORD& h = reader.header();
    EXPECT_EQ(h.Version, 50);
    EXPECT_EQ(h.DateSorted, kSampleDateSorted);
    EXPECT_NE(h.loc1stInst, 0);
    EXPECT_EQ(h.loc1stVask, h.loc1stInst);
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    // The expected locations are computed from the entries alone, so the links stored in the file
    // are checked against something that doesn't depend on them.
    const std::vector<int32_t> locs = trk::lay_out(inv.entries);
    EXPECT_EQ(h.loceof, trk::end_location(inv.entries));

    std::vector<int32_t> walked;
    for (int32_t loc = h.loc1stInst; loc != h.loceof; loc = reader.read_words(loc).chain) {
        ASSERT_TRUE(reader.is_entry_start(loc)) << loc;
        // Ends the walk if the chain loops back on itself. With n entries the walk may gather n +
        // 1 locations before this fails, where a bare loop would never reach `loceof`.
        ASSERT_LE(walked.size(), locs.size());
        walked.push_back(loc);
    }
    EXPECT_EQ(walked, locs);  // every entry once, and file order is the sort order

    std::string prev_inst, prev_vask;
    for (size_t i = 0; i < inv.entries.size(); ++i) {
        const trk::INV_SURVEY_ENTRY& e = inv.entries[i];
        // word1 holds the entry's own location and word2 that of its successor; the last entry
        // points to the end location.
        EXPECT_EQ(e.words.word1, locs[i]);
        EXPECT_EQ(e.words.word2, i + 1 < locs.size() ? locs[i + 1] : h.loceof);
        const std::string inst = formats::format_a(e.institution, 24);
        // Entries must rise by institution and, within one institution, by Vask number. Both
        // comparisons are strict, so a repeated number in the same institution fails too.
        EXPECT_TRUE(prev_inst < inst || (prev_inst == inst && prev_vask < e.ids.vask))
            << e.ids.vask;
        // The institution's block: the skip is the first entry of the next institution.
        int32_t expected_skip = h.loceof;
        // Entries are in sort order, so the first later entry with another institution starts the
        // next block. For locations L0, L1, L2 with institutions A, A, B, the first two skip to L2
        // and the last keeps `loceof`.
        for (size_t k = i + 1; k < inv.entries.size(); ++k) {
            if (formats::format_a(inv.entries[k].institution, 24) != inst) {
                expected_skip = locs[k];
                break;
            }
        }
        EXPECT_EQ(e.words.skip, expected_skip) << e.ids.vask;
        int32_t expected_word4 = h.loceof;
        // The same search as for the skip, but the block is made of entries that share the first
        // four characters of the Vask number, so its borders can fall elsewhere than the
        // institution's.
        for (size_t k = i + 1; k < inv.entries.size(); ++k) {
            if (inv.entries[k].ids.vask.substr(0, 4) != e.ids.vask.substr(0, 4)) {
                expected_word4 = locs[k];
                break;
            }
        }
        EXPECT_EQ(e.words.word4, expected_word4) << e.ids.vask;
        // Squares ascending, within their room.
        EXPECT_TRUE(std::is_sorted(e.squares.begin(), e.squares.end()));
        EXPECT_LE(e.squares.size(), 30u);
        EXPECT_EQ(e.limits.nav_points, static_cast<int16_t>(e.nav.size()));
        prev_inst = inst;
        prev_vask = e.ids.vask;
    }
}

TEST_F(SampleArchive, TracklineNavigationIsWellFormed) {
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    for (const trk::INV_SURVEY_ENTRY& e : inv.entries) {
        // With fewer than two records the first would also be the last, and the first flag
        // couldn't tell start from end.
        ASSERT_GE(e.nav.size(), 2u) << e.ids.survey_id;
        int64_t tenths = 0;
        int32_t prev_record = 0;
        for (size_t j = 0; j < e.nav.size(); ++j) {
            const trk::INV_NAV_RECORD& n = e.nav[j];
            ASSERT_EQ(n.flags.size(), 6u);
            // The first flag gives the place in the track: '1' for the first record, '3' for the
            // last, '2' between them. Three records read 1, 2, 3.
            EXPECT_EQ(n.flags[0], j == 0 ? '1' : (j + 1 == e.nav.size() ? '3' : '2'));
            for (char f : n.flags) EXPECT_NE(std::string("0123").find(f), std::string::npos);
            // `prev_record` starts at 0, so the record numbers must begin at 1 or more and rise
            // strictly; together with the limit below, each points to a record the survey has.
            EXPECT_GT(n.data_record, prev_record);
            EXPECT_LE(n.data_record, e.ids.record_count1);
            // Splits mmddhhmm by division: 3150742 gives month 3 and, from 315 % 100, day 15. The
            // leading zero of the month is lost in the integer, which doesn't matter here.
            const int month = n.time_mmddhhmm / 1000000, day = n.time_mmddhhmm / 10000 % 100;
            EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << n.time_mmddhhmm;
            EXPECT_LT(n.clock() / 100, 24);
            EXPECT_LT(n.clock() % 100, 60);
            EXPECT_GE(n.segment_tenths_nm, 0);
            // A segment length belongs to the stretch leading up to its record, so the first
            // record has none and the sum below counts each stretch once.
            if (j == 0) {
                EXPECT_EQ(n.segment_tenths_nm, 0);
            }
            tenths += n.segment_tenths_nm;
            prev_record = n.data_record;
        }
        // The last navigation record must stand on the last data record, so the track covers the
        // survey to its end.
        EXPECT_EQ(e.nav.back().data_record, e.ids.record_count1);
        // The lengths are in tenths of a mile, so 12347 tenths are 1234.7 miles. The tolerance of
        // 0.51 leaves room for a total rounded to a whole mile, such as 1235, and a little for
        // floating point.
        EXPECT_NEAR(e.ids.mileage1, tenths / 10.0, 0.51) << e.ids.survey_id;
        // Speeds of 8 to 12 knots: the mileage fits the duration.
        EXPECT_GE(e.limits.value11_tenths, 80);
        EXPECT_LE(e.limits.value11_tenths, 120);
    }
}

// Goes both ways for every survey in the manifest, from number to survey identifier and from
// identifier to number, so an entry that only one of the searches can reach is noticed.
TEST_F(SampleArchive, LookupRoutinesFindEverySurvey) {
    for (const char* db : {"trkrux", "hydzuv", "wykrux"}) {
        InventoryLookup lookup(inventory_path(db), db);
        for (const JsonValue& s : manifest(db)["surveys"].array()) {
            // The manifest stores the number under "vask" for trackline surveys and under "number"
            // for the other two databases.
            const std::string number =
                std::string(db) == "trkrux" ? s["vask"].string() : s["number"].string();
            const std::string survey_id = s["survey_id"].string();
            std::string found_survey;
            // Keys are brought to eight characters before the call, and the results are compared
            // at the same width, because the manifest's text may be shorter than the inventory's
            // field.
            ASSERT_TRUE(lookup.FINDVASK(formats::format_a(number, 8), found_survey))
                << db << " " << number;
            EXPECT_EQ(found_survey, formats::format_a(survey_id, 8));
            std::string found_number;
            ASSERT_TRUE(lookup.FINDCRUZ(formats::format_a(survey_id, 8), found_number))
                << db << " " << survey_id;
            EXPECT_EQ(found_number, formats::format_a(number, 8));
            // The location written in the manifest must also lead to a header, which ties the
            // manifest to the layout of the binary file.
            EXPECT_TRUE(lookup.FINDHEADER_BY_LOC(static_cast<int32_t>(s["loc"].integer())));
        }
        std::string none;
        // The search must also be able to fail: a number that isn't in the inventory has to give
        // false, not the nearest entry.
        EXPECT_FALSE(lookup.FINDVASK("ZZ999999", none)) << db;
    }
}

// Hydrographic and Wyk inventories ----------------------------------------------------------

void check_hydro_walk(const fs::path& path, hyd::Kind kind) {
    hyd::InventoryReader reader(path, kind);
    const hyd::INV_HEADER_RECORD& h = reader.header();
    EXPECT_EQ(h.Version, 50);
    EXPECT_EQ(h.DateSorted, kSampleDateSorted);
    EXPECT_NE(h.loc1stVask, 0);
    // Both start words are set; the Wyk reader takes the 16-byte header run only.
    const hyd::Inventory inv = hyd::read_inventory(path, kind);
    EXPECT_EQ(inv.header.loc1stship, inv.header.loc1stVask);
    const std::vector<int32_t> locs = hyd::lay_out(inv.entries);
    EXPECT_EQ(h.loceof, hyd::end_location(inv.entries));
    std::vector<int32_t> walked;
    // The start word depends on the kind, although both words must hold the same location; each
    // kind is therefore walked from the word that its own reader supplies.
    const int32_t start = kind == hyd::Kind::Wyk ? h.loc1stVask : h.loc1stship;
    for (int32_t loc = start; loc != h.loceof; loc = reader.read_links(loc).chain) {
        ASSERT_TRUE(reader.is_entry_start(loc)) << loc;
        // As in the trackline walk, this bound turns a circular chain into a failure instead of an
        // endless loop.
        ASSERT_LE(walked.size(), locs.size());
        walked.push_back(loc);
    }
    EXPECT_EQ(walked, locs);
    std::string prev_source, prev_number;
    for (size_t i = 0; i < inv.entries.size(); ++i) {
        const hyd::INV_SURVEY_ENTRY& e = inv.entries[i];
        const std::string source = hyd::source_of(e, kind);
        // Here word1 is the link to the next entry, unlike the trackline inventory, where word1 is
        // the entry's own location.
        EXPECT_EQ(e.links.word1, i + 1 < locs.size() ? locs[i + 1] : h.loceof);
        EXPECT_TRUE(prev_source < source || (prev_source == source && prev_number < e.number))
            << e.number;
        // Stricter than the check above it: numbers must rise through the whole inventory, also
        // from one source to the next, so a single file order serves both sort keys.
        EXPECT_LT(prev_number, e.number);
        // Ties the number to its block. For Wyk the leading characters must be the source itself;
        // for the hydrographic kind the block is the first four characters, so this holds only
        // while number_block_length gives 4.
        EXPECT_EQ(e.number.substr(0, static_cast<size_t>(hyd::number_block_length(kind))),
                  kind == hyd::Kind::Wyk ? source : e.number.substr(0, 4));
        int32_t expected_skip = h.loceof;
        // Finds the start of the next source's block; entries of the last source find none and
        // keep the end location.
        for (size_t k = i + 1; k < inv.entries.size(); ++k) {
            if (hyd::source_of(inv.entries[k], kind) != source) {
                expected_skip = locs[k];
                break;
            }
        }
        EXPECT_EQ(e.links.skip, expected_skip) << e.number;
        EXPECT_EQ(e.database_code, std::string(hyd::database_code(kind)));
        // The count is stored in 16 bits, so the list length is cast to the same width before
        // comparing. The limit of 2700 records keeps it well inside that range.
        EXPECT_EQ(e.nav_summary.nav_points, static_cast<int16_t>(e.nav.size()));
        EXPECT_LE(e.nav.size(), 2700u);
        // Segments end at codes 3, 4 and 7; their number is in loc+13 value 3.
        int segments = 0;
        // Counts the closing codes instead of the opening ones, so a segment counts only once it
        // has been ended. Codes 1, 3, 2, 4 make two segments.
        for (const hyd::INV_NAV_RECORD& n : e.nav) {
            if (n.code == 3 || n.code == 4 || n.code == 7) ++segments;
        }
        EXPECT_EQ(e.nav_summary.nav_segments, segments) << e.number;
        // The last record must close a segment, otherwise the entry would end in the middle of one
        // that the count above leaves out.
        const int16_t last = e.nav.back().code;
        EXPECT_TRUE(last == 3 || last == 4 || last == 7) << e.number;
        prev_source = source;
        prev_number = e.number;
    }
}

TEST_F(SampleArchive, HydrographicWalkFollowsThePlatforms) {
    check_hydro_walk(inventory_path("hydzuv"), hyd::Kind::Hydrographic);
}

TEST_F(SampleArchive, WykWalkFollowsTheNumbers) {
    check_hydro_walk(inventory_path("wykrux"), hyd::Kind::Wyk);
}

// Volumes and survey files --------------------------------------------------------------------

TEST_F(SampleArchive, EveryVolumeHasItsMarkerAndTheIniNamesIt) {
    const platform::IniDocument ini =
        platform::IniDocument::load(archive(0) / "software" / "tamvok_.ini");
    std::set<std::string> databases;
    for (const JsonValue& v : volumes()["volumes"].array()) {
        const std::string id = v["volume_id"].string();
        databases.insert(v["database"].string());
        // The volume's folder is looked up in the initialisation file, not taken from the
        // manifest, so the test fails if the two disagree.
        const std::optional<std::string> folder = ini.get("Path", formats::ini_volume_key(id));
        ASSERT_TRUE(folder) << id;
        // The slash is added on purpose: fs::path compares element by element, and a path with a
        // trailing slash has one more, empty element than the same path without it.
        EXPECT_EQ(fs::path(*folder), archive(0) / (v["folder"].string() + "/"));
        const std::optional<fs::path> marker = formats::find_volume_marker(*folder);
        ASSERT_TRUE(marker) << id;
        // Finding a marker isn't enough: it must list this volume, since the marker of another
        // volume in the same place would otherwise pass.
        EXPECT_TRUE(formats::read_volume_marker(*marker).lists_volume(id)) << id;
    }
    EXPECT_EQ(databases.size(), 3u);
    int multi = 0, upper = 0;
    // Discs are counted apart from volumes because one disc's marker can name several volumes. The
    // archive must include at least one such disc and at least one marked as upper case, so that
    // readers meet both cases.
    for (const JsonValue& d : volumes()["discs"].array()) {
        const formats::VOLUME_MARKER_FILE marker =
            formats::read_volume_marker(archive(0) / d["marker"].string());
        multi += marker.is_multi_volume() ? 1 : 0;
        upper += d["upper_case"].boolean() ? 1 : 0;
    }
    EXPECT_GE(multi, 1);
    EXPECT_GE(upper, 1);
    for (const char* db : {"TRKRUX", "HYDZUV", "WYKRUX"}) {
        // A missing key becomes an empty path, which can't equal the inventory folder, so absence
        // and a wrong value fail alike.
        EXPECT_EQ(fs::path(ini.get("Path", db).value_or("")), archive(0) / "inventory/") << db;
        EXPECT_TRUE(ini.get("Database", db)) << db;
    }
    for (const char* key : {"SOFTWARE", "HELP", "WORK", "COAST", "VOLDIR"}) {
        const std::string folder = ini.get("Path", key).value_or("");
        // The trailing slash is part of the rule for these keys: a program that joins folder and
        // file name as plain text depends on it. The empty test comes first because back() must
        // not be called on an empty string.
        EXPECT_TRUE(!folder.empty() && folder.back() == '/' && fs::is_directory(folder)) << key;
    }
    EXPECT_TRUE(ini.get("General", "VERSION"));
}

// Rebuilds the records a survey file should hold from the manifest's arrays. The values have no
// names there, only positions 0 to 21, so this list must keep the order in which the manifest is
// written.
std::vector<formats::MGD77_VALUES> manifest_records(const JsonValue& s) {
    std::vector<formats::MGD77_VALUES> records;
    for (const JsonValue& r : s["records"].array()) {
        formats::MGD77_VALUES v;
        v.lat_e5deg = static_cast<int32_t>(r[0].integer());
        v.lon_e5deg = static_cast<int32_t>(r[1].integer());
        v.date_yyyymmdd = static_cast<int32_t>(r[2].integer());
        v.time_hhmmmmm = static_cast<int32_t>(r[3].integer());
        v.twt_e4s = static_cast<int32_t>(r[4].integer());
        v.depth_dm = static_cast<int32_t>(r[5].integer());
        v.mag_total1_dnt = static_cast<int32_t>(r[6].integer());
        v.mag_total2_dnt = static_cast<int32_t>(r[7].integer());
        v.mag_residual_dnt = static_cast<int32_t>(r[8].integer());
        v.mag_sensor_depth = static_cast<int32_t>(r[9].integer());
        v.gravity_dmgal = static_cast<int32_t>(r[10].integer());
        v.eotvos_dmgal = static_cast<int32_t>(r[11].integer());
        v.time_zone_h = static_cast<int16_t>(r[12].integer());
        v.mag_diurnal_dnt = static_cast<int16_t>(r[13].integer());
        v.free_air_dmgal = static_cast<int16_t>(r[14].integer());
        // Single-character fields are stored as strings, and the first character is taken. A blank
        // must therefore be written as a space: an empty string would give a zero character and
        // not match the file.
        v.position_type = r[15].string()[0];
        v.bathy_type = r[16].string()[0];
        v.residual_sensor = r[17].string()[0];
        v.nav_quality = r[18].string()[0];
        v.bathy_correction = r[19].string();
        v.seismic_line = r[20].string();
        v.shot_point = r[21].string();
        records.push_back(v);
    }
    return records;
}

TEST_F(SampleArchive, TracklineFilesReadBackToTheManifest) {
    const platform::IniDocument ini =
        platform::IniDocument::load(archive(0) / "software" / "tamvok_.ini");
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    int missing = 0, blank = 0, found = 0;
    const JsonValue& surveys = manifest("trkrux")["surveys"];
    // The loop below pairs manifest and inventory by index, so the lengths must agree first; the
    // identifier check then confirms each pair.
    ASSERT_EQ(surveys.size(), inv.entries.size());
    for (size_t i = 0; i < surveys.size(); ++i) {
        const JsonValue& s = surveys[i];
        const trk::INV_SURVEY_ENTRY& e = inv.entries[i];
        EXPECT_EQ(e.ids.survey_id, s["survey_id"].string());
        // A null volume stands for a survey without data on any volume. The inventory must then
        // leave its directory field blank, and there is no file to look for.
        if (s["volume"].is_null()) {
            EXPECT_TRUE(formats::trim_right(e.voldir).empty());
            ++blank;
            continue;
        }
        // Found the way the retrieval worker finds it: VOL_ folder, then c77/<VOLDIR>/<id>.c77.
        const formats::C77SurveyLocation where =
            formats::locate_c77_survey(e.voldir, e.ids.survey_id);
        EXPECT_EQ(where.volume_id, s["volume"].string());
        // An unknown volume yields an empty folder and so ends as a file that isn't found, which
        // the checks below report.
        const std::string folder =
            ini.get("Path", formats::ini_volume_key(where.volume_id)).value_or("");
        const std::optional<fs::path> path = formats::find_c77_survey_file(folder, where);
        // This survey names a volume but its file is left out, so the search must come back empty
        // instead of settling for another file.
        if (s["file_missing"].boolean()) {
            EXPECT_TRUE(s["file"].is_null());
            EXPECT_FALSE(path) << e.ids.survey_id;
            ++missing;
            continue;
        }
        ASSERT_TRUE(path) << e.ids.survey_id;
        EXPECT_EQ(*path, archive(0) / s["file"].string());
        // The mask comes from the inventory entry, because the reader needs it to know which
        // fields each record of this survey contains.
        const formats::C77Mask mask = formats::C77Mask::from_text(e.counts.record_mask);
        const std::vector<formats::MGD77_VALUES> records = formats::read_c77_file(*path, mask);
        // Compares complete records, including the fields that the mask leaves out, so those must
        // hold the same filler values in the manifest as the reader supplies.
        EXPECT_EQ(records, manifest_records(s)) << e.ids.survey_id;
        EXPECT_EQ(static_cast<int32_t>(records.size()), e.ids.record_count1);
        ++found;
    }
    // The special cases are counted exactly: one survey with its file missing and one without a
    // volume. The lower bound on `found` keeps the test from passing by skipping nearly
    // everything.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(blank, 1);
    EXPECT_GT(found, 20);
}

TEST_F(SampleArchive, HydroFilesReadBackToTheManifest) {
    const platform::IniDocument ini =
        platform::IniDocument::load(archive(0) / "software" / "tamvok_.ini");
    for (const char* db : {"hydzuv", "wykrux"}) {
        const hyd::Kind kind =
            std::string(db) == "wykrux" ? hyd::Kind::Wyk : hyd::Kind::Hydrographic;
        const hyd::Inventory inv = hyd::read_inventory(inventory_path(db), kind);
        const JsonValue& surveys = manifest(db)["surveys"];
        ASSERT_EQ(surveys.size(), inv.entries.size());
        int m93 = 0, missing = 0;
        for (size_t i = 0; i < surveys.size(); ++i) {
            const JsonValue& s = surveys[i];
            const hyd::INV_SURVEY_ENTRY& e = inv.entries[i];
            if (s["volume"].is_null()) continue;
            // Unlike the trackline lookup, this one needs the database name and the number as well
            // as the identifier, and its result also says which of the two file formats to expect.
            const formats::HydroSurveyLocation where =
                formats::locate_hydro_survey(db, e.voldir, e.number, e.survey_id);
            const std::string folder =
                ini.get("Path", formats::ini_volume_key(where.volume_id)).value_or("");
            const std::optional<fs::path> path = formats::find_hydro_survey_file(folder, where);
            if (s["file_missing"].boolean()) {
                EXPECT_FALSE(path);
                ++missing;
                continue;
            }
            ASSERT_TRUE(path) << db << " " << e.number;
            const JsonValue& records = s["records"];
            // The two formats have separate readers. An M93 record is compared on position and
            // depth in metres, while a B93 record has depth in decimetres and a code as fourth
            // value.
            if (where.kind == formats::HydroFileKind::kM93) {
                ++m93;
                const std::vector<formats::M93_RECORD> read = formats::read_m93_file(*path);
                ASSERT_EQ(read.size(), records.size());
                for (size_t k = 0; k < read.size(); ++k) {
                    EXPECT_EQ(read[k].lat_udeg, records[k][0].integer());
                    EXPECT_EQ(read[k].lon_udeg, records[k][1].integer());
                    EXPECT_EQ(read[k].depth_m, records[k][2].integer());
                }
                // For an M93 file all the records together make up counts[7].
                EXPECT_EQ(static_cast<int32_t>(read.size()), e.counts[7]);
            } else {
                const std::vector<formats::B93_RECORD> read = formats::read_b93_file(*path);
                ASSERT_EQ(read.size(), records.size());
                int32_t soundings = 0;
                for (size_t k = 0; k < read.size(); ++k) {
                    EXPECT_EQ(read[k].lat_udeg, records[k][0].integer());
                    EXPECT_EQ(read[k].lon_udeg, records[k][1].integer());
                    EXPECT_EQ(read[k].depth_dm, records[k][2].integer());
                    EXPECT_EQ(read[k].code, records[k][3].integer());
                    soundings += read[k].is_sounding() ? 1 : 0;
                }
                // The soundings are spread over four counters and the remaining records go into
                // counts[9]. Of 100 records with 90 soundings, the four must add up to 90 and
                // counts[9] must be 10.
                EXPECT_EQ(soundings, e.counts[0] + e.counts[7] + e.counts[10] + e.counts[11]);
                EXPECT_EQ(static_cast<int32_t>(read.size()) - soundings, e.counts[9]);
            }
        }
        // Only the hydrographic database is held to exact numbers of M93 and missing files. For
        // Wyk the same cases are counted but nothing is required of them.
        if (kind == hyd::Kind::Hydrographic) {
            EXPECT_EQ(m93, 1);
            EXPECT_EQ(missing, 1);
        }
    }
}

TEST_F(SampleArchive, FeatureCodesOfTheSurveysAreInTheTable) {
    const std::vector<formats::TCartoCodeRec> table =
        formats::read_feature_codes(archive(0) / "software" / formats::kFeatureCodeFileName);
    // The code for soundings must be in the table too. It is checked once here because the loop
    // below passes over every sounding.
    ASSERT_NE(formats::find_carto_code(table, formats::kSoundingCartoCode), nullptr);
    int features = 0;
    for (const char* db : {"hydzuv", "wykrux"}) {
        for (const JsonValue& s : manifest(db)["surveys"].array()) {
            // Only the records of b93 files have a fourth value with a code; reading r[3] from the
            // others would go past their three values.
            if (s["file_kind"].string() != "b93") continue;
            for (const JsonValue& r : s["records"].array()) {
                // A record with nothing but its code set is enough to use the format's own
                // is_sounding and carto_code, so the test needs no copy of those rules.
                formats::B93_RECORD rec;
                rec.code = static_cast<int16_t>(r[3].integer());
                if (rec.is_sounding()) continue;
                ++features;
                EXPECT_NE(formats::find_carto_code(table, rec.carto_code()), nullptr) << rec.code;
            }
        }
    }
    // Shows that the loop really met features; with soundings alone it would have checked nothing.
    EXPECT_GT(features, 50);
}

// Areas ---------------------------------------------------------------------------------------

bool any_nav_inside(const WorkerPolygon& polygon,
                    const std::vector<std::pair<int32_t, int32_t>>& points) {
    for (const auto& [lat, lon] : points) {
        if (point_in_polygon(polygon, static_cast<float>(lat / 1e4), static_cast<float>(lon / 1e4)))
            return true;
    }
    return false;
}

TEST_F(SampleArchive, AreaListsHoldTheSurveysOfTheirAreas) {
    const trk::Inventory trk_inv =
        trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    const hyd::Inventory hyd_inv =
        hyd::read_inventory(inventory_path("hydzuv"), hyd::Kind::Hydrographic);
    const hyd::Inventory wyk_inv = hyd::read_inventory(inventory_path("wykrux"), hyd::Kind::Wyk);
    for (const char* db : {"trkrux", "hydzuv", "wykrux"}) {
        const std::vector<formats::PredefinedArea> areas = formats::read_area_polygon_file(
            archive(0) / "inventory" / formats::area_polygon_file_name(db));
        ASSERT_GE(areas.size(), 2u) << db;
        int nonempty = 0;
        bool dateline = false;
        for (const formats::PredefinedArea& area : areas) {
            // The key must begin with the six-letter database name, which ties each area to the
            // database whose polygon file it was read from.
            EXPECT_EQ(area.key.substr(0, 6), db);
            EXPECT_LE(area.vertices.size(), 30u);
            dateline = dateline || area.across_dateline;
            const formats::AreaList list = formats::read_area_list(
                archive(0) / "inventory" / formats::area_list_file_name(area.key));
            EXPECT_EQ(list.date_sorted, kSampleDateSorted);
            // The list file repeats its area, and that copy must agree with the polygon file in
            // every compared field.
            EXPECT_EQ(list.area, area);
            EXPECT_TRUE(std::is_sorted(list.locations.begin(), list.locations.end()));
            std::vector<int32_t> expected;
            const WorkerPolygon polygon = worker_polygon(area);
            if (std::string(db) == "trkrux") {
                // The expected list comes from the same kind of function the tools use, so
                // agreement with it alone would not show that the rule is right. The point checks
                // below judge the list by plain geometry.
                expected = trackline_area_locations(trk_inv, area);
                const std::vector<int32_t> locs = trk::lay_out(trk_inv.entries);
                for (size_t i = 0; i < locs.size(); ++i) {
                    std::vector<std::pair<int32_t, int32_t>> points;
                    for (const trk::INV_NAV_RECORD& n : trk_inv.entries[i].nav)
                        points.emplace_back(n.lat_e4deg, n.lon_e4deg);
                    const bool listed =
                        std::count(list.locations.begin(), list.locations.end(), locs[i]) > 0;
                    // For tracklines the two directions are checked with different strictness: a
                    // listed survey needs at least one navigation point inside, and an unlisted
                    // one may have at most one. A survey with exactly one point inside may
                    // therefore go either way.
                    if (listed) {
                        EXPECT_TRUE(any_nav_inside(polygon, points)) << area.key;
                    }
                    // A survey with several miles inside is listed.
                    if (!listed) {
                        int inside = 0;
                        for (const auto& [lat, lon] : points) {
                            // The boolean result is added as 0 or 1, which counts the points
                            // inside the polygon.
                            inside += point_in_polygon(polygon, static_cast<float>(lat / 1e4),
                                                       static_cast<float>(lon / 1e4));
                        }
                        EXPECT_LT(inside, 2) << area.key << " " << trk_inv.entries[i].ids.survey_id;
                    }
                }
            } else {
                const hyd::Inventory& inv = std::string(db) == "hydzuv" ? hyd_inv : wyk_inv;
                expected = hydro_area_locations(inv, area);
                const std::vector<int32_t> locs = hyd::lay_out(inv.entries);
                for (size_t i = 0; i < locs.size(); ++i) {
                    std::vector<std::pair<int32_t, int32_t>> points;
                    for (const hyd::INV_NAV_RECORD& n : inv.entries[i].nav)
                        points.emplace_back(n.lat_e4deg, n.lon_e4deg);
                    const bool listed =
                        std::count(list.locations.begin(), list.locations.end(), locs[i]) > 0;
                    // For these databases the rule is exact: a survey is listed if, and only if,
                    // at least one of its navigation points lies inside.
                    EXPECT_EQ(listed, any_nav_inside(polygon, points))
                        << area.key << " " << inv.entries[i].number;
                }
            }
            EXPECT_EQ(list.locations, expected) << area.key;
            nonempty += list.locations.empty() ? 0 : 1;
        }
        // At least two areas must hold surveys, otherwise empty lists could match empty
        // expectations throughout.
        EXPECT_GE(nonempty, 2) << db;
        // The hydrographic surveys are kept to a region far from 180 degrees, so only the other
        // two databases must have an area across the date line.
        if (std::string(db) != "hydzuv") {
            EXPECT_TRUE(dateline) << db;
        }
    }
}

// Headers and data records --------------------------------------------------------------------

bool valid_date(int64_t d) {
    const int64_t y = d / 10000, m = d / 100 % 100, day = d % 100;
    return y >= 1950 && y <= 2035 && m >= 1 && m <= 12 && day >= 1 && day <= 31;
}

// A small check of the published MGD77 header layout.
std::vector<std::string> mgd77_header_problems(const formats::HEADER_RECORD_SET& h,
                                               const trk::INV_SURVEY_ENTRY& e) {
    std::vector<std::string> problems;
    // Failed checks are collected and the function goes on, so one wrong field doesn't hide the
    // others. The caller prints the first and treats an empty list as success.
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    };
    // Line and column numbers count from 1, as in the format's description. Columns 79 and 80 of
    // each of the 24 lines hold its number with two digits, from 01 to 24.
    for (int line = 1; line <= 24; ++line) {
        check(h.line(line).size() == 80, "line width");
        check(h.field(line, 79, 2) == formats::format_zero(line, 2),
              "sequence number of line " + std::to_string(line));
    }
    check(h.field(1, 1, 1) == "4", "record type");
    check(h.field(1, 2, 8) == formats::format_a(e.ids.survey_id, 8), "survey identifier");
    check(h.field(1, 10, 5) == "MGD77", "format acronym");
    // The field is eight characters wide and the inventory's number is compared as it stands, so
    // that number must already have its full width.
    check(h.field(1, 15, 8) == e.ids.vask, "Vask number");
    // Each of the five characters is tested by itself, and the digits 0, 1, 3 and 5 are the values
    // allowed.
    for (char c : h.field(1, 27, 5))
        check(std::string("0135").find(c) != std::string::npos, "parameter surveyed code");
    check(valid_date(formats::read_int(h.line(1), 32, 8).value_or(0)), "file creation date");
    check(formats::read_trimmed(h.line(1), 40, 39) == formats::read_trimmed(e.institution, 1, 24),
          "institution");
    check(!formats::field_blank(h.line(2), 19, 21), "platform name");
    check(h.field(2, 40, 1) == "1", "platform type code");
    check(valid_date(formats::read_int(h.line(4), 1, 8).value_or(0)), "departure date");
    check(valid_date(formats::read_int(h.line(4), 41, 8).value_or(0)), "arrival date");
    // The years in the header and in the inventory's limits are written separately, so they are
    // compared to keep the two descriptions of one survey in step.
    check(formats::read_int(h.line(4), 1, 4).value_or(0) == e.limits.first_year, "departure year");
    check(formats::read_int(h.line(4), 41, 4).value_or(0) == e.limits.last_year, "arrival year");
    check(h.field(10, 1, 2) == "A(", "format description");
    check(formats::read_trimmed(h.line(11), 1, 20) == "F6.1,F5.1,A5,A6,I1)",
          "format description end");
    // The fallback of -999 can't be a latitude or longitude in degrees, so an unreadable field
    // can't pass by chance as 0 would for a survey at the equator. The next three limits use it in
    // the same way.
    check(formats::read_int(h.line(11), 41, 3).value_or(-999) == e.limits.north_deg,
          "topmost latitude");
    check(formats::read_int(h.line(11), 44, 3).value_or(-999) == e.limits.south_deg,
          "bottommost latitude");
    check(formats::read_int(h.line(11), 47, 4).value_or(-999) == e.limits.west_deg,
          "leftmost longitude");
    check(formats::read_int(h.line(11), 51, 4).value_or(-999) == e.limits.east_deg,
          "rightmost longitude");
    check(
        formats::read_int(h.line(16), 1, 2).value_or(-1) == static_cast<int64_t>(e.squares.size()),
        "square count");
    const std::string ids = h.field(16, 4, 75) + h.field(17, 1, 75);
    std::vector<int16_t> listed;
    std::stringstream in(ids);
    for (std::string item; std::getline(in, item, ',');) {
        // The padding behind the last comma arrives as a blank item, which std::stoi would reject
        // with an exception.
        if (formats::trim(item).empty()) continue;
        listed.push_back(static_cast<int16_t>(std::stoi(item)));
    }
    // Equal vectors mean the same numbers in the same order, so the ascending order of the
    // inventory's squares holds in the header too.
    check(listed == e.squares, "ten-degree identifiers");
    return problems;
}

TEST_F(SampleArchive, TracklineHeadersFollowTheMgd77Layout) {
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    for (const trk::INV_SURVEY_ENTRY& e : inv.entries) {
        const std::vector<std::string> problems = mgd77_header_problems(e.header, e);
        EXPECT_TRUE(problems.empty())
            << e.ids.survey_id << ": " << (problems.empty() ? "" : problems.front());
    }
}

// Takes the records from the manifest instead of the survey files, so surveys whose file is
// missing are examined as well. The file tests show that the files hold the same values.
TEST_F(SampleArchive, TracklineRecordsAreValidMgd77Records) {
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    const JsonValue& surveys = manifest("trkrux")["surveys"];
    for (size_t i = 0; i < inv.entries.size(); ++i) {
        const trk::INV_SURVEY_ENTRY& e = inv.entries[i];
        const std::vector<formats::MGD77_VALUES> records = manifest_records(surveys[i]);
        ASSERT_FALSE(records.empty());
        const formats::C77Mask mask = formats::C77Mask::from_text(e.counts.record_mask);
        int64_t previous = -1;
        for (const formats::MGD77_VALUES& v : records) {
            ASSERT_TRUE(valid_date(v.date_yyyymmdd)) << e.ids.survey_id;
            // The time is hhmmmmm, with minutes in thousandths: 1423500 gives hour 14 and 23500,
            // which is 23.5 minutes. The upper limit of 60000 is therefore 60 minutes.
            const int hh = v.time_hhmmmmm / 100000, mmmmm = v.time_hhmmmmm % 100000;
            ASSERT_TRUE(hh < 24 && mmmmm < 60000) << v.time_hhmmmmm;
            // Date and time are joined into one number that sorts by time: 19870315 and 1423500
            // give 198703151423500. This needs 64 bits, and the cast comes before the
            // multiplication so that it can't overflow.
            const int64_t stamp = static_cast<int64_t>(v.date_yyyymmdd) * 10000000 + v.time_hhmmmmm;
            ASSERT_GT(stamp, previous) << e.ids.survey_id << " times must increase";
            previous = stamp;
            // Positions are in units of 0.00001 degree, so 9000000 is 90 degrees and 18000000 is
            // 180.
            ASSERT_LE(std::abs(v.lat_e5deg), 9000000);
            ASSERT_LE(std::abs(v.lon_e5deg), 18000000);
            // A field that the mask includes must hold a real value in every record, so it has to
            // stay below the run of nines with which MGD77 fills absent values.
            if (mask.has(formats::C77_RECORD::kTravelTime)) {
                ASSERT_LT(v.twt_e4s, 999999);
            }
            if (mask.has(formats::C77_RECORD::kCorrectedDepth)) {
                ASSERT_LT(v.depth_dm, 999999);
                ASSERT_TRUE(v.bathy_correction == "63" || v.bathy_correction == "97");
            }
            if (mask.has(formats::C77_RECORD::kTravelTime) &&
                mask.has(formats::C77_RECORD::kCorrectedDepth)) {
                // Carter's corrections stay within a few per cent of 1500 m/s.
                const double uncorrected = v.twt_e4s * 0.75;
                ASSERT_NEAR(v.depth_dm, uncorrected, uncorrected * 0.06);
            }
            // Magnetic values can be absent from single records, so the test is on the value and
            // not on the mask. The limits are in tenths of a nanotesla: 20000 to 70000 nT.
            if (v.mag_total1_dnt != formats::kC77MissingMagTotal) {
                ASSERT_GT(v.mag_total1_dnt, 200000);
                ASSERT_LT(v.mag_total1_dnt, 700000);
                ASSERT_LT(std::abs(v.mag_residual_dnt), 99999);
            }
            // Gravity is handled like the magnetic field, in tenths of a milligal: the limits are
            // 977000 and 984000 mGal, around the values found at the Earth's surface.
            if (v.gravity_dmgal != formats::kC77MissingGravity) {
                ASSERT_GT(v.gravity_dmgal, 9770000);
                ASSERT_LT(v.gravity_dmgal, 9840000);
                ASSERT_LT(std::abs(v.free_air_dmgal), 9999);
            }
        }
        // The first and last records must fall in the years of the inventory's limits. Since the
        // times rise strictly, every record between them does too.
        EXPECT_EQ(records.front().date_yyyymmdd / 10000, e.limits.first_year);
        EXPECT_EQ(records.back().date_yyyymmdd / 10000, e.limits.last_year);
    }
}

// Writes a survey as an MGD77 file (header and standard data records) for GMT's check.
std::string mgd77_file(const trk::INV_SURVEY_ENTRY& e,
                       const std::vector<formats::MGD77_VALUES>& records) {
    using formats::format_signed_zero;
    // Keeps the columns in place: a value that is negative or too long for its field becomes
    // asterisks of the field's width, so -1 at width 6 gives "******". The record keeps its length
    // and the bad field stands out to the reader.
    const auto zero = [](int64_t v, int w) {
        const std::string s = formats::format_zero(v, w);
        return v < 0 || static_cast<int>(s.size()) > w ? std::string(static_cast<size_t>(w), '*')
                                                       : s;
    };
    std::string text;
    for (const std::string& line : e.header.lines) text += line + "\r\n";
    for (const formats::MGD77_VALUES& v : records) {
        // Fields have no separators, so their order and widths are the format: each record is type
        // 5 and 120 characters long. The text fields are appended as they are and must already
        // have their full width.
        std::string r =
            "5" + formats::format_a(e.ids.survey_id, 8) + format_signed_zero(v.time_zone_h, 3) +
            zero(v.date_yyyymmdd, 8) + zero(v.time_hhmmmmm, 7) +
            format_signed_zero(v.lat_e5deg, 8) + format_signed_zero(v.lon_e5deg, 9) +
            v.position_type + zero(v.twt_e4s, 6) + zero(v.depth_dm, 6) + v.bathy_correction +
            v.bathy_type + zero(v.mag_total1_dnt, 6) + zero(v.mag_total2_dnt, 6) +
            format_signed_zero(v.mag_residual_dnt, 6) + v.residual_sensor +
            format_signed_zero(v.mag_diurnal_dnt, 5) + format_signed_zero(v.mag_sensor_depth, 6) +
            zero(v.gravity_dmgal, 7) + format_signed_zero(v.eotvos_dmgal, 6) +
            format_signed_zero(v.free_air_dmgal, 5) + v.seismic_line + v.shot_point + v.nav_quality;
        text += r + "\r\n";
    }
    return text;
}

TEST_F(SampleArchive, GmtReadsTheTracklineSurveysWhenInstalled) {
    // The shell reports by exit status whether the program exists. If it doesn't, the test counts
    // as skipped, so the suite doesn't depend on an optional tool.
    if (std::system("command -v gmt > /dev/null 2>&1") != 0) GTEST_SKIP() << "GMT is not installed";
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    const JsonValue& surveys = manifest("trkrux")["surveys"];
    // Placed beside the archives and not inside one, because other tests compare whole archive
    // trees. It is still below the suite's temporary folder and goes when that is removed.
    const fs::path folder = archive(0).parent_path() / "gmt";
    fs::create_directories(folder);
    for (size_t i = 0; i < inv.entries.size(); ++i) {
        const trk::INV_SURVEY_ENTRY& e = inv.entries[i];
        if (e.limits.last_year > 2026) continue;  // GMT refuses dates in the future
        const std::string id(formats::trim_right(e.ids.survey_id));
        const std::string text = mgd77_file(e, manifest_records(surveys[i]));
        formats::write_file_bytes(folder / (id + ".mgd77"),
                                  std::vector<uint8_t>(text.begin(), text.end()));
        const std::string out = (folder / (id + ".txt")).string();
        // The command runs inside the folder so that the bare identifier finds its .mgd77 file.
        // Error output goes into the same text file, which the assertion below prints if the
        // command fails.
        const std::string command =
            "cd '" + folder.string() + "' && gmt mgd77info " + id + " -E > '" + out + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << id << ": " << file_bytes(out);
        const std::string report = file_bytes(out);
        EXPECT_NE(report.find(id), std::string::npos) << report;
        // Looks for the record count as text anywhere in the report, so it depends little on how
        // the report is laid out. It shows that the records were counted as the inventory states.
        EXPECT_NE(report.find(std::to_string(e.ids.record_count1)), std::string::npos) << report;
    }
}

TEST_F(SampleArchive, HydroHeadersCarryTheirFields) {
    const hyd::Inventory inv =
        hyd::read_inventory(inventory_path("hydzuv"), hyd::Kind::Hydrographic);
    // Sets and counters gather what occurs across all surveys; the loop checks each survey by
    // itself and the expectations after it check the variety.
    std::set<std::string> datums, scales;
    int shifted = 0, late = 0, seven = 0;
    for (const hyd::INV_SURVEY_ENTRY& e : inv.entries) {
        const formats::HEADER_RECORD_SET& h = e.header;
        for (int line = 1; line <= 24; ++line)
            EXPECT_EQ(h.field(line, 79, 2), formats::format_zero(line, 2));
        EXPECT_EQ(h.field(1, 10, 5), "HYD93");
        EXPECT_EQ(h.field(1, 2, 8), formats::format_a(e.survey_id, 8));
        EXPECT_EQ(h.field(1, 15, 8), e.number);
        datums.insert(h.field(7, 1, 5));
        EXPECT_FALSE(formats::field_blank(h.line(7), 40, 5));
        scales.insert(formats::read_trimmed(h.line(3), 67, 12));
        // The header's year must match the box in the inventory. An unreadable field counts as 0
        // and fails.
        EXPECT_EQ(formats::read_int(h.line(3), 59, 4).value_or(0), e.box.first_year);
        // Inside the conus datum-shift grid.
        EXPECT_GT(e.box.box.south_cdeg, 2000);
        EXPECT_LT(e.box.box.north_cdeg, 5000);
        EXPECT_GT(e.box.box.west_cdeg, -13100);
        EXPECT_LT(e.box.box.east_cdeg, -6300);
        // A survey counts as shifted only if both parts of its datum shift are set. Exactly one
        // must be, so that code applying the shift has a case to work on and the others stay
        // unaffected.
        shifted += (e.extent.datum_shift_lat != 0 && e.extent.datum_shift_lon != 0) ? 1 : 0;
        late += e.add_date > 20261217 ? 1 : 0;
        // Trailing blanks are removed first, since the stored identifier may be padded; one survey
        // must have an identifier of just seven characters.
        seven += formats::trim_right(e.survey_id).size() == 7 ? 1 : 0;
        EXPECT_EQ(e.survey_id[0], 'H');
    }
    EXPECT_TRUE(datums.count("ZUV06") && datums.count("ZUV31"));
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(seven, 1);
    bool double_scale = false;
    // A scale text with a slash gives two scales. At least one survey must have such a text, so
    // that programs reading the field meet the double form.
    for (const std::string& s : scales)
        double_scale = double_scale || s.find('/') != std::string::npos;
    EXPECT_TRUE(double_scale);
}

TEST_F(SampleArchive, WykSurveysHaveCoveragesTracksAndPoints) {
    const hyd::Inventory inv = hyd::read_inventory(inventory_path("wykrux"), hyd::Kind::Wyk);
    // Coverage and country lists have different layouts in their files, so each is read with its
    // own layout constant.
    const formats::CodeList coverages = formats::read_code_list(
        archive(0) / "inventory" / "wykrux.cod", formats::kCoverageCodeList);
    const formats::CodeList countries =
        formats::read_code_list(archive(0) / "inventory" / "wykrux.cou", formats::kCountryCodeList);
    std::set<int16_t> codes;
    std::set<std::string> coverage_codes, country_codes;
    int across = 0, blank_project = 0;
    for (const hyd::INV_SURVEY_ENTRY& e : inv.entries) {
        for (const hyd::INV_NAV_RECORD& n : e.nav) codes.insert(n.code);
        coverage_codes.insert(e.number.substr(0, 2));
        country_codes.insert(e.survey_id.substr(0, 2));
        // The first two characters of the number are a coverage code and the first two of the
        // identifier a country code. Both must be in the lookup lists, or a program couldn't show
        // a name for them.
        EXPECT_NE(formats::find_code(coverages, e.number.substr(0, 2)), nullptr) << e.number;
        EXPECT_NE(formats::find_code(countries, e.survey_id.substr(0, 2)), nullptr) << e.survey_id;
        EXPECT_EQ(e.header.field(1, 10, 5), "WYK04");
        EXPECT_FALSE(formats::field_blank(e.header.line(1), 23, 4));
        EXPECT_FALSE(formats::field_blank(e.header.line(1), 27, 3));
        EXPECT_GT(formats::read_int(e.header.line(3), 70, 9).value_or(0), 0);
        EXPECT_TRUE(valid_date(formats::read_int(e.header.line(1), 34, 8).value_or(0)));
        // A box whose east edge is less than its west edge crosses 180 degrees: from 170 to -170
        // it covers 20 degrees, not 340.
        across += e.box.box.east_cdeg < e.box.box.west_cdeg ? 1 : 0;
        blank_project += formats::field_blank(e.header.line(5), 15, 8) ? 1 : 0;
    }
    // Every navigation code from 1 to 7 must occur at least once somewhere in the inventory, so
    // that each kind of shape is there to be drawn.
    for (int16_t c : {1, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(codes.count(c)) << c;
    EXPECT_GE(coverage_codes.size(), 4u);
    EXPECT_GE(country_codes.size(), 6u);
    EXPECT_GE(across, 1);
    EXPECT_GE(blank_project, 1);
}

TEST_F(SampleArchive, TracklineSpecialSurveysArePresent) {
    const trk::Inventory inv = trk::read_inventory(inventory_path("trkrux"), trk::Kind::Trackline);
    int across = 0, new_year = 0, blank = 0, late = 0;
    std::set<std::string> institutions, platforms;
    std::set<int> decades;
    std::set<std::string> masks;
    for (const trk::INV_SURVEY_ENTRY& e : inv.entries) {
        institutions.insert(e.institution);
        platforms.insert(e.header.field(2, 19, 21));
        // Whole-number division by 10 makes the decade: 1987 and 1981 both give 198 and count
        // once.
        decades.insert(e.limits.first_year / 10);
        masks.insert(e.counts.record_mask);
        // East below west marks a box across 180 degrees. Such a survey must have navigation on
        // both sides, which shows that the box wasn't just written the wrong way round.
        if (e.limits.east_deg < e.limits.west_deg) {
            ++across;
            bool east = false, west = false;
            // The conditional picks one of the two flags and the assignment sets it, so after the
            // loop each tells whether the track has a point on its side.
            for (const trk::INV_NAV_RECORD& n : e.nav) (n.lon_e4deg > 0 ? east : west) = true;
            EXPECT_TRUE(east && west);
        }
        if (e.limits.last_year == e.limits.first_year + 1) {
            ++new_year;
            // The stored time has no year, so a survey from December into January starts at a
            // larger number than it ends: 12300000 against 1050000. Readers must take the years
            // from the limits.
            EXPECT_GT(e.nav.front().time_mmddhhmm, e.nav.back().time_mmddhhmm);  // mmdd wraps
        }
        blank += formats::trim_right(e.voldir).empty() ? 1 : 0;
        late += e.words.survey_date > 20261217 ? 1 : 0;
    }
    EXPECT_GE(across, 1);
    EXPECT_GE(new_year, 1);
    // The blank directory and the late date must each occur exactly once; the other lower bounds
    // only ask for enough variety.
    EXPECT_EQ(blank, 1);
    EXPECT_EQ(late, 1);
    EXPECT_GE(institutions.size(), 5u);
    EXPECT_GE(platforms.size(), 10u);
    EXPECT_GE(decades.size(), 5u);
    EXPECT_GE(masks.size(), 5u);
    const std::vector<std::string> sources =
        formats::read_plain_list(archive(0) / "inventory" / "trkrux.cin");
    // Each institution in the inventory must also be in the list of sources, or it couldn't be
    // chosen there. Padding is removed first, because the list is read without it.
    for (const std::string& inst : institutions) {
        EXPECT_NE(std::find(sources.begin(), sources.end(), std::string(formats::trim_right(inst))),
                  sources.end())
            << inst;
    }
}

// Installation --------------------------------------------------------------------------------

TEST_F(SampleArchive, ReferenceDataAndHelpAreInstalled) {
    const fs::path software = archive(0) / "software";
    // Reading the files with the real readers shows more than their presence would: a cut or
    // damaged table would make the reader throw.
    EXPECT_NO_THROW(formats::read_carter_tables(software));
    for (const formats::NadconAreaName& area : formats::kNadconAreas) {
        EXPECT_NO_THROW(formats::read_nadcon_area(software / std::string(area.base_name)))
            << area.base_name;
    }
    for (const char* coast : {"plimex.b00", "kfs1mres.b00", "zuvconus.b00"}) {
        // Constructing the reader is enough to open and check the file; the object is dropped at
        // once.
        EXPECT_NO_THROW(formats::CoastB00Reader(archive(0) / "coast" / coast)) << coast;
    }
    for (const char* page : {"contents.htm", "index.htm", "help.htm", "help_sea.htm",
                             "help_dld.htm", "help_hds.htm", "help_plt.htm", "help_mrb.htm",
                             "help_qw.htm"}) {
        const std::string html = file_bytes(software / "help" / page);
        EXPECT_NE(html.find("<html>"), std::string::npos) << page;
        EXPECT_GT(html.size(), 400u) << page;
        // Every page the contents, the index and the others link to is there.
        for (size_t at = html.find("href=\""); at != std::string::npos;
             at = html.find("href=\"", at + 1)) {
            // Skips the six characters of href=" and takes the target up to the closing quote.
            // Since it is looked up as a file, each link must be the plain name of a page in the
            // help folder, without a fragment.
            const size_t start = at + 6;
            const std::string target = html.substr(start, html.find('"', start) - start);
            EXPECT_TRUE(fs::is_regular_file(software / "help" / target)) << page << " -> " << target;
        }
    }
    EXPECT_TRUE(fs::is_directory(archive(0) / "work"));
    // The work folder must exist but be empty, so that programs start without leftovers.
    EXPECT_TRUE(fs::is_empty(archive(0) / "work"));
}

TEST_F(SampleArchive, LookupListsReadBack) {
    const fs::path inv = archive(0) / "inventory";
    EXPECT_GE(formats::read_plain_list(inv / "hydzuv.cpl").size(), 10u);
    // Pairs each file with its layout, because the datum lists of the two databases are not laid
    // out alike even where their extensions match.
    for (const auto& [file, layout] : std::vector<std::pair<std::string, formats::CodeListLayout>>{
             {"hydzuv.chd", formats::kHydHorizontalDatumList},
             {"hydzuv.csd", formats::kHydVerticalDatumList},
             {"wykrux.chd", formats::kWykHorizontalDatumList},
             {"wykrux.csd", formats::kWykSoundingDatumList}}) {
        const formats::CodeList list = formats::read_code_list(inv / file, layout);
        // The closing entry must be present, which also shows that the reader went through to the
        // end of the list.
        EXPECT_TRUE(list.terminator) << file;
        EXPECT_GE(list.entries.size(), 4u) << file;
    }
    const formats::CodeList chd =
        formats::read_code_list(inv / "hydzuv.chd", formats::kHydHorizontalDatumList);
    for (const char* code : {"ZUV06", "ZUV31", "ZUV33"})
        EXPECT_NE(formats::find_code(chd, code), nullptr) << code;
    for (const char* ext : {".car", ".cgr", ".cpr"}) {
        const std::string text = file_bytes(inv / ("wykrux" + std::string(ext)));
        // The line break in front makes the match start at the beginning of a line, so the letters
        // inside another entry don't count. The entry can't be the first in the file.
        EXPECT_NE(text.find("\r\nZZ "), std::string::npos) << ext;
    }
}

// The region table beside the manifest: one row per database and region, checked against
// the manifest's surveys (the region of a trackline survey; the coast or sea of header line 4
// for the others): the count, the years, every survey inside the box and each edge reached.
TEST_F(SampleArchive, RegionTableSaysWhereTheSurveysLie) {
    // One parsed row of the printed table, with degrees signed so that south and west are
    // negative.
    struct Row {
        int64_t surveys = 0;
        double north = 0, south = 0, west = 0, east = 0;
        int first_year = 0, last_year = 0;
    };
    std::map<std::pair<std::string, std::string>, Row> rows;
    std::istringstream table(file_bytes(archive(0) / "manifest" / "regions.txt"));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line.rfind("Where the surveys lie", 0), 0u) << line;
    std::getline(table, line);
    EXPECT_EQ(line.rfind("database", 0), 0u) << line;
    // Turns a printed value such as 12.50S into -12.5: the last character is the hemisphere and
    // the rest is the number. N and E leave it positive.
    const auto degrees = [](const std::string& text) {
        const double value = std::stod(text.substr(0, text.size() - 1));
        return (text.back() == 'S' || text.back() == 'W') ? -value : value;
    };
    while (std::getline(table, line)) {
        // Guards the fixed cuts below; substr throws if its start lies beyond the end of the text.
        ASSERT_GE(line.size(), 38u) << line;
        const std::string database = line.substr(0, 8);
        // Region names can contain spaces, so name and database are cut by column: 8 characters, a
        // gap, then 28. Only the numbers from column 37 on are split at blanks.
        std::string region = line.substr(9, 28);
        // For a field of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        region.erase(region.find_last_not_of(' ') + 1);
        std::istringstream fields(line.substr(37));
        Row row;
        std::string north, south, west, east, years;
        fields >> row.surveys >> north >> south >> west >> east >> years;
        row.north = degrees(north), row.south = degrees(south);
        row.west = degrees(west), row.east = degrees(east);
        // The years are printed as one word such as 1987-1993: the first four characters are the
        // start, and the end begins after the separator.
        row.first_year = std::stoi(years.substr(0, 4));
        row.last_year = std::stoi(years.substr(5));
        rows[{database.substr(0, database.find(' ')), region}] = row;
    }
    // Inside the row's box, longitudes taken across 180 when the box is.
    const auto inside = [](const Row& row, double lat, double lon) {
        // The 0.005 is half of the last printed place with two decimals, so a point on the edge
        // isn't pushed outside by rounding of the printed limit.
        if (lat > row.north + 0.005 || lat < row.south - 0.005) return false;
        // An ordinary box needs both limits to hold; one across 180 needs either. From 170 to
        // -170, longitudes 175 and -175 are inside and 0 is outside.
        if (row.west <= row.east) return lon >= row.west - 0.005 && lon <= row.east + 0.005;
        return lon >= row.west - 0.005 || lon <= row.east + 0.005;
    };
    // What the manifest's surveys show for one region. The years start at opposite extremes so
    // that the first survey replaces both, and the flags record which edges have been reached.
    struct Seen {
        int64_t surveys = 0;
        int first_year = 9999, last_year = 0;
        bool north = false, south = false, west = false, east = false;
    };
    std::map<std::pair<std::string, std::string>, Seen> seen;
    const auto point = [&](const std::pair<std::string, std::string>& key, double lat, double lon) {
        // ASSERT returns from this lambda only: for a region missing from the table the point is
        // reported and skipped, and the test goes on.
        ASSERT_TRUE(rows.count(key)) << key.first << " " << key.second;
        const Row& row = rows.at(key);
        EXPECT_TRUE(inside(row, lat, lon)) << key.second << ": " << lat << " " << lon;
        Seen& s = seen[key];
        // An edge counts as reached when a point lies within 0.006 of it, slightly more than the
        // rounding tolerance. This finds rows whose box is larger than the surveys in it.
        s.north |= std::fabs(lat - row.north) < 0.006;
        s.south |= std::fabs(lat - row.south) < 0.006;
        s.west |= std::fabs(lon - row.west) < 0.006;
        s.east |= std::fabs(lon - row.east) < 0.006;
    };
    const auto trim = [](std::string text) {
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    for (const JsonValue& survey : manifest("trkrux")["surveys"].array()) {
        const std::pair<std::string, std::string> key{"trkrux", survey["region"].string()};
        // Stays valid while `point` also looks up `seen`, because inserting into a std::map
        // doesn't move its elements.
        Seen& s = seen[key];
        ++s.surveys;
        s.first_year = std::min<int>(s.first_year, survey["limits"]["first_year"].integer());
        s.last_year = std::max<int>(s.last_year, survey["limits"]["last_year"].integer());
        for (const JsonValue& record : survey["records"].array()) {
            // Every record of the survey is tested, not just its limits; positions are in units of
            // 0.00001 degree.
            point(key, record[0].integer() / 1e5, record[1].integer() / 1e5);
        }
    }
    for (const char* db : {"hydzuv", "wykrux"}) {
        for (const JsonValue& survey : manifest(db)["surveys"].array()) {
            const std::string line4 = survey["header"][3].string();
            const std::pair<std::string, std::string> key{
                db, trim(std::string(db) == "hydzuv" ? line4.substr(0, 26) : line4.substr(2, 24))};
            Seen& s = seen[key];
            ++s.surveys;
            const JsonValue& box = survey["box"];
            s.first_year = std::min<int>(s.first_year, box["first_year"].integer());
            s.last_year = std::max<int>(s.last_year, box["last_year"].integer());
            // Two opposite corners are enough: north-west and south-east together touch all four
            // edges of the survey's box.
            point(key, box["north_cdeg"].integer() / 100.0, box["west_cdeg"].integer() / 100.0);
            point(key, box["south_cdeg"].integer() / 100.0, box["east_cdeg"].integer() / 100.0);
        }
    }
    // With equal sizes and every row found among the regions seen, neither the table nor the
    // manifest has a region that the other lacks.
    EXPECT_EQ(seen.size(), rows.size());
    for (const auto& [key, row] : rows) {
        SCOPED_TRACE(key.first + " " + key.second);
        ASSERT_TRUE(seen.count(key));
        const Seen& s = seen.at(key);
        EXPECT_EQ(row.surveys, s.surveys);
        EXPECT_EQ(row.first_year, s.first_year);
        EXPECT_EQ(row.last_year, s.last_year);
        // All four edges must have been reached, so the printed box is the tightest one around the
        // region's surveys.
        EXPECT_TRUE(s.north && s.south && s.west && s.east);
    }
    // The summary holds the same rows.
    size_t summary_rows = 0;
    for (const DatabaseSummary& d : summary().databases) summary_rows += d.regions.size();
    EXPECT_EQ(summary_rows, rows.size());
}

// The archive's ships, institutions and people are invented: none of the names of real
// survey ships, institutions or scientists it once used appears in an inventory, lookup
// list or survey header.
TEST_F(SampleArchive, NamesAreInvented) {
    const char* const kReal[] = {
        "KNORR",
        "KILO MOANA",
        "REVELLE",
        "VEMA",
        "EWING",
        "LANGSETH",
        "MELVILLE",
        "WECOMA",
        "YAQUINA",
        "BRANSFIELD",
        "CLARK ROSS",
        "HAKUREI",
        "RAINIER",
        "FAIRWEATHER",
        "THOMAS JEFFERSON",
        "MT MITCHELL",
        "DAVIDSON",
        "PEIRCE",
        "WHITING",
        "LYDONIA",
        "TANGAROA",
        "SHOYO",
        "TAKUYO",
        "NANCY FOSTER",
        "RONALD H. BROWN",
        "CCGS HUDSON",
        "SCRIPPS",
        "LAMONT",
        "WOODS HOLE OCEANOGR",
        "OREGON STATE",
        "BRITISH ANTARCTIC",
        "GEOLOGICAL SURVEY",
        "NOAA",
        "COAST AND GEODETIC SURVEY",
        "HYDROGRAPHIC OFFICE",
        "SANDWELL",
        "TUCHOLKE",
        "DETRICK",
        "MENARD",
        "WOOLLARD",
    };
    // Searches the raw bytes of every file in the inventory folder, which covers the survey
    // headers stored inside the inventories. The match is on exact capitals, so an entry in the
    // list must be written in capitals to be of use.
    for (const fs::directory_entry& e : fs::directory_iterator(archive(0) / "inventory")) {
        const std::string text = file_bytes(e.path());
        for (const char* name : kReal) {
            EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << e.path();
        }
    }
}

// Three refusals, each expected as std::runtime_error. The options object is reused from step to
// step, so settings made for one case still hold in the next.
TEST_F(SampleArchive, RefusesAFolderInUse) {
    SampleOptions options;
    // The first case leaves `replace` unset: a folder that already holds an archive must be
    // refused. The other tests rely on this too, as they share archive 0.
    options.folder = archive(0);
    options.refdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";
    EXPECT_THROW(build_sample_archive(options), std::runtime_error);
    const fs::path stranger = archive(0).parent_path() / "stranger";
    fs::create_directories(stranger);
    formats::write_file_bytes(stranger / "notes.txt", {'x'});
    options.folder = stranger;
    // Even with `replace`, a folder that holds something other than a sample archive must be
    // refused, so that a mistyped folder doesn't cost the user their own files.
    options.replace = true;
    EXPECT_THROW(build_sample_archive(options), std::runtime_error);
    // The target folder is new, so the missing reference folder is what must cause the refusal in
    // this last case.
    options.folder = archive(0).parent_path() / "norefs";
    options.refdata = archive(0).parent_path() / "no-such-folder";
    EXPECT_THROW(build_sample_archive(options), std::runtime_error);
}

}  // namespace
