// The manifest of the sample archive: what the generator wrote, database by database, for
// tests that derive expected results without the workers. The layout is described in
// tools/README.md.
#include <string>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/fields.h"
#include "tools/sample_internal.h"
#include "tools/sample_json.h"

namespace tamvok::sample::detail {

namespace {

namespace trk = formats::trk;
namespace hyd = formats::hyd;

// Header lines go out in their stored order, none skipped, one array member a line. As with every
// named container here, the key must be written before the container is opened, since the writer
// attaches a key to whatever comes next.
void header_lines(JsonWriter& j, const formats::HEADER_RECORD_SET& header) {
    j.key("header");
    j.begin_array();
    for (const std::string& line : header.lines) j.value(line);
    j.end_array();
}

// One array on one line holding values.
template <typename... Values>
void row(JsonWriter& j, const Values&... values) {
    // The fold over the comma operator writes the values strictly left to right. The row carries
    // no names, so the order of the arguments at each call must match the field list that
    // describes the row.
    j.begin_array(true);
    (j.value(values), ...);
    j.end_array();
}

// name: an array of one line per item, written by item_row(item).
template <typename Items, typename ItemRow>
void rows(JsonWriter& j, std::string_view name, const Items& items, ItemRow item_row) {
    // item_row must write exactly one value for its item, normally through row, or the array no
    // longer has one member per item. Empty items still give the key with an empty array, so
    // readers can rely on the member being there.
    j.key(name);
    j.begin_array();
    for (const auto& item : items) item_row(item);
    j.end_array();
}

// name: the items on one line.
template <typename Items>
void one_line_array(JsonWriter& j, std::string_view name, const Items& items) {
    // Works for any item type that has a value overload in the writer, so the same code serves
    // counts, mileages and names.
    j.key(name);
    j.begin_array(true);
    for (const auto& item : items) j.value(item);
    j.end_array();
}

// The fixed parameter type lets callers pass a braced list of names. The template it forwards to
// could not deduce its Items type from braces.
void string_array(JsonWriter& j, std::string_view name, const std::vector<std::string>& items) {
    one_line_array(j, name, items);
}

// name: the text, or null when it is empty.
void text_or_null(JsonWriter& j, std::string_view name, const std::string& text) {
    // Null marks a text that does not apply, such as the volume of a survey with a blank VOLDIR,
    // so a reader need not treat an empty string as a special case.
    j.key(name);
    if (text.empty()) {
        j.null();
    } else {
        j.value(text);
    }
}

// The members every database's manifest starts with.
void database_members(JsonWriter& j, const std::string& id, std::string_view kind) {
    // Must run directly after the root object is opened, because these are plain members of it.
    // For the id trkrux the inventory member reads inventory/trkrux.inv.
    j.member("database", id);
    j.member("kind", kind);
    j.member("inventory", "inventory/" + id + ".inv");
}

// Joins two sources: the volume and the missing flag come from the builder's plan, the two paths
// from what the archive writer reported. Both arguments must belong to the same survey.
void file_members(JsonWriter& j, const SurveyFilePlan& plan, const WrittenFile& file) {
    text_or_null(j, "volume", plan.volume_id);
    text_or_null(j, "file", file.path);
    text_or_null(j, "file_expected", file.expected_path);
    // Flags go through boolean rather than member: a bool handed to the value overloads would be
    // promoted to int and written as 0 or 1.
    j.key("file_missing");
    j.boolean(plan.missing);
}

// Writes an object per area with its polygon and the locations recorded for it. No areas gives an
// empty array, not a lacking member.
void areas_member(JsonWriter& j, const std::vector<WrittenArea>& areas) {
    j.key("areas");
    j.begin_array();
    for (const WrittenArea& a : areas) {
        j.begin_object();
        j.member("key", a.area.key);
        // The cast settles on the 64-bit overload whatever integer type count_word returns, so the
        // call cannot become ambiguous between the integer and double overloads.
        j.member("count_word", static_cast<int64_t>(a.area.count_word()));
        j.key("across_dateline");
        j.boolean(a.area.across_dateline);
        j.key("vertices");
        j.begin_array(true);
        // Each vertex becomes a latitude and longitude pair, nested in an array that is itself
        // kept on one line. The order of the vertices is kept, as it defines the polygon.
        for (const formats::AreaVertex& v : a.area.vertices) row(j, v.lat_deg, v.lon_deg);
        j.end_array();
        j.member("list_file", a.list_file);
        one_line_array(j, "locations", a.locations);
        j.end_object();
    }
    j.end_array();
}

// The database's lookup lists, its area polygon file and its areas.
void list_and_area_members(JsonWriter& j, const std::string& id,
                           const std::vector<ListFilePlan>& lists,
                           const std::vector<WrittenArea>& areas) {
    j.key("lists");
    j.begin_array(true);
    // The extension already holds its dot, so trkrux with .cod gives inventory/trkrux.cod. Just
    // the paths are listed here, not the codes or lines of the lists.
    for (const ListFilePlan& list : lists) j.value("inventory/" + id + list.extension);
    j.end_array();
    j.member("area_file", "inventory/" + id + ".arf");
    areas_member(j, areas);
}

// Wraps a record's one-character code as a string. A bare char would be promoted to int by the
// value overloads, and the code A would appear as the number 65.
std::string one_char(char c) {
    return std::string(1, c);
}

}  // namespace

// Builds the manifest of the trackline database in one pass over its surveys. Index i ties
// together db.surveys, inventory.entries, files and the computed locations, with no bounds checks,
// so the caller must pass all of them in the same order and with an element for each survey.
// Inventory words come from the inventory passed in, not from the entry kept in the survey.
std::string trackline_manifest(const TracklineDatabase& db, const trk::Inventory& inventory,
                               const std::vector<WrittenArea>& areas,
                               const std::vector<WrittenFile>& files) {
    JsonWriter j;
    j.begin_object();
    database_members(j, db.id, "trackline");
    j.key("inventory_header");
    j.begin_object(true);
    j.member("loceof", inventory.header.loceof);
    j.member("loc1stVask", inventory.header.loc1stVask);
    j.member("loc1stInst", inventory.header.loc1stInst);
    j.member("Version", inventory.header.Version);
    j.member("DateSorted", inventory.header.DateSorted);
    j.end_object();
    // Names the six columns of each nav row below. Adding, dropping or moving a column means
    // changing this list and the row call together.
    string_array(
        j, "nav_fields",
        {"time_mmddhhmm", "flags", "segment_tenths_nm", "lat_e4deg", "lon_e4deg", "data_record"});
    // The same contract for data records: 22 names for the 22 values in each row of the records
    // member, position by position.
    string_array(j, "record_fields",
                 {"lat_e5deg",        "lon_e5deg",        "date_yyyymmdd",  "time_hhmmmmm",
                  "twt_e4s",          "depth_dm",         "mag_total1_dnt", "mag_total2_dnt",
                  "mag_residual_dnt", "mag_sensor_depth", "gravity_dmgal",  "eotvos_dmgal",
                  "time_zone_h",      "mag_diurnal_dnt",  "free_air_dmgal", "position_type",
                  "bathy_type",       "residual_sensor",  "nav_quality",    "bathy_correction",
                  "seismic_line",     "shot_point"});
    list_and_area_members(j, db.id, db.lists, areas);

    // Locations are worked out once for the whole entry list, since they are not read from the
    // entries themselves. locs[i] belongs to entries[i], so the list must not be filtered or
    // sorted in between.
    const std::vector<int32_t> locs = trk::lay_out(inventory.entries);
    j.key("surveys");
    j.begin_array();
    for (size_t i = 0; i < db.surveys.size(); ++i) {
        const TracklineSurvey& s = db.surveys[i];
        const trk::INV_SURVEY_ENTRY& e = inventory.entries[i];
        j.begin_object();
        j.member("loc", locs[i]);
        j.member("entry_records", e.records());
        j.key("words");
        j.begin_object(true);
        j.member("word1", e.words.word1);
        j.member("word2", e.words.word2);
        j.member("chain", e.words.chain);
        j.member("word4", e.words.word4);
        j.member("skip", e.words.skip);
        j.member("survey_date", e.words.survey_date);
        j.end_object();
        j.member("vask", formats::format_a(e.ids.vask, 8));
        j.member("survey_id", formats::format_a(e.ids.survey_id, 8));
        j.member("record_count1", e.ids.record_count1);
        j.member("mileage1", e.ids.mileage1);
        j.member("parameter_codes", formats::format_a(e.parameter_codes, 12));
        j.member("voldir", formats::format_a(e.voldir, 4));
        j.member("loc2_text", formats::format_a(e.loc2_text, 8));
        j.key("limits");
        j.begin_object(true);
        j.member("north_deg", e.limits.north_deg);
        j.member("south_deg", e.limits.south_deg);
        j.member("west_deg", e.limits.west_deg);
        j.member("east_deg", e.limits.east_deg);
        j.member("first_year", e.limits.first_year);
        j.member("last_year", e.limits.last_year);
        j.member("value7", e.limits.value7);
        j.member("value8", e.limits.value8);
        j.member("nav_points", e.limits.nav_points);
        j.member("value10", e.limits.value10);
        j.member("value11_tenths", e.limits.value11_tenths);
        j.member("value12", e.limits.value12);
        j.end_object();
        one_line_array(j, "record_counts", e.counts.record_counts);
        one_line_array(j, "mileages", e.counts.mileages);
        j.member("record_mask", formats::format_a(e.counts.record_mask, 20));
        j.member("institution", formats::format_a(e.institution, 24));
        // Platform, region and note come from the builder's survey, unlike the members above,
        // which come from the inventory entry.
        j.member("platform", s.platform);
        j.member("region", s.region);
        j.member("note", s.note);
        one_line_array(j, "squares", e.squares);
        header_lines(j, e.header);
        file_members(j, s.file, files[i]);
        rows(j, "nav", e.nav, [&](const trk::INV_NAV_RECORD& n) {
            row(j, n.time_mmddhhmm, n.flags, n.segment_tenths_nm, n.lat_e4deg, n.lon_e4deg,
                n.data_record);
        });
        // The rows come from the builder's records in memory, not from the written file. They are
        // therefore present even for a survey whose file_missing is true.
        rows(j, "records", s.records, [&](const formats::MGD77_VALUES& v) {
            // Must keep the order of record_fields. The four one-character codes pass through
            // one_char to come out as text.
            row(j, v.lat_e5deg, v.lon_e5deg, v.date_yyyymmdd, v.time_hhmmmmm, v.twt_e4s, v.depth_dm,
                v.mag_total1_dnt, v.mag_total2_dnt, v.mag_residual_dnt, v.mag_sensor_depth,
                v.gravity_dmgal, v.eotvos_dmgal, v.time_zone_h, v.mag_diurnal_dnt, v.free_air_dmgal,
                one_char(v.position_type), one_char(v.bathy_type), one_char(v.residual_sensor),
                one_char(v.nav_quality), v.bathy_correction, v.seismic_line, v.shot_point);
        });
        j.end_object();
    }
    j.end_array();
    j.end_object();
    // The writer returns its buffer as it stands plus a line end, so every object and array has to
    // be closed before this call.
    return j.text();
}

// Serves both hydrographic kinds. The database kind picks the members taken from the header, while
// each survey's file kind picks the shape of its records; the two choices are independent.
// Surveys, entries, files and locations are matched by index, under the same precondition as in
// trackline_manifest.
std::string hydro_manifest(const HydroDatabase& db, const hyd::Inventory& inventory,
                           const std::vector<WrittenArea>& areas,
                           const std::vector<WrittenFile>& files) {
    const bool wyk = db.kind == hyd::Kind::Wyk;
    JsonWriter j;
    j.begin_object();
    database_members(j, db.id, wyk ? "wyk" : "hydrographic");
    j.key("inventory_header");
    j.begin_object(true);
    j.member("loceof", inventory.header.loceof);
    j.member("loc1stVask", inventory.header.loc1stVask);
    j.member("DateSorted", inventory.header.DateSorted);
    j.member("Version", inventory.header.Version);
    j.member("loc1stship", inventory.header.loc1stship);
    j.end_object();
    string_array(j, "nav_fields", {"code", "value2", "lat_e4deg", "lon_e4deg"});
    // Both record layouts are announced up front because the file kind is chosen survey by survey.
    // The file_kind member of a survey tells which of the two lists names its columns.
    string_array(j, "b93_record_fields", {"lat_udeg", "lon_udeg", "depth_dm", "code"});
    string_array(j, "m93_record_fields", {"lat_udeg", "lon_udeg", "depth_m"});
    list_and_area_members(j, db.id, db.lists, areas);

    const std::vector<int32_t> locs = hyd::lay_out(inventory.entries);
    j.key("surveys");
    j.begin_array();
    for (size_t i = 0; i < db.surveys.size(); ++i) {
        const HydroSurvey& s = db.surveys[i];
        const hyd::INV_SURVEY_ENTRY& e = inventory.entries[i];
        const formats::HEADER_RECORD_SET& h = e.header;
        j.begin_object();
        j.member("loc", locs[i]);
        j.member("entry_records", e.records());
        j.key("links");
        j.begin_object(true);
        j.member("word1", e.links.word1);
        j.member("chain", e.links.chain);
        j.member("skip", e.links.skip);
        j.end_object();
        j.member("number", formats::format_a(e.number, 8));
        j.member("database_code", std::string(hyd::database_code(db.kind)));
        j.member("survey_id", formats::format_a(e.survey_id, 8));
        j.member("add_date", e.add_date);
        j.member("loc3_text", formats::format_a(e.loc3_text, 8));
        j.member("voldir", formats::format_a(e.voldir, 4));
        j.member("parameter_codes", formats::format_a(e.parameter_codes, 12));
        j.member("voldir2", formats::format_a(e.voldir2, 4));
        j.member("total_points", e.total_points);
        one_line_array(j, "counts", e.counts);
        j.key("box");
        j.begin_object(true);
        // Box limits stay whole hundredths of a degree, as in the inventory: 4525 stands for 45.25
        // degrees. Nothing is rounded on the way into the manifest.
        j.member("north_cdeg", e.box.box.north_cdeg);
        j.member("south_cdeg", e.box.box.south_cdeg);
        j.member("west_cdeg", e.box.box.west_cdeg);
        j.member("east_cdeg", e.box.box.east_cdeg);
        j.member("first_year", e.box.first_year);
        j.member("last_year", e.box.last_year);
        j.end_object();
        j.key("nav_summary");
        j.begin_object(true);
        j.member("value1", e.nav_summary.value1);
        j.member("value2", e.nav_summary.value2);
        j.member("nav_segments", e.nav_summary.nav_segments);
        j.member("nav_points", e.nav_summary.nav_points);
        j.member("min_depth", e.nav_summary.min_depth);
        j.member("max_depth", e.nav_summary.max_depth);
        j.end_object();
        j.key("extent");
        j.begin_object(true);
        j.member("north_cdeg", e.extent.extent.north_cdeg);
        j.member("south_cdeg", e.extent.extent.south_cdeg);
        j.member("west_cdeg", e.extent.extent.west_cdeg);
        j.member("east_cdeg", e.extent.extent.east_cdeg);
        j.member("datum_shift_lat", e.extent.datum_shift_lat);
        j.member("datum_shift_lon", e.extent.datum_shift_lon);
        j.end_object();
        j.member("source", hyd::source_of(e, db.kind));
        // The header is read at different positions for the two kinds, so the manifest's members
        // differ as well. A reader should look at the kind member before asking for any of these.
        if (wyk) {
            // The first two characters of the number; a shorter number gives what it has, and an
            // empty one gives an empty text.
            j.member("coverage", e.number.substr(0, 2));
            j.member("country", e.survey_id.substr(0, 2));
            j.member("platform", formats::read_trimmed(h.line(2), 37, 35));
            // The arguments after the record number are a start column and a length, as the
            // adjoining fields of record 1 show: 23 + 4 = 27, 27 + 3 = 30 and 30 + 4 = 34.
            j.member("data_class", h.field(1, 23, 4));
            j.member("meta_class", h.field(1, 27, 3));
            j.member("survey_parameters", h.field(1, 30, 4));
            j.member("create_date", h.field(1, 34, 8));
            j.member("scale", h.field(3, 70, 9));
            j.member("z00", h.field(8, 52, 6));
            j.member("sounding_datum", h.field(8, 1, 6));
        } else {
            j.member("platform", formats::read_trimmed(h.line(2), 19, 21));
            j.member("scale_text", h.field(3, 67, 12));
            j.member("vertical_datum", h.field(8, 1, 2));
        }
        j.member("datum_records", h.field(7, 1, 5));
        j.member("datum_original", h.field(7, 40, 5));
        j.member("region", s.region);
        j.member("note", s.note);
        header_lines(j, h);
        j.member("file_kind", s.file_kind == formats::HydroFileKind::kM93 ? "m93" : "b93");
        file_members(j, s.file, files[i]);
        rows(j, "nav", e.nav, [&](const hyd::INV_NAV_RECORD& n) {
            row(j, n.code, n.value2, n.lat_e4deg, n.lon_e4deg);
        });
        // Decided by the survey's file kind, not by the database's. Only the vector that belongs
        // to that kind is written: three values a row for m93, four for b93.
        if (s.file_kind == formats::HydroFileKind::kM93) {
            rows(j, "records", s.m93,
                 [&](const formats::M93_RECORD& r) { row(j, r.lat_udeg, r.lon_udeg, r.depth_m); });
        } else {
            rows(j, "records", s.b93, [&](const formats::B93_RECORD& r) {
                row(j, r.lat_udeg, r.lon_udeg, r.depth_dm, r.code);
            });
        }
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

// Describes the discs first and then the volumes on them. The two lists are linked by folder, and
// several volumes may name the same one. files_per_volume holds pairs of volume id and file count.
std::string volumes_manifest(const std::vector<Disc>& discs, const std::vector<VolumePlan>& volumes,
                             const std::vector<std::pair<std::string, int>>& files_per_volume) {
    JsonWriter j;
    j.begin_object();
    j.key("discs");
    j.begin_array();
    for (const Disc& d : discs) {
        j.begin_object();
        j.member("folder", "volumes/" + d.folder);
        // Just the marker's file name follows the disc's case; the folder is used as given.
        j.member("marker",
                 "volumes/" + d.folder + "/" + (d.upper_case ? "CDRRUX.VOL" : "cdrrux.vol"));
        j.member("database", d.database);
        j.key("upper_case");
        j.boolean(d.upper_case);
        string_array(j, "marker_lines", d.marker_lines);
        string_array(j, "volume_ids", d.volume_ids);
        j.end_object();
    }
    j.end_array();
    j.key("volumes");
    j.begin_array();
    for (const VolumePlan& v : volumes) {
        j.begin_object(true);
        j.member("volume_id", v.volume_id);
        j.member("database", v.database);
        j.member("folder", "volumes/" + v.disc);
        // Starting from zero lets a volume without a pair report 0 files. The scan does not stop
        // at a match, so if an id occurred twice the last count would stand; counts are not added
        // up.
        int files = 0;
        for (const auto& [id, n] : files_per_volume) {
            if (id == v.volume_id) files = n;
        }
        j.member("files", static_cast<int64_t>(files));
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

}  // namespace tamvok::sample::detail
