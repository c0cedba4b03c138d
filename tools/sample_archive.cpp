/*
 * Builds a sample archive on disk: reference data, three databases with inventories, survey files,
 * lists and area files, then disc markers, an initialisation file and manifests. The target folder
 * is checked and emptied first, and the reference tables are installed before the databases, whose
 * builders use them. Each database is generated, its volumes join a shared table, and its files
 * are placed by looking up that table. The discs are planned from the complete table, and the
 * archive's size is measured last, when all its files are in place.
 */
#include "tools/sample_archive.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "formats/area_files.h"
#include "formats/binary.h"
#include "formats/c77_survey.h"
#include "formats/feature_codes.h"
#include "formats/hyd_inventory.h"
#include "formats/hydro_survey.h"
#include "formats/lookup_lists.h"
#include "formats/trk_inventory.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"
#include "tools/sample_areas.h"
#include "tools/sample_features.h"
#include "tools/sample_internal.h"
#include "tools/sample_json.h"
#include "tools/sample_regions.h"

namespace tamvok::sample {

namespace fs = std::filesystem;
namespace trk = formats::trk;
namespace hyd = formats::hyd;
using detail::Disc;
using detail::WrittenArea;
using detail::WrittenFile;

namespace {

// The folders of the archive, each owned by the builder.
const char* const kFolders[] = {"software", "inventory", "volumes", "coast", "work", "manifest"};

// Only the letters a to z change, whatever the locale; digits, slashes and points in a path stay
// as they are.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void write_text(const fs::path& path, const std::string& text) {
    formats::write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Makes root an empty set of the builder's folders. Every refusal comes before the first removal,
// so a folder that is turned down is left as it was.
void prepare_folder(const fs::path& root, bool replace) {
    std::error_code ec;
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec))
            throw std::runtime_error(root.string() + " is not a folder");
        bool empty = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            const bool ours =
                std::find_if(std::begin(kFolders), std::end(kFolders),
                             [&](const char* f) { return name == f; }) != std::end(kFolders);
            // Without replace any entry makes the folder count as occupied; with replace only a
            // foreign name does. A root holding "volumes" and "notes.txt" is refused in both
            // cases, one holding only "volumes" is accepted with replace.
            if (!ours || !replace) empty = false;
        }
        if (!empty) {
            throw std::runtime_error(
                root.string() +
                (replace ? " holds files that are not a sample archive's"
                         : " is not empty (use --replace to rebuild a sample archive)"));
        }
        // Only the builder's own folders are removed, never root itself. Removing a folder that is
        // not there does nothing, so a partly built archive can be replaced too.
        for (const char* folder : kFolders) fs::remove_all(root / folder);
    }
    // Missing parents are created as well, so root need not exist beforehand.
    for (const char* folder : kFolders) fs::create_directories(root / folder);
}

// The volumes of the archive, by id.
class VolumeTable {
  public:
    // The map serves look-ups while the vector keeps the order of planning for discs and
    // manifests. Ids must be unique over all databases: a repeated one would replace the map's
    // entry but stand twice in the vector.
    void add(const std::vector<VolumePlan>& volumes) {
        for (const VolumePlan& v : volumes) {
            by_id_[v.volume_id] = v;
            order_.push_back(v);
        }
    }
    const VolumePlan& at(const std::string& id) const {
        const auto it = by_id_.find(id);
        // A logic_error, because the plans come from the builders and not from the user: a
        // database's volumes must be added before its surveys are placed.
        if (it == by_id_.end()) throw std::logic_error("survey on unknown volume " + id);
        return it->second;
    }
    const std::vector<VolumePlan>& all() const { return order_; }

  private:
    std::map<std::string, VolumePlan> by_id_;
    std::vector<VolumePlan> order_;
};

// Where a survey's file goes, relative to the archive folder.
WrittenFile place_file(const VolumeTable& volumes, const SurveyFilePlan& plan) {
    // There are three outcomes. Without a volume both paths stay empty; a file planned as missing
    // has only expected_path; otherwise both are set. For disc "D1" in upper case, "a/b.dat"
    // becomes "volumes/D1/A/B.DAT": the disc's name is taken as planned and only the part below it
    // is raised.
    WrittenFile file;
    if (plan.volume_id.empty()) return file;
    const VolumePlan& v = volumes.at(plan.volume_id);
    file.expected_path =
        "volumes/" + v.disc + "/" + (v.upper_case ? upper(plan.relative) : plan.relative);
    if (!plan.missing) file.path = file.expected_path;
    return file;
}

void ensure_parent(const fs::path& path) {
    fs::create_directories(path.parent_path());
}

