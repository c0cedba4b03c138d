/*
 * Turns a parsed search criteria file into the selection state the search works from, echoing each
 * group to the listings as it is taken over. INPUT_CRITERIA builds one CriteriaReading and runs
 * it: the state is reset and given the default parameters, the lines are parsed, then the groups
 * are handled one by one in the order the parser recorded them. Selection flags and lists go to
 * CriteriaState, while titles, ranges and codes for display go to CriteriaValues. The key and
 * database groups are checked against the run's arguments. Raising ids to upper case, normalising
 * and sorting them wait until all groups are done.
 */
#include "search_workers/criteria_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "formats/criteria.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"
#include "worker_common/strings.h"

namespace tamvok {

namespace fs = std::filesystem;
using formats::CriteriaGroup;
using formats::format_a;
using formats::format_i;
using formats::read_text;

namespace {

// Indexed from 0, so parameter n is at n - 1. The leading blank is part of each name and indents
// it in the listing.
constexpr std::string_view kParameterNames[12] = {
    "",  // parameter 1 differs by database kind
    " magnetics",
    " gravity",
    " single channel seismic reflection",
    " cdp seismic reflection",
    " side scan sonar",
    " seismic refraction",
    " multibeam bathymetry",
    " digital shot-pt navigation",
    " hydrographic features",
    " lidar bathymetry",
    " altimeter/satellite bathymetry",
};
// ARO88 numbers its parameters separately, so these five take the place of the whole table above.
constexpr std::string_view kAroParameterNames[5] = {
    " Total Field Magnetics",    " x,y,z components", " d,h,z components",
    " Residual Field Magnetics", " Radiometrics",
};

// k counts from 0. For ARO88 an index of 5 or more gives an empty name, which parameters() leaves
// out of the listing; for the other kinds k must stay below 12.
std::string_view parameter_name(DatabaseKind kind, size_t k) {
    if (kind == DatabaseKind::kAro88) return k < 5 ? kAroParameterNames[k] : std::string_view();
    if (k > 0) return kParameterNames[k];
    switch (kind) {
        case DatabaseKind::kTrackline:
            return " bathymetry";
        case DatabaseKind::kHydrographic:
            return " bathymetric soundings";
        default:
            return " shipborne soundings (single beam)";
    }
}

std::string_view header_kind_name(DatabaseKind kind) {
    switch (kind) {
        case DatabaseKind::kTrackline:
            return "MGD77";
        case DatabaseKind::kHydrographic:
            return "HYD93";
        case DatabaseKind::kWyk:
            return "WYK04";
        case DatabaseKind::kAro88:
            return "ARO88";
    }
    // Reached only by a value outside the four kinds; the words heading then has an empty name.
    return "";
}

// Splits a date packed as year, month and day digits: 20010305 gives 2001, then 200103 % 100 = 3,
// then 5, written as "2001/03/05".
std::string date_text(int32_t date) {
    const int32_t year = date / 10000;
    const int32_t month = date / 100 % 100;
    const int32_t day = date % 100;
    return format_i(year, 4) + "/" + format_i(month, 2, 2) + "/" + format_i(day, 2, 2);
}

// A free-format read of one 16-bit integer: the first blank- or comma-separated item.
std::optional<int16_t> free_format_int16(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
    // A slash ends the item as well, but unlike blanks and commas it is not skipped in front, so
    // text starting with "/" holds no item.
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '/') ++end;
    std::string_view item = text.substr(at, end - at);
    // std::from_chars takes a minus sign but not a plus sign, so the plus has to go first.
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    if (item.empty()) return std::nullopt;
    int16_t value = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be a number that fits 16 bits: "123" is accepted, while "123A"
    // (characters left over) and "40000" (out of range) give nothing.
    if (ec != std::errc() || ptr != item.data() + item.size()) return std::nullopt;
    return value;
}

// The captions of a classification caption line, each ended by "|".
std::vector<std::string> captions_of(std::string_view text) {
    // "ALPHA|BETA|rest" gives "ALPHA" and "BETA": text after the last bar is dropped, and a line
    // without a bar gives no captions. Two bars in a row give an empty caption.
    std::vector<std::string> captions;
    size_t from = 0;
    for (size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', from)) {
        captions.emplace_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return captions;
}

// Serves one reading. It keeps references to the caller's arguments, files and results, so it must
// not outlive them; INPUT_CRITERIA uses it as a temporary for that reason.
class CriteriaReading {
  public:
    CriteriaReading(TamvokInterface& ti, SearchWorker worker, const SearchArgs& args,
                    SearchFiles& files, int32_t today, CriteriaState& criteria,
                    CriteriaValues& values)
        : ti_(ti),
          worker_(worker),
          args_(args),
          files_(files),
          out_(files.listings),
          today_(today),
          c_(criteria),
          v_(values) {}

    void run() {
        // Clears whatever an earlier reading left, so a group absent from the file keeps its
        // initial state. The default parameters must be set after this, and stand unless a
        // parameters group replaces them.
        c_ = CriteriaState{};
        c_.selected = default_parameters(args_.kind, worker_);

        std::optional<std::string> bad_code;
        try {
            cri_ = formats::parse_criteria(files_.criteria_lines, files_.criteria_path.string(),
                                           details_);
        } catch (const formats::CriteriaGroupError& e) {
            // An unacceptable group does not stop the reading at once: the partial result is kept
            // and the code noted, so that the groups already recorded in details_ are still listed
            // before the error is reported. Other format errors are fatal straight away.
            cri_ = e.partial();
            bad_code = e.code();
        } catch (const formats::FormatError& e) {
            ti_.fatal(std::string(kDamagedCriteria) + e.what(), kRedoCriteria);
        }

        // Follows the recorded order of the codes, which therefore decides the order of the
        // listing and which group has the last word on a shared flag.
        for (const std::string& code : details_.codes) group(code);

        if (bad_code) {
            // The parser's own error code gets the general selection message; any other code is
            // named in the listing and in the fatal message.
            if (*bad_code == formats::cri::kCodeError) {
                out_.window("");
                out_.window(" ERROR IN CRITERIA SELECTION");
                ti_.fatal(kCriteriaError, kRedoCriteria);
            }
            out_.window(" ERROR,  BAD CRITERIA GROUP IS " + *bad_code);
            ti_.fatal(std::string(kUnknownCriteria) + format_a(*bad_code, 4), kProgramError);
        }

        // Either flag is enough to enter, and both lists are then treated. A list whose group was
        // not given is still empty from the reset, so the work on it has no effect.
        if (c_.flags.VASK != ' ' || c_.flags.SURV != ' ') {
            for (std::string& id : c_.vask_ids) UPPERCASE(id);
            for (std::string& id : c_.survey_ids) UPPERCASE(id);
            if (args_.DataBase.compare(0, 4, "hydz") == 0 && c_.flags.SURV != ' ') {
                // Must follow the upper-casing, because normalise_hydzuv_id recognises only a
                // capital "FE" prefix.
                for (std::string& id : c_.survey_ids) id = normalise_hydzuv_id(id);
            }
            // Sorting comes last because both upper-casing and normalising can change the order of
            // the ids.
            std::sort(c_.vask_ids.begin(), c_.vask_ids.end());
            std::sort(c_.survey_ids.begin(), c_.survey_ids.end());
        }
    }

  private:
    // A group without a flag reads as a blank, the same value that run() takes to mean an id group
    // was not selected. Only the first character of a longer flag counts.
    char flag_of(CriteriaGroup g) const {
        const std::string& flag = cri_.group(g).flag;
        return flag.empty() ? ' ' : flag[0];
    }
    const std::string& value_of(CriteriaGroup g) const { return cri_.group(g).value; }
    // Only '+' includes. A '-' and a blank alike lead to the exclude wording in the headings.
    bool include(char flag) const { return flag == '+'; }

    // Sends one group code to its handler. A code that matches none of the branches is passed over
    // without any output.
    void group(const std::string& code) {
        using G = CriteriaGroup;
        namespace cri = formats::cri;
        auto is = [&](G g) {
            // The table counts from 0 and the enumeration from 1, hence the - 1.
            return code == formats::kCriteriaGroups[static_cast<size_t>(g) - 1].code;
        };
        if (code == cri::kCodeKey) {
            key();
        } else if (code == cri::kCodeTitle) {
            title();
        } else if (code == cri::kCodeDatabase) {
            database();
        } else if (is(G::kType)) {
            type();
        } else if (is(G::kSubset)) {
            subset();
        } else if (is(G::kSources)) {
            sources();
        } else if (is(G::kCountries)) {
            countries();
        } else if (is(G::kProjectWords)) {
            words(c_.flags.PROJ, flag_of(G::kProjectWords), "Project Words", cri_.project_words,
                  c_.project_words);
        } else if (is(G::kPlatformWords)) {
            words(c_.flags.PLAT, flag_of(G::kPlatformWords), "Platform Words", cri_.platform_words,
                  c_.platform_words);
        } else if (is(G::kVaskNumbers)) {
            vask_numbers();
        } else if (is(G::kSurveyIds)) {
            survey_ids();
        } else if (is(G::kPolygons)) {
            polygons();
        } else if (is(G::kYear)) {
            years();
        } else if (is(G::kParameters)) {
            parameters();
        } else if (is(G::kDate)) {
            dates();
        } else if (is(G::kScale)) {
            scales();
        } else if (is(G::kDataCodes)) {
            classification(c_.flags.CLSD, flag_of(G::kDataCodes),
                           "  DATA CLASSIFICATION/DISTRIBUTION CODES:", cri_.data_codes.data(),
                           cri_.data_captions.data(), v_.data_codes.data(), 4);
        } else if (is(G::kMetaCodes)) {
            classification(c_.flags.CLSM, flag_of(G::kMetaCodes),
                           "  METADATA CLASSIFICATION/DISTRIBUTION CODES:", cri_.meta_codes.data(),
                           cri_.meta_captions.data(), v_.meta_codes.data(), 3);
        } else if (code == cri::kCodeEnd) {
            out_.WRITE_OUT(1, "  " + std::string(41, '*'));
            out_.everywhere("");
        }
    }

    void key() {
        // Brought to eight characters because the comparison is exact: args_.SearchKey has to be
        // held at the same width, trailing blanks included.
        const std::string file_key = format_a(cri_.search_key, 8);
        if (file_key != args_.SearchKey) {
            ti_.fatal(kKeyMismatch, "arg=" + args_.SearchKey + " .cri=" + file_key);
        }
    }

    void title() {
        v_.title = format_a(cri_.title, 24);
        out_.WRITE_OUT(0, search_heading(v_.title, args_.SearchKey, today_));
        // A title starting with an underscore switches on maintainer mode for the search.
        if (v_.title[0] == '_') c_.maintainer = true;
    }

    void database() {
        const std::string id = format_a(cri_.database_id, 6);
        if (id != args_.DataBase) {
            ti_.fatal(kDatabaseMismatch, "arg=" + args_.DataBase + " .cri=" + id);
        }
        out_.WRITE_OUT(1, "  DATABASE: " + format_a(cri_.database_name, 48));
    }

    void type() {
        c_.type = read_text(value_of(CriteriaGroup::kType), 1, 4);
        // Changes only the wording of the INCL and ONLY lines below; the stored type is the same
        // either way.
        const bool rejected = worker_ == SearchWorker::kWsearch && args_.kind == DatabaseKind::kWyk;
        if (c_.type == "ANAL") {
            out_.WRITE_OUT(1, " Searching for analog data only");
        } else if (c_.type == "DIGI") {
            out_.WRITE_OUT(1, " Searching for digital data only");
        } else if (c_.type == "BOTH") {
            out_.WRITE_OUT(1, " Searching for analog and digital data");
        } else if (c_.type == "INCL") {
            // Asking for all data drops the parameter selection, except in kZidorez. A parameters
            // group handled after this one sets the flag again.
            if (worker_ != SearchWorker::kZidorez) c_.flags.PARA = ' ';
            out_.WRITE_OUT(1, rejected ? "  Searching for all data including Rejected Data"
                                       : "  Searching for all data including data not at VASK");
        } else if (c_.type == "ONLY") {
            out_.WRITE_OUT(1, rejected ? " Searching only for Rejected Data"
                                       : " Searching only for data not at VASK");
        }
    }

    void subset() {
        c_.flags.SUBS = flag_of(CriteriaGroup::kSubset);
        v_.subset_key = read_text(value_of(CriteriaGroup::kSubset), 1, 8);
        out_.WRITE_OUT(1, "  SUBSET OF SEARCH: " + v_.subset_key);
        // The key is cut at its first blank before it becomes a file name. Without a blank, find
        // gives npos and the whole text is kept.
        const std::string earlier = v_.subset_key.substr(0, v_.subset_key.find(' '));
        const fs::path path(platform::join(args_.PathWork, earlier + ".mgn"));
        std::error_code ec;
        // The key is checked first, so the disc is not asked about a path built from a malformed
        // one. With the error code argument, a failed file query counts as "not a regular file"
        // instead of throwing.
        if (!is_valid_search_key(earlier) || !fs::is_regular_file(path, ec)) {
            ti_.fatal(kNoSubsetFile, kSubsetTitle);
        }
        formats::MgnFile file;
        try {
            file = formats::read_search_results(path);
        } catch (const formats::FormatError& e) {
            ti_.fatal(std::string(kSubsetDamaged) + e.what(), kSubsetTitle);
        }
        // Results of another database are refused, since the surveys they list are matched against
        // this run's database.
        if (format_a(file.header.database_id, 6) != args_.DataBase) {
            ti_.fatal(kSubsetOtherDatabase,
                      "arg=" + args_.DataBase + " .mgn=" + format_a(file.header.database_id, 6));
        }
        // Works out the line number of the first survey from the polygon vertices that precede it.
        // With polygons of 4 and 5 vertices it is 2 + 4 + 5 = 11, and the loop below numbers the
        // surveys 11, 12 and so on.
        size_t line = 2;
        for (const formats::MgnPolygon& polygon : file.polygons) line += polygon.vertices.size();
        c_.subset_path = path;
        c_.subset.clear();
        for (const formats::MgnSurveyLine& survey : file.surveys) {
            c_.subset.push_back({format_a(survey.vask, 8), survey.location, line++});
        }
    }

    void sources() {
        const char flag = flag_of(CriteriaGroup::kSources);
        c_.flags.SOUR = flag;
        const bool plus = include(flag);
        switch (args_.kind) {
            case DatabaseKind::kTrackline:
                out_.WRITE_OUT(1, plus ? " INCLUDE SOURCES:" : " EXCLUDE SOURCES:");
                break;
            case DatabaseKind::kAro88:
                out_.WRITE_OUT(1, plus ? " INCLUDE PLATFORMS:" : " EXCLUDE PLATFORMS:");
                break;
            case DatabaseKind::kWyk:
                out_.WRITE_OUT(1, plus ? " INCLUDE COVERAGE TYPES:" : " EXCLUDE COVERAGE TYPES:");
                break;
            case DatabaseKind::kHydrographic:
                break;
        }
        // ARO88 and WYK select by a code of four characters, stored padded to eight, and the other
        // kinds by a name of up to 24. Both lists are cleared and just one is filled, so code
        // using them must look at the one for its database kind.
        const bool by_code = args_.kind == DatabaseKind::kAro88 || args_.kind == DatabaseKind::kWyk;
        c_.sources.clear();
        c_.source_codes.clear();
        for (const std::string& line : cri_.sources) {
            if (by_code) {
                const std::string code = read_text(line, 1, 4);
                c_.source_codes.push_back(format_a(code, 8));
                out_.WRITE_OUT(0, "  " + code + " " + read_text(line, 6, 15));
            } else {
                const std::string name = read_text(line, 1, 24);
                c_.sources.push_back(name);
                out_.WRITE_OUT(0, "  " + name);
            }
        }
    }

    void countries() {
        const char flag = flag_of(CriteriaGroup::kCountries);
        c_.flags.COUN = flag;
        out_.WRITE_OUT(1, include(flag) ? " INCLUDE COUNTRIES:" : " EXCLUDE COUNTRIES:");
        c_.countries.clear();
        for (const std::string& line : cri_.countries) {
            const std::string code = read_text(line, 1, 2);
            c_.countries.push_back(code);
            out_.WRITE_OUT(0, "  " + code + " " + read_text(line, 4, 36));
        }
    }

    // Shared by the project and platform words: stored and list refer to the flag and the list of
    // the group concerned in c_, so the call in group() decides where the result goes.
    void words(char& stored, char flag, std::string_view what,
               const std::vector<std::string>& lines, std::vector<std::string>& list) {
        stored = flag;
        out_.WRITE_OUT(1, std::string(include(flag) ? " INCLUDE " : " EXCLUDE ") +
                              std::string(what) + " in " +
                              std::string(header_kind_name(args_.kind)) + " Header:");
        list.clear();
        for (const std::string& line : lines) {
            const std::string word = read_text(line, 1, 12);
            list.push_back(word);
            out_.WRITE_OUT(0, "  " + word);
        }
    }

    void ids(const std::vector<std::string>& lines, std::vector<std::string>& list,
             std::string_view too_many, std::string_view indent) {
        // Checked before anything is stored. Exactly kMaxCriteriaIds ids are still accepted.
        if (lines.size() > kMaxCriteriaIds) ti_.fatal(too_many, kContactVask);
        list.clear();
        for (const std::string& line : lines) {
            const std::string id = read_text(line, 1, 8);
            list.push_back(id);
            // The id is listed as it was written in the file, since upper-casing and normalising
            // happen later in run().
            out_.WRITE_OUT(0, std::string(indent) + id);
        }
    }

    void vask_numbers() {
        const char flag = flag_of(CriteriaGroup::kVaskNumbers);
        c_.flags.VASK = flag;
        out_.WRITE_OUT(1, include(flag) ? " INCLUDE VASK IDS:" : " EXCLUDE VASK IDS:");
        ids(details_.vask_ids, c_.vask_ids, kTooManyVask, " ");
    }

    void survey_ids() {
        const char flag = flag_of(CriteriaGroup::kSurveyIds);
        c_.flags.SURV = flag;
        if (args_.kind == DatabaseKind::kWyk) {
            out_.WRITE_OUT(1, include(flag) ? " INCLUDE HERITAGE DOCUMENT NUMBERS:"
                                            : " EXCLUDE HERITAGE DOCUMENT NUMBERS:");
        } else {
            out_.WRITE_OUT(1, include(flag) ? " INCLUDE SURVEY IDS:" : " EXCLUDE SURVEY IDS:");
        }
        ids(details_.survey_ids, c_.survey_ids, kTooManyIds, "  ");
    }

    void polygons() {
        c_.flags.POLY = flag_of(CriteriaGroup::kPolygons);
        out_.WRITE_OUT(1, " POLYGON AREA(S):");
        // Extra polygon output goes to the diagnostics stream only for kZidorez with debugging on;
        // otherwise CCPOLY gets a null pointer.
        std::ostream* id10 =
            worker_ == SearchWorker::kZidorez && args_.debug ? &ti_.diagnostics() : nullptr;
        try {
            CCPOLY(cri_.polygons, c_.area, out_, id10);
        } catch (const formats::FormatError& e) {
            // The polygon text is interpreted only here, after the file itself parsed, so its
            // errors are given the same damaged-criteria message and the file path.
            ti_.fatal(
                std::string(kDamagedCriteria) + files_.criteria_path.string() + ": " + e.what(),
                kRedoCriteria);
        }
    }

    void years() {
        c_.flags.YEAR = flag_of(CriteriaGroup::kYear);
        const auto range = formats::parse_criteria_years(value_of(CriteriaGroup::kYear));
        v_.first_year = static_cast<int16_t>(range->first);
        v_.last_year = static_cast<int16_t>(range->last);
        out_.WRITE_OUT(1, "  INCLUDE DATA SURVEYED FROM " + format_i(v_.first_year, 4) + " TO " +
                              format_i(v_.last_year, 4));
    }

    void parameters() {
        const char flag = flag_of(CriteriaGroup::kParameters);
        c_.flags.PARA = flag;
        // With '+' a survey needs one of the chosen parameters, otherwise all of them.
        out_.WRITE_OUT(1, include(flag) ? " UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):"
                                        : " INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):");
        const auto digits =
            formats::parse_criteria_parameters(value_of(CriteriaGroup::kParameters));
        // Overwrites every slot, so nothing of the defaults from default_parameters() survives a
        // parameters group.
        for (size_t k = 0; k < c_.selected.size(); ++k) {
            c_.selected[k] = static_cast<int16_t>((*digits)[k]);
        }
        for (size_t k = 0; k < c_.selected.size(); ++k) {
            if (c_.selected[k] != 1) continue;
            const std::string_view name = parameter_name(args_.kind, k);
            if (!name.empty()) out_.WRITE_OUT(0, name);
        }
    }

    void dates() {
        const char flag = flag_of(CriteriaGroup::kDate);
        c_.flags.DATE = flag;
        const auto range = formats::parse_criteria_dates(value_of(CriteriaGroup::kDate));
        v_.first_date = range->first;
        v_.last_date = range->last;
        const std::string span = date_text(v_.first_date) + " TO " + date_text(v_.last_date);
        // The flag chooses which date is meant: '+' the date a survey was added, '-' its creation
        // date. With any other flag the range is stored but not listed.
        if (flag == '+') out_.WRITE_OUT(1, "  SURVEYS ADDED FROM " + span);
        if (flag == '-') out_.WRITE_OUT(1, "  SURVEY CREATE DATE FROM " + span);
    }

    void scales() {
        c_.flags.SCAL = flag_of(CriteriaGroup::kScale);
        const auto range = formats::parse_criteria_scales(value_of(CriteriaGroup::kScale));
        v_.smallest_scale = range->first;
        v_.largest_scale = range->last;
        out_.WRITE_OUT(1, "  SURVEY SCALE RANGE 1:" + std::to_string(v_.smallest_scale) +
                              " to 1:" + std::to_string(v_.largest_scale));
    }

    // Serves both the data codes (n = 4) and the metadata codes (n = 3, so the distribution label
    // is not used). The pointers must each reach at least n elements, and n must not exceed the
    // four labels.
    void classification(char& stored, char flag, std::string_view heading, const std::string* codes,
                        const std::string* captions, std::string* out_codes, size_t n) {
        static constexpr std::string_view kLabels[4] = {
            "    Classification:", "       Compartment:", "            Caveat:",
            "      Distribution:"};
        stored = flag;
        for (size_t i = 0; i < n; ++i) out_codes[i] = read_text(codes[i], 1, 12);
        out_.WRITE_OUT(1, heading);
        for (size_t i = 0; i < n; ++i) {
            // A code standing for "any" is stored like the rest but puts no restriction worth
            // listing, so its captions are left out. It is padded to 12 to match the width read
            // above.
            if (out_codes[i] == format_a(formats::cri::kAnyCode, 12)) continue;
            bool first = true;
            for (const std::string& caption : captions_of(read_text(captions[i], 1, 160))) {
                // Only the first caption of a code carries the label. The later ones get 20
                // blanks, which keeps the captions in one column.
                out_.WRITE_OUT(0, format_a(first ? kLabels[i] : std::string_view(), 20) + caption);
                first = false;
            }
        }
    }

    TamvokInterface& ti_;
    SearchWorker worker_;
    const SearchArgs& args_;
    SearchFiles& files_;
    // The listings inside files_, held under a shorter name; not a separate object.
    SearchListings& out_;
    int32_t today_;
    CriteriaState& c_;
    CriteriaValues& v_;
    // Holds the partial result when the parser stopped at a bad group, so it is complete only when
    // no bad code was noted.
    formats::TSearchCriteria cri_;
    // Filled by the parser alongside cri_: the group codes in order, and the id lists that
    // vask_numbers() and survey_ids() read.
    formats::CriteriaReadDetails details_;
};

}  // namespace

ParameterCodes default_parameters(DatabaseKind kind, SearchWorker worker) {
    ParameterCodes p{};
    auto set = [&](std::initializer_list<int> parameters) {
        // Parameters are numbered from 1 as in the criteria, slots from 0: set({1, 10}) marks
        // slots 0 and 9.
        for (int k : parameters) p[static_cast<size_t>(k - 1)] = 1;
    };
    switch (kind) {
        case DatabaseKind::kTrackline:
            set({1, 2, 3, 4, 5, 6, 7, 8, 9});
            break;
        case DatabaseKind::kHydrographic:
            set({1, 10});
            break;
        case DatabaseKind::kWyk:
            set({1, 8, 10, 11, 12});
            break;
        case DatabaseKind::kAro88:
            // For the other workers an ARO88 search starts with no parameter selected.
            if (worker == SearchWorker::kZidorez) set({1, 2, 3, 4, 5});
            break;
    }
    return p;
}

// Brings an id to one letter and a number of at least five digits, at a width of eight: "H-123"
// becomes "H0123", is read as 123 and comes out as "H00123". For "FE-123" the E and the dash both
// become zeros, giving "F00123".
std::string normalise_hydzuv_id(std::string_view id_in) {
    std::string id = format_a(id_in, 8);
    // Needed before the number is read, as a dash left in place would make it negative. The
    // padding above guarantees that positions 1 and 2 exist even for a short id.
    if (id[1] == '-') id[1] = '0';
    if (id.compare(0, 2, "FE") == 0) {
        id[1] = '0';
        if (id[2] == '-') id[2] = '0';
    }
    size_t k = 1;
    while (k < id.size() && id[k] >= '0' && id[k] <= '9') ++k;
    // Up to two characters after the digits are kept and put back behind the widened number. k is
    // at most 8, the length of the id, where substr gives an empty string.
    const std::string suffix = id.substr(k, 2);
    std::optional<int16_t> number = free_format_int16(std::string_view(id).substr(1));
    // When the text after the first letter is not wholly a 16-bit number, the id is returned with
    // just the padding and the zeros put in above.
    if (!number) return id;
    return format_a(id.substr(0, 1) + format_i(*number, 5, 5) + suffix, 8);
}

// The title and key are brought to fixed widths so that the key and the date stand in the same
// columns for every search. today is packed like the dates in date_text().
std::string search_heading(std::string_view title, std::string_view key, int32_t today) {
    return format_a(title, 24) + "  * TAMVOK SEARCH *   KEY:" + format_a(key, 8) + "   " +
           format_i(today / 10000, 4) + "/" + format_i(today / 100 % 100, 2, 2) + "/" +
           format_i(today % 100, 2, 2);
}

// The results are left in criteria and values, and the listing lines in files. criteria is reset
// at the start, so anything the caller put there beforehand is lost.
void INPUT_CRITERIA(TamvokInterface& ti, SearchWorker worker, const SearchArgs& args,
                    SearchFiles& files, int32_t today, CriteriaState& criteria,
                    CriteriaValues& values) {
    CriteriaReading(ti, worker, args, files, today, criteria, values).run();
}

}  // namespace tamvok
