// What the database builders of the sample archive hand to the archive writer: every
// survey as its inventory entry (in the formats' own structs), its data records and where
// its file lies, plus the lookup lists and predefined areas of the database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/area_files.h"
#include "formats/c77_survey.h"
#include "formats/carter_tables.h"
#include "formats/hyd_inventory.h"
#include "formats/hydro_survey.h"
#include "formats/lookup_lists.h"
#include "formats/trk_inventory.h"

namespace tamvok::sample {

enum class ArchiveSize { Small, Large };

// What every builder needs to know.
struct BuildContext {
    uint64_t seed = 1;
    ArchiveSize size = ArchiveSize::Small;
    const formats::CARTER_TABLES* carter = nullptr;  // for corrected depths
    int32_t date_sorted = 0;                         // the inventories' sort date

    bool large() const { return size == ArchiveSize::Large; }
};

// Where a survey's data file lies.
struct SurveyFilePlan {
    std::string volume_id;  // empty when the survey has no volume (blank VOLDIR)
    std::string relative;   // below the volume's folder, as the retrieval workers compose it
    bool missing = false;   // listed in the inventory but deliberately not written
};

// A disc volume: its id and the folder below volumes/ that holds it (a disc folder may
// hold several volumes).
struct VolumePlan {
    std::string volume_id;
    std::string disc;  // folder name below volumes/
    std::string database;
    bool upper_case = false;  // names as an ISO 9660 disc shows them
};

// One lookup list of a database.
struct ListFilePlan {
    std::string extension;                          // ".cod"
    std::optional<formats::CodeListLayout> layout;  // nothing for a plain list
    formats::CodeList codes;                        // code lists
    std::vector<std::string> lines;                 // plain lists
};

struct TracklineSurvey {
    formats::trk::INV_SURVEY_ENTRY entry;
    formats::C77Mask mask;
    std::vector<formats::MGD77_VALUES> records;
    SurveyFilePlan file;
    std::string platform;
    std::string region;
    std::string table_region;  // its row of the region table (the region itself)
    std::string note;          // what the survey is there to exercise, when anything
};

struct HydroSurvey {
    formats::hyd::INV_SURVEY_ENTRY entry;
    formats::HydroFileKind file_kind = formats::HydroFileKind::kB93;
    std::vector<formats::B93_RECORD> b93;  // a .b93 file
    std::vector<formats::M93_RECORD> m93;  // an .m93 file
    SurveyFilePlan file;
    std::string region;
    std::string table_region;  // its row of the region table: the coast or sea of the region
    std::string note;
};

struct TracklineDatabase {
    std::string id = "trkrux";
    std::vector<TracklineSurvey> surveys;  // in inventory (sort) order
    std::vector<VolumePlan> volumes;
    std::vector<ListFilePlan> lists;
    std::vector<formats::PredefinedArea> areas;
};

struct HydroDatabase {
    std::string id;  // "hydzuv" or "wykrux"
    formats::hyd::Kind kind = formats::hyd::Kind::Hydrographic;
    std::vector<HydroSurvey> surveys;  // in inventory (sort) order
    std::vector<VolumePlan> volumes;
    std::vector<ListFilePlan> lists;
    std::vector<formats::PredefinedArea> areas;
};

TracklineDatabase build_trackline_database(const BuildContext& context);
HydroDatabase build_hydrographic_database(const BuildContext& context);
HydroDatabase build_wyk_database(const BuildContext& context);

// Surveys of per database in each size.
int survey_count(const BuildContext& context, std::string_view database_id);

}  // namespace tamvok::sample