void write_lists(const fs::path& inventory_folder, const std::string& id,
                 const std::vector<ListFilePlan>& lists) {
    for (const ListFilePlan& list : lists) {
        const fs::path path = inventory_folder / (id + list.extension);
        // A list with a layout is written from its codes, one without from its plain lines; the
        // other member is ignored.
        if (list.layout) {
            formats::write_code_list(path, *list.layout, list.codes);
        } else {
            formats::write_plain_list(path, list.lines);
        }
    }
}

// Locate takes one area and returns the locations of its surveys. As a template parameter it lets
// the trackline and hydrographic databases, whose inventories have different types, share this
// routine.
template <typename Locate>
std::vector<WrittenArea> write_areas(const fs::path& inventory_folder, const std::string& id,
                                     const std::vector<formats::PredefinedArea>& areas,
                                     int32_t date_sorted, Locate locate) {
    formats::write_area_polygon_file(inventory_folder / formats::area_polygon_file_name(id), areas);
    std::vector<WrittenArea> written;
    for (const formats::PredefinedArea& area : areas) {
        formats::AreaList list;
        list.area = area;
        // Both callers pass the date they also put into the inventory header, so an area list and
        // the inventory it points into carry the same date.
        list.date_sorted = date_sorted;
        list.locations = locate(area);
        const std::string name = formats::area_list_file_name(area.key);
        formats::write_area_list(inventory_folder / name, list);
        written.push_back(WrittenArea{area, list.locations, "inventory/" + name});
    }
    return written;
}

// What a database writer hands back: figures for the summary, and per volume the number of survey
// files really written, which leaves out those planned as missing.
struct DatabaseResult {
    DatabaseSummary summary;
    std::vector<std::pair<std::string, int>> files_per_volume;
};

// Progress lines for the user: stages, and the survey files in steps of a tenth.
class Progress {
  public:
    explicit Progress(const std::function<void(const std::string&)>& tell) : tell_(tell) {}
    void say(const std::string& line) const {
        if (tell_) tell_(line);
    }
    // Survey file i (from 0) of n of a database written.
    void file(const std::string& database, size_t i, size_t n) const {
        // Small databases report no file steps. Rounding the step up keeps the number of lines at
        // ten or fewer: 1234 files give a step of 124, so lines come at 124, 248 and so on to
        // 1116, and the last at 1234 from the second condition.
        if (!tell_ || n < 1000) return;
        const size_t step = (n + 9) / 10;
        if ((i + 1) % step == 0 || i + 1 == n) {
            say(database + ": " + std::to_string(i + 1) + " of " + std::to_string(n) +
                " survey files written");
        }
    }

  private:
    // A reference and not a copy, so the caller's function must outlive this object. An empty
    // function makes the reports silent.
    const std::function<void(const std::string&)>& tell_;
};

void count_file(std::vector<std::pair<std::string, int>>& counts, const std::string& volume) {
    // A plain search through a vector keeps the volumes in the order in which their first file was
    // written, which a map sorted by id would not.
    for (auto& [id, n] : counts) {
        if (id == volume) {
            ++n;
            return;
        }
    }
    counts.emplace_back(volume, 1);
}

// Writes one trackline database in dependent steps: the entries are linked, the inventory is
// written, and then come the survey files, the lists, the areas and the manifest, which draws on
// the results of the earlier steps.
DatabaseResult write_trackline(const fs::path& root, TracklineDatabase& db,
                               const VolumeTable& volumes, const BuildContext& context,
                               bool manifest, const Progress& progress) {
    DatabaseResult result;
    result.summary.id = db.id;
    trk::Inventory inventory;
    inventory.kind = trk::Kind::Trackline;
    inventory.header.DateSorted = context.date_sorted;
    inventory.header.Version = trk::kVersion;
    // The entries are moved out, which changes the caller's db. From here on entry data must be
    // read from inventory.entries; the surveys keep only their masks, records and file plans.
    for (TracklineSurvey& s : db.surveys) inventory.entries.push_back(std::move(s.entry));
    trk::link_entries(inventory, trk::Order::ByInstitution);
    // The trackline search refuses an inventory whose loc1stInst is zero, so the build stops
    // before such a file is written.
    if (inventory.header.loc1stInst == 0 || inventory.header.loc1stVask == 0) {
        throw std::logic_error("trackline inventory: institution and number orders disagree");
    }
    const fs::path inv_path = root / "inventory" / (db.id + ".inv");
    trk::write_inventory(inv_path, inventory);
    result.summary.inventory_bytes = fs::file_size(inv_path);
    result.summary.surveys = static_cast<int64_t>(db.surveys.size());
    result.summary.regions = trackline_regions(db.id, db.surveys, inventory.entries);
    progress.say(db.id + ": inventory written, " + std::to_string(db.surveys.size()) + " surveys");

    std::vector<WrittenFile> files;
    for (const TracklineSurvey& s : db.surveys) {
        progress.file(db.id, files.size(), db.surveys.size());
        WrittenFile file = place_file(volumes, s.file);
        // An empty path means that nothing is to be put on disk, so neither the record total nor
        // the volume count includes this survey.
        if (!file.path.empty()) {
            const fs::path path = root / file.path;
            ensure_parent(path);
            formats::write_c77_file(path, s.mask, s.records);
            result.summary.survey_records += static_cast<int64_t>(s.records.size());
            count_file(result.files_per_volume, s.file.volume_id);
        }
        // Pushed for surveys without a file too, so that files[i] belongs to surveys[i] in the
        // manifest. It also makes files.size() the index of the current survey in the progress
        // call above.
        files.push_back(file);
    }
    write_lists(root / "inventory", db.id, db.lists);
    // The locations are taken from the inventory after linking, so this cannot be moved above
    // link_entries.
    const std::vector<WrittenArea> areas = write_areas(
        root / "inventory", db.id, db.areas, context.date_sorted,
        [&](const formats::PredefinedArea& a) { return trackline_area_locations(inventory, a); });
    if (manifest)
        write_text(root / "manifest" / (db.id + ".json"),
                   detail::trackline_manifest(db, inventory, areas, files));
    return result;
}

// Follows the same steps as write_trackline for both hydrographic databases; db.kind sets the
// linking order, and each survey chooses its own record format.
DatabaseResult write_hydro(const fs::path& root, HydroDatabase& db, const VolumeTable& volumes,
                           const BuildContext& context, bool manifest, const Progress& progress) {
    DatabaseResult result;
    result.summary.id = db.id;
    hyd::Inventory inventory;
    inventory.kind = db.kind;
    inventory.header.DateSorted = context.date_sorted;
    inventory.header.Version = hyd::kVersion;
    for (HydroSurvey& s : db.surveys) inventory.entries.push_back(std::move(s.entry));
    // A Wyk inventory is linked by number and any other kind by source, yet the check below wants
    // the starts of both chains to be set in either case.
    hyd::link_entries(inventory,
                      db.kind == hyd::Kind::Wyk ? hyd::Order::ByNumber : hyd::Order::BySource);
    if (inventory.header.loc1stVask == 0 || inventory.header.loc1stship == 0) {
        throw std::logic_error(db.id + " inventory: number and source orders disagree");
    }
    const fs::path inv_path = root / "inventory" / (db.id + ".inv");
    hyd::write_inventory(inv_path, inventory);
    result.summary.inventory_bytes = fs::file_size(inv_path);
    result.summary.surveys = static_cast<int64_t>(db.surveys.size());
    result.summary.regions = hydro_regions(db.id, db.surveys, inventory.entries);
    progress.say(db.id + ": inventory written, " + std::to_string(db.surveys.size()) + " surveys");

    std::vector<WrittenFile> files;
    for (const HydroSurvey& s : db.surveys) {
        progress.file(db.id, files.size(), db.surveys.size());
        WrittenFile file = place_file(volumes, s.file);
        if (!file.path.empty()) {
            const fs::path path = root / file.path;
            ensure_parent(path);
            // Only the record vector that matches file_kind is written and counted, so a builder
            // must fill that one.
            if (s.file_kind == formats::HydroFileKind::kM93) {
                formats::write_m93_file(path, s.m93);
                result.summary.survey_records += static_cast<int64_t>(s.m93.size());
            } else {
                formats::write_b93_file(path, s.b93);
                result.summary.survey_records += static_cast<int64_t>(s.b93.size());
            }
            count_file(result.files_per_volume, s.file.volume_id);
        }
        files.push_back(file);
    }
    write_lists(root / "inventory", db.id, db.lists);
    const std::vector<WrittenArea> areas = write_areas(
        root / "inventory", db.id, db.areas, context.date_sorted,
        [&](const formats::PredefinedArea& a) { return hydro_area_locations(inventory, a); });
    if (manifest)
        write_text(root / "manifest" / (db.id + ".json"),
                   detail::hydro_manifest(db, inventory, areas, files));
    return result;
}

// The discs below volumes/, each with its marker: a disc holding one volume lists it; a
// disc folder named for a "00" volume lists that id with its title, then its volumes.
std::vector<Disc> plan_discs(const std::vector<VolumePlan>& volumes) {
    std::vector<Disc> discs;
    for (const VolumePlan& v : volumes) {
        auto it = std::find_if(discs.begin(), discs.end(),
                               [&](const Disc& d) { return d.folder == v.disc; });
        // The iterator is set again after push_back, because growing the vector may leave the old
        // one invalid. The upper-case setting and database of a disc come from its first volume,
        // so volumes sharing a disc must agree on them.
        if (it == discs.end()) {
            discs.push_back(Disc{v.disc, v.upper_case, {}, {}, v.database});
            it = discs.end() - 1;
        }
        it->volume_ids.push_back(v.volume_id);
    }
    for (Disc& d : discs) {
        // The length is tested first, so that substr(6) yields exactly the two last characters and
        // cannot throw on a short name.
        const bool multi =
            d.folder.size() == 8 && d.folder.substr(6) == formats::kMultiVolumeNumber;
        if (multi) {
            formats::VolumeMarkerLine first{d.folder, "V50", ""};
            // Every disc has at least one volume id here, so front and back are valid. Volumes
            // ABCDEF01 to ABCDEF04 of database "abc" give the title "ABC VOLUMES 01 TO 04"; the
            // numbers are the first and last in planning order, so the plan must list them in
            // ascending order.
            first.title = upper(d.database) + " VOLUMES " + d.volume_ids.front().substr(6) +
                          " TO " + d.volume_ids.back().substr(6);
            d.marker_lines.push_back(formats::encode_volume_marker_line(first));
        }
        for (const std::string& id : d.volume_ids) {
            d.marker_lines.push_back(
                formats::encode_volume_marker_line(formats::VolumeMarkerLine{id, "V50", ""}));
        }
    }
    return discs;
}

void write_markers(const fs::path& root, const std::vector<Disc>& discs) {
    for (const Disc& d : discs) {
        formats::VOLUME_MARKER_FILE marker;
        // Disc keeps its marker lines in encoded form while the marker writer takes decoded ones,
        // so each is turned back here.
        for (const std::string& line : d.marker_lines)
            marker.lines.push_back(formats::decode_volume_marker_line(line));
        const fs::path folder = root / "volumes" / d.folder;
        // The folder may not exist yet: a volume whose survey files are all planned as missing has
        // had nothing written below it.
        fs::create_directories(folder);
        formats::write_volume_marker(
            folder / (d.upper_case ? upper(std::string(formats::kVolumeMarkerFileName))
                                   : std::string(formats::kVolumeMarkerFileName)),
            marker);
    }
}

// Bytes and number of the files below folder.
std::pair<uint64_t, uint64_t> folder_size(const fs::path& folder) {
    uint64_t bytes = 0;
    uint64_t files = 0;
    // Folders are visited but add nothing; only regular files count towards either total.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            bytes += e.file_size();
            ++files;
        }
    }
    return {bytes, files};
}

std::string archive_manifest(const SampleOptions& options, const SampleSummary& summary) {
    JsonWriter j;
    j.begin_object();
    j.member("generator", "tamvok-sample");
    j.member("manifest_version", static_cast<int64_t>(1));
    j.member("seed", static_cast<int64_t>(options.seed));
    j.member("size", archive_size_name(options.size));
    j.member("date_sorted", kSampleDateSorted);
    j.member("today", kArchiveToday);
    j.member("install_stamp", kSampleInstallStamp);
    j.member("ini", "software/tamvok_.ini");
    j.key("databases");
    j.begin_array();
    for (const DatabaseSummary& d : summary.databases) {
        j.begin_object(true);
        // These paths are spelled out again and must stay the same as those used by
        // write_trackline and write_hydro, or the manifest would point to files that are not
        // there.
        j.member("id", d.id);
        j.member("manifest", "manifest/" + d.id + ".json");
        j.member("inventory", "inventory/" + d.id + ".inv");
        j.member("surveys", d.surveys);
        j.member("survey_records", d.survey_records);
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

}  // namespace

fs::path default_reference_folder() {
    // The environment variable comes first, and an empty value counts as unset. Its folder is not
    // tested here; build_sample_archive does that for whichever path is returned.
    if (const char* env = std::getenv("TAMVOK_REFDATA"); env != nullptr && *env != '\0') return env;
#ifdef TAMVOK_SOURCE
    const fs::path built = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";
    // The path fixed at compile time is used only while it exists, so a program moved to another
    // machine falls through to the place relative to itself.
    if (fs::is_directory(built)) return built;
#endif
    // Two levels up from the program: for a program in /a/b/c this is /a/sampledata/refdata.
    return fs::path(platform::program_folder()) / ".." / ".." / "sampledata" / "refdata";
}

// The comparison is exact, so "Small" is refused just like an unknown word.
ArchiveSize parse_archive_size(std::string_view text) {
    if (text == "small") return ArchiveSize::Small;
    if (text == "large") return ArchiveSize::Large;
    throw std::invalid_argument("size must be small or large, not '" + std::string(text) + "'");
}

std::string_view archive_size_name(ArchiveSize size) {
    return size == ArchiveSize::Large ? "large" : "small";
}

SampleSummary build_sample_archive(const SampleOptions& options) {
    if (options.folder.empty()) throw std::runtime_error("no archive folder given");
    const fs::path root = fs::absolute(options.folder).lexically_normal();
    const fs::path refdata = options.refdata.empty() ? default_reference_folder() : options.refdata;
    // Tested before prepare_folder, so that a mistyped reference path does not cost the user the
    // archive that is about to be replaced.
    if (!fs::is_directory(refdata)) {
        throw std::runtime_error("reference data folder not found: " + refdata.string() +
                                 " (give --refdata)");
    }
    prepare_folder(root, options.replace);
    const Progress progress(options.progress);

    SampleSummary summary;
    const fs::path software = root / "software";
    summary.reference_bytes = detail::install_reference_data(refdata, software, root / "coast");
    formats::write_feature_codes(software / formats::kFeatureCodeFileName, feature_code_table());
    detail::write_help_pages(software / "help");

    // The tables are read from the archive's software folder, so the reference data must already
    // have been installed there.
    const formats::CARTER_TABLES carter = formats::read_carter_tables(
        software / formats::kCarterAreaFileName, software / formats::kCarterDataFileName);
    BuildContext context;
    context.seed = options.seed;
    context.size = options.size;
    // The context stores only the address, so carter must live until the last database has been
    // built.
    context.carter = &carter;
    context.date_sorted = kSampleDateSorted;
    // A small archive always gets its manifests, a large one only on request.
    const bool manifest = options.size == ArchiveSize::Small || options.manifest;

    VolumeTable volumes;
    std::vector<std::pair<std::string, int>> files_per_volume;
    // Gathers the results in building order, which is also the order of the databases in the
    // archive manifest.
    const auto keep = [&](DatabaseResult result) {
        summary.databases.push_back(result.summary);
        files_per_volume.insert(files_per_volume.end(), result.files_per_volume.begin(),
                                result.files_per_volume.end());
    };
    const auto building = [&](const char* id) {
        progress.say(std::string(id) + ": making " + std::to_string(survey_count(context, id)) +
                     " surveys");
    };
    {
        building("trkrux");
        TracklineDatabase db = build_trackline_database(context);
        // The volumes must be in the table before the writer runs, since placing a survey looks up
        // its volume. The enclosing block frees the database's records before the next database is
        // made.
        volumes.add(db.volumes);
        keep(write_trackline(root, db, volumes, context, manifest, progress));
    }
    {
        building("hydzuv");
        HydroDatabase db = build_hydrographic_database(context);
        volumes.add(db.volumes);
        keep(write_hydro(root, db, volumes, context, manifest, progress));
    }
    {
        building("wykrux");
        HydroDatabase db = build_wyk_database(context);
        volumes.add(db.volumes);
        keep(write_hydro(root, db, volumes, context, manifest, progress));
    }

    // Planned once all three databases have added their volumes, so that volumes naming the same
    // disc end up under one marker.
    const std::vector<Disc> discs = plan_discs(volumes.all());
    write_markers(root, discs);
    detail::write_initialisation_file(root, discs);
    for (const VolumePlan& v : volumes.all()) summary.volumes.push_back(v.volume_id);

    if (manifest) {
        write_text(root / "manifest" / "volumes.json",
                   detail::volumes_manifest(discs, volumes.all(), files_per_volume));
        write_text(root / "manifest" / "archive.json", archive_manifest(options, summary));
    }
    std::vector<RegionSummary> regions;
    for (const DatabaseSummary& d : summary.databases) {
        regions.insert(regions.end(), d.regions.begin(), d.regions.end());
    }
    // Written before the folder is measured, so that the table is included in the totals.
    write_text(root / kRegionTableFile, region_table_text(regions));
    const auto [bytes, files] = folder_size(root);
    // The walk counted everything below root, so the reference data is taken off: 50 MB in all
    // with 30 MB of reference data gives 20 MB generated. The number of files is not reduced in
    // the same way and includes the reference files.
    summary.generated_bytes = bytes - summary.reference_bytes;
    summary.files = files;
    return summary;
}

}  // namespace tamvok::sample
