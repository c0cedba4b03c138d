/*
 * Turns the choices made in the download dialogs into the option words, masks and arguments of a
 * retrieval run, without touching a widget. DownloadOptionsModel::Show comes first: it derives the
 * family from the database id and takes a working copy of the options, and the Apply and Set
 * methods then edit that state. Commit adds the chosen mode and hands the copy back. The free
 * functions serve the format and parameter dialogs: one builds a list, another reads the selection
 * back into a mask or an error text. At the end download_args gathers the arguments and
 * download_args_problem names the first one that breaks a rule.
 */
#include "frontend/download_options.h"

#include <algorithm>
#include <cctype>

#include "frontend/frontend_state.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

namespace {

namespace dw = formats::download_word;
namespace width = formats::download_arg_width;

// The cast to unsigned char matters: tolower is undefined for the negative values that a signed
// char gives for bytes above 127.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the text is lowered, so the suffix must be passed in lower case. The length test comes
// first because the subtraction would wrap for a text shorter than the suffix.
bool ends_with_nocase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && lower(text.substr(text.size() - suffix.size())) == suffix;
}

bool is_mask(std::string_view mask, size_t size) {
    return mask.size() == size &&
           std::all_of(mask.begin(), mask.end(), [](char c) { return c == '0' || c == '1'; });
}

// The trackline value fields of an XYZ or MapInfo mask (1-based mask positions), in the order
// of the value names of the trackline XYZ list (entries 4-9), with the parameters and the
// Carter word each asks for ("" keeps the Carter word).
struct ValueField {
    // Counted from 1, so the character in the mask is at position - 1.
    int position;
    // The characters follow the order of parameter_names: "00001000" asks for the fifth trackline
    // name, "Mag Residual Field".
    std::string_view params;
    std::string_view carter;
};
// The row order carries meaning. Row r belongs to list index r + 3 in format_ok, and
// trackline_value_field returns the first row whose position is set, so moving a row changes both
// results.
constexpr std::array<ValueField, 6> kValueFields{{
    {9, "10000000", dw::kNoCarter},
    {10, "11000000", dw::kCarter},
    {13, "00100000", ""},
    {15, "00001000", ""},
    {19, "00000100", ""},
    {21, "00000010", ""},
}};

// The mask of a trackline XYZ or MapInfo file before its value: longitude and latitude.
constexpr std::string_view kTracklinePositionMask = "000001100000000000000000";
// The masks of the binary format and of hydrographic XYZ and MapInfo files.
constexpr std::string_view kHydroBinaryMask = "011111111111111111111111";
// Positions 6, 7 and 10 are set: the two of kTracklinePositionMask plus the value field of the
// second row of kValueFields.
constexpr std::string_view kTracklineBinaryMask = "000001100100000000000000";
constexpr std::string_view kHydroXyzMask = "011100111111111111111111";

// The value names of the trackline XYZ list start at entry 4 (index 3).
constexpr int kFirstValueEntry = 3;
// Index 2 of the trackline list is not a value of its own: format_list_click keeps it unselected,
// and format_ok starts reading after it.
constexpr int kZValueEntry = 2;

// The range first to first + count must lie inside download_field_names(), as the index is not
// checked here.
std::vector<std::string> names_of(size_t first, size_t count) {
    const auto& all = download_field_names();
    std::vector<std::string> names;
    for (size_t k = first; k < first + count; ++k) names.emplace_back(all[k]);
    return names;
}

// The groups of the download field names.
constexpr size_t kMgd77Names = 0;
// Each group starts where the one before it ends: 0 + 24 = 24, 24 + 6 = 30, 30 + 4 = 34, 34 + 3 =
// 37, 37 + 9 = 46. A name added to one group moves the start of each later group, and the counts
// passed to names_of must follow.
constexpr size_t kHyd93Names = 24;
constexpr size_t kBinaryNames = 30;
constexpr size_t kHydroXyzNames = 34;
constexpr size_t kTracklineXyzNames = 37;
constexpr size_t kHydroParamNames = 46;

}  // namespace

// Only the first three characters count, in either case, so "TRK5" and "trk" give the same family.
// An id shorter than three characters matches no prefix and gives nullopt, which Show turns into
// an exception.
std::optional<DownloadFamily> download_family(std::string_view database_id) {
    const std::string prefix = lower(database_id.substr(0, std::min<size_t>(3, database_id.size())));
    if (prefix == "trk") return DownloadFamily::kTrackline;
    if (prefix == "hyd") return DownloadFamily::kHydrographic;
    if (prefix == "wyk") return DownloadFamily::kWyk;
    return std::nullopt;
}

// The hydrographic and Wyk families share one worker.
std::string_view download_worker(DownloadFamily family) {
    return family == DownloadFamily::kTrackline ? "tisselm" : "ferrow";
}

// The empty result marks a code without a word; ApplyFormat relies on it to refuse such a code.
std::string_view format_word_of_code(uint8_t code) {
    switch (code) {
        case kFormatA93: return dw::kA93;
        case kFormatB93: return dw::kB93;
        case kFormatA77: return dw::kA77;
        case kFormatMID: return dw::kMID;
        case kFormatXYA: return dw::kXYA;
        case kFormatXYI: return dw::kXYI;
        case kFormatXYD: return dw::kXYD;
        case kFormatXYS: return dw::kXYS;
        default: return "";
    }
}

// Searches through format_word_of_code instead of keeping a second table, so the two directions
// cannot disagree. A new format must be added to this list as well as to that switch. An unmatched
// word gives 0.
uint8_t format_code_of_word(std::string_view word) {
    for (uint8_t code : {kFormatA93, kFormatB93, kFormatA77, kFormatMID, kFormatXYA, kFormatXYI,
                         kFormatXYD, kFormatXYS}) {
        if (format_word_of_code(code) == word) return code;
    }
    return 0;
}

// A range test, so the four XYZ codes must stay consecutive, with kFormatXYA lowest and kFormatXYS
// highest.
bool is_xyz_code(uint8_t code) {
    return code >= kFormatXYA && code <= kFormatXYS;
}

// A word other than kPositive, even an empty one, reads as negative. Unknown words are not
// reported here but in download_args_problem.
uint8_t sign_code_of_word(std::string_view word) {
    return word == dw::kPositive ? kSignPositive : kSignNegative;
}

std::string_view sign_word_of_code(uint8_t code) {
    return code == kSignPositive ? dw::kPositive : dw::kNegative;
}

// Falls back to meters for a word it does not know, in the same way as the sign.
uint8_t unit_code_of_word(std::string_view word) {
    if (word == dw::kFeet) return kUnitFeet;
    if (word == dw::kFathoms) return kUnitFathoms;
    return kUnitMeters;
}

std::string_view unit_word_of_code(uint8_t code) {
    if (code == kUnitFeet) return dw::kFeet;
    if (code == kUnitFathoms) return dw::kFathoms;
    return dw::kMeters;
}

// An unknown word gives the first mode, so the result can be used as an index into kModeWords
// without a further test.
int mode_index_of_word(std::string_view word) {
    for (size_t k = 0; k < kModeWords.size(); ++k) {
        if (kModeWords[k] == word) return static_cast<int>(k);
    }
    return 0;
}

// Unlike the mode, an unknown datum gives -1, which a caller must test before using it as an
// index.
int datum_index_of_word(std::string_view word) {
    for (size_t k = 0; k < kDatumWords.size(); ++k) {
        if (kDatumWords[k] == word) return static_cast<int>(k);
    }
    return -1;
}

// Returns the 1-based mask position of the value, or 0 when none is set. Table order decides
// between several: a mask with positions 9 and 10 both set gives 9. Positions beyond the end of a
// short mask count as not set.
int trackline_value_field(std::string_view fields) {
    for (const ValueField& v : kValueFields) {
        if (static_cast<size_t>(v.position) <= fields.size() && fields[v.position - 1] == '1') {
            return v.position;
        }
    }
    return 0;
}

// --- The options dialog ---------------------------------------------------------------------

std::string_view DownloadOptionsModel::format_label(DownloadFamily family) {
    switch (family) {
        case DownloadFamily::kTrackline: return "Format (default: MGD77)..........................";
        case DownloadFamily::kHydrographic:
            return "Format (default: HYD93)..........................";
        case DownloadFamily::kWyk: return "Format (default: Binary HYD93)...................";
    }
    return "";
}

// Loads the model for one search and derives the marks and enabled flags from the options. It must
// run before ApplyFormat, which chooses its rules by Family.
void DownloadOptionsModel::Show(std::string_view key, std::string_view database_id,
                                std::string_view database_name, int polygon_count,
                                const formats::TDownloadOptions& options) {
    // The family is settled before a member is assigned, so an unknown database leaves the model
    // as it was.
    std::optional<DownloadFamily> family = download_family(database_id);
    if (!family) {
        throw windowed::MyException("Download: Unknown database type:" + std::string(database_name));
    }
    SearchKey = std::string(key);
    DatabaseId = std::string(database_id);
    // A copy: later edits stay in the model until the caller takes the result of Commit.
    Options = options;
    Family = *family;

    // Data inside the search area needs a search polygon.
    MultipleInAreaEnabled = polygon_count > 0;
    // The stored mode may come from a search that had a polygon. It is replaced before ModeIndex
    // is taken from it below, otherwise the dialog would start on a mode that SetMode refuses.
    if (!MultipleInAreaEnabled && Options.FileStyle == dw::kMultiple) {
        Options.FileStyle = std::string(dw::kSurveys);
    }

    FormatLabel = std::string(format_label(Family));
    switch (Family) {
        case DownloadFamily::kTrackline:
            DatumEnabled = false;
            CarterEnabled = true;
            break;
        case DownloadFamily::kHydrographic:
        case DownloadFamily::kWyk:
            DatumEnabled = Family == DownloadFamily::kHydrographic;
            CarterEnabled = false;
            break;
    }
    // Needs the corrected FileStyle from above.
    ModeIndex = mode_index_of_word(Options.FileStyle);

    // Marks: how far the options stand from the family's standard format. A trackline
    // MapInfo choice is kept: tisselm writes MapInfo files of trackline data.
    DatumMark = false;
    // Only the hydrographic family compares the datum, as it is the only one with DatumEnabled;
    // for the others the mark stays false. The Wyk format is judged by its file type alone.
    switch (Family) {
        case DownloadFamily::kTrackline:
            FormatMark = Options.FileType != dw::kA77 || Options.Fields != kAllFields;
            break;
        case DownloadFamily::kHydrographic:
            FormatMark = Options.FileType != dw::kA93 || Options.Fields != kAllFields;
            DatumMark = Options.HDATUM != dw::kZUV31;
            break;
        case DownloadFamily::kWyk:
            FormatMark = Options.FileType != dw::kB93;
            break;
    }
    ParameterMark = Options.Params != dw::kAllParams;
    CarterChecked = Options.Carter == dw::kCarter;
}

// Takes over the result of the format dialog and resets the parameters to those that suit the
// format. A parameter choice made earlier is usually overwritten, so ApplyParameters has to come
// after this call if its mask is to last.
void DownloadOptionsModel::ApplyFormat(uint8_t code, std::string_view fields, uint8_t sign,
                                       uint8_t unit) {
    const std::string_view word = format_word_of_code(code);
    // A code without a word changes nothing, neither options nor marks.
    if (word.empty()) return;
    Options.FileType = std::string(word);
    Options.xyzSign = std::string(sign_word_of_code(sign));
    Options.xyzUnits = std::string(unit_word_of_code(unit));
    Options.Fields = std::string(fields);

    const bool trackline = Family == DownloadFamily::kTrackline;
    // Sets the mark and the parameter mask together; an empty Carter word leaves the current one
    // in place.
    auto set = [&](bool format_mark, std::string_view params, std::string_view carter) {
        FormatMark = format_mark;
        Options.Params = std::string(params);
        if (!carter.empty()) Options.Carter = std::string(carter);
    };
    switch (code) {
        // The standard format of trackline data, so there the mark depends only on whether the
        // field mask was changed. For the other families this choice is a departure in itself.
        case kFormatA77:
            if (trackline) {
                set(Options.Fields != kAllFields, dw::kAllParams, dw::kCarter);
            } else {
                set(true, "10000000", "");
            }
            break;
        // The standard of the hydrographic family, whose mark follows the field mask; for
        // trackline and Wyk data the mark is set regardless.
        case kFormatA93:
            if (trackline) {
                set(true, "11000000", dw::kCarter);
            } else if (Family == DownloadFamily::kHydrographic) {
                set(Options.Fields != kAllFields, dw::kAllParams, "");
            } else {
                set(true, dw::kAllParams, "");
            }
            break;
        // The mark stays clear only for Wyk, where this is the standard format.
        case kFormatB93:
            if (trackline) {
                set(true, "11000000", dw::kCarter);
            } else {
                set(Family == DownloadFamily::kHydrographic, dw::kAllParams, "");
            }
            break;
        default:  // MapInfo and the four XYZ forms
            if (trackline) {
                // The value field decides which parameters are asked for. With position 13 set the
                // row gives "00100000" and no Carter word, so the Carter option stays as it is.
                const int value = trackline_value_field(Options.Fields);
                const auto it = std::find_if(kValueFields.begin(), kValueFields.end(),
                                             [&](const ValueField& v) { return v.position == value; });
                if (it != kValueFields.end()) {
                    set(true, it->params, it->carter);
                } else {
                    // No value field in the mask: the earlier parameters and Carter word are kept,
                    // and only the mark changes.
                    FormatMark = true;
                }
            } else {
                set(true, "10000000", "");
            }
            break;
    }
    // Recomputed after the switch because the branches change Options but not these two members.
    ParameterMark = Options.Params != dw::kAllParams;
    CarterChecked = Options.Carter == dw::kCarter;
}

// The mask is stored unchecked; its length and characters are tested later by
// download_args_problem.
void DownloadOptionsModel::ApplyParameters(std::string_view mask) {
    Options.Params = std::string(mask);
    ParameterMark = Options.Params != dw::kAllParams;
}

void DownloadOptionsModel::ApplyDatum(std::string_view word) {
    Options.HDATUM = std::string(word);
    DatumMark = Options.HDATUM != dw::kZUV31;
}

// Keeps the check box state and the option word in step.
void DownloadOptionsModel::SetCarter(bool checked) {
    CarterChecked = checked;
    Options.Carter = std::string(checked ? dw::kCarter : dw::kNoCarter);
}

// Returns false and keeps the old mode for an index out of range, or for index 2 while the search
// has no polygon. The new mode reaches Options.FileStyle only through Commit.
bool DownloadOptionsModel::SetMode(int index) {
    if (index < 0 || index >= static_cast<int>(kModeWords.size())) return false;
    if (index == 2 && !MultipleInAreaEnabled) return false;
    ModeIndex = index;
    return true;
}

formats::TDownloadOptions DownloadOptionsModel::Commit() {
    // ModeIndex is used without a bounds test; Show and SetMode store only indexes that lie inside
    // kModeWords.
    Options.FileStyle = std::string(kModeWords[static_cast<size_t>(ModeIndex)]);
    return Options;
}

// --- The format dialog ------------------------------------------------------------------------

int format_item_of_code(uint8_t code) {
    switch (code) {
        case kFormatA77: return kItemA77;
        case kFormatA93: return kItemA93;
        case kFormatB93: return kItemB93;
        case kFormatMID: return kItemMapInfo;
        // The four XYZ forms share one list item; -1 means that the code has no item.
        default: return is_xyz_code(code) ? kItemXYZ : -1;
    }
}

int default_format_item(DownloadFamily family) {
    switch (family) {
        case DownloadFamily::kTrackline: return kItemA77;
        case DownloadFamily::kHydrographic: return kItemA93;
        case DownloadFamily::kWyk: return kItemB93;
    }
    return kItemA77;
}

// Gives the names to list for a format and their starting selection, two vectors of equal length.
// An unknown item gives an empty list.
FormatFieldList format_fields(int item, DownloadFamily family) {
    FormatFieldList list;
    const bool trackline = family == DownloadFamily::kTrackline;
    switch (item) {
        case kItemA77:
            // Entry k stands for mask position k + 1, which is how format_ok reads this list back.
            list.names = names_of(kMgd77Names, 24);
            list.select_buttons = true;
            break;
        case kItemA93:
            list.names = names_of(kHyd93Names, 6);
            list.select_buttons = true;
            break;
        case kItemB93:
            list.names = names_of(kBinaryNames, 4);
            break;
        case kItemXYZ:
        case kItemMapInfo:
            list.names = trackline ? names_of(kTracklineXyzNames, 9) : names_of(kHydroXyzNames, 3);
            break;
        default:
            return list;
    }
    list.selected.assign(list.names.size(), true);
    // The trackline value lists start with the position only. No value is preselected, so
    // format_ok refuses the list until the user picks one.
    if (trackline && (item == kItemXYZ || item == kItemMapInfo)) {
        std::fill(list.selected.begin(), list.selected.end(), false);
        list.selected[0] = list.selected[1] = true;  // "Longitude", "Latitude"
    }
    return list;
}

// Takes the selection as it stands after a click and returns the corrected one. In the trackline
// XYZ list a click on index 5 gives 110001000: the two position entries and that one value.
std::vector<bool> format_list_click(int item, DownloadFamily family, std::vector<bool> selected,
                                    int index) {
    const bool value_list =
        family == DownloadFamily::kTrackline && (item == kItemXYZ || item == kItemMapInfo);
    // These lists are fixed, so a click that cleared an entry is undone by selecting everything
    // again.
    if (item == kItemB93 || (!value_list && (item == kItemXYZ || item == kItemMapInfo))) {
        std::fill(selected.begin(), selected.end(), true);
        return selected;
    }
    if (!value_list) return selected;
    // The clicked value replaces the previous one and is set even if the click had just cleared
    // it. An index below 3, such as -1 for Enter, skips this step and goes on to the corrections
    // below.
    if (index >= kFirstValueEntry && index < static_cast<int>(selected.size())) {
        std::fill(selected.begin(), selected.end(), false);
        selected[static_cast<size_t>(index)] = true;
    }
    // The size test covers the three entries touched here. The position entries cannot be
    // unselected and the entry at index 2 cannot be selected.
    if (selected.size() > static_cast<size_t>(kZValueEntry)) {
        selected[0] = selected[1] = true;
        selected[kZValueEntry] = false;
    }
    // One value at most: the first one chosen stays.
    bool seen = false;
    // Matters when no value was clicked and several are selected: with indexes 4 and 7 set, 4
    // stays and 7 is cleared.
    for (size_t k = kFirstValueEntry; k < selected.size(); ++k) {
        if (selected[k] && seen) selected[k] = false;
        if (selected[k]) seen = true;
    }
    return selected;
}

// Turns the selection into a format code and a field mask. On a bad choice it returns with error
// set before a code is assigned, so the caller must look at error first.
FormatChoice format_ok(int item, DownloadFamily family, const std::vector<bool>& selected) {
    FormatChoice c;
    const bool trackline = family == DownloadFamily::kTrackline;
    auto any = [&] { return std::find(selected.begin(), selected.end(), true) != selected.end(); };
    switch (item) {
        case kItemA77:
            if (!any()) {
                c.error = "STOP! You did not select any fields for MGD77 Format!";
                return c;
            }
            // Entries beyond the end of a short selection become '0', so the mask still has its
            // full width.
            for (size_t k = 0; k < width::kFields; ++k) {
                c.fields += k < selected.size() && selected[k] ? '1' : '0';
            }
            c.code = kFormatA77;
            return c;
        case kItemA93:
            if (!any()) {
                c.error = "STOP! You did not select any fields for HYD93 Format!";
                return c;
            }
            // The list shows six names, which fill the first six characters; the rest of the mask
            // is filled with '1'. With only the first and third selected the mask begins "101000".
            for (size_t k = 0; k < 6; ++k) c.fields += k < selected.size() && selected[k] ? '1' : '0';
            c.fields += std::string(width::kFields - 6, '1');
            c.code = kFormatA93;
            return c;
        case kItemB93:
            // The selection is ignored here, since the binary format has a fixed mask for each
            // kind of data.
            c.fields = std::string(trackline ? kTracklineBinaryMask : kHydroBinaryMask);
            c.code = kFormatB93;
            return c;
        case kItemXYZ:
        case kItemMapInfo: {
            if (trackline) {
                c.fields = std::string(kTracklinePositionMask);
                int value = 0;
                // List index 6 is row 3 of kValueFields, position 15, so the finished mask is
                // "000001100000001000000000". The selection may have at most nine entries, the
                // length of the trackline list, or the row index would leave the table.
                for (size_t k = kFirstValueEntry; k < selected.size(); ++k) {
                    if (selected[k]) {
                        value = kValueFields[k - kFirstValueEntry].position;
                        break;
                    }
                }
                if (value == 0) {
                    // The position mask was already stored, so it is removed to keep an incomplete
                    // mask out of a failed result.
                    c.fields.clear();
                    c.error = "STOP! You must choose a parameter for Z value!";
                    return c;
                }
                c.fields[static_cast<size_t>(value - 1)] = '1';
                // Of the trackline values only the two bathymetry fields, positions 9 and 10,
                // bring up the units question, and not for MapInfo.
                c.ask_units = item == kItemXYZ && (value == 9 || value == 10);
            } else {
                c.fields = std::string(kHydroXyzMask);
                c.ask_units = item == kItemXYZ;
            }
            // Only the first of the four XYZ codes comes from here; ask_xyz_form tells the caller
            // that the form is still to be chosen.
            c.code = item == kItemXYZ ? kFormatXYA : kFormatMID;
            c.ask_xyz_form = item == kItemXYZ;
            return c;
        }
        default:
            c.error = "Stop! Choose an Option!";
            return c;
    }
}

// --- The parameter dialog ------------------------------------------------------------------

std::vector<std::string> parameter_names(DownloadFamily family) {
    // The order is that of the parameter mask: name k stands for character k, and the masks in
    // kValueFields depend on it.
    if (family == DownloadFamily::kTrackline) {
        return {"Bath 2-Way Travel Time", "Bath Corrected Depth", "Mag Total Field 1",
                "Mag Total Field 2",      "Mag Residual Field",   "Grav Observed",
                "Grav Free Air",          "Seis Shot Pt Num"};
    }
    return names_of(kHydroParamNames, 2);
}

// The full mask selects the first option with each name marked. Otherwise the names are marked
// from the mask: for hydrographic data "10000000" marks the first of two, and characters missing
// from a short mask count as not selected.
ParameterChoice parameter_show(DownloadFamily family, std::string_view mask) {
    ParameterChoice p;
    const size_t count = parameter_names(family).size();
    if (mask == dw::kAllParams) {
        p.choice = 0;
        p.selected.assign(count, true);
        return p;
    }
    p.choice = 1;
    for (size_t k = 0; k < count; ++k) p.selected.push_back(k < mask.size() && mask[k] == '1');
    return p;
}

ParameterResult parameter_ok(DownloadFamily family, int choice, const std::vector<bool>& selected) {
    ParameterResult r;
    // The first option means all parameters, whatever the list shows.
    if (choice == 0) {
        r.mask = std::string(dw::kAllParams);
        return r;
    }
    if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
        r.error = "STOP! You did not select any parameters!";
        return r;
    }
    const size_t count = parameter_names(family).size();
    for (size_t k = 0; k < count; ++k) r.mask += k < selected.size() && selected[k] ? '1' : '0';
    // Hydrographic data has two names but the mask has a fixed width, so the rest is filled with
    // '1'. With only the first name selected, "10" grows to "10111111" at a width of eight.
    r.mask.resize(width::kParams, '1');
    return r;
}

// --- The download ----------------------------------------------------------------------------

std::string single_file_name(std::string_view key, std::string_view format_word) {
    // Stays in place for the XYZ forms and for a word that matches none of the tests below.
    std::string extension = ".xyz";
    if (format_word == dw::kA77) extension = ".a77";
    if (format_word == dw::kA93) extension = ".a93";
    if (format_word == dw::kB93) extension = ".b93";
    if (format_word == dw::kMID) extension = ".mid";
    return std::string(key) + extension;
}

// Makes sure that a MapInfo name ends in ".mid": "area.mif" becomes "area.mid", "area.txt" becomes
// "area.txt.mid" and "area.MID" is kept. Names for other formats pass unchanged.
std::string single_output_name(std::string_view name, std::string_view format_word) {
    std::string out(name);
    if (format_word != dw::kMID) return out;
    if (ends_with_nocase(out, ".mid")) return out;
    if (ends_with_nocase(out, ".mif")) out.resize(out.size() - 4);
    return out + ".mid";
}

// MapInfo data comes as a pair, so "area.mid" gives "area.mid" and "area.mif". The name should
// have gone through single_output_name first, as a MapInfo name without ".mid" gives one entry
// only.
std::vector<std::string> single_output_files(std::string_view name, std::string_view format_word) {
    std::vector<std::string> files{std::string(name)};
    if (format_word == dw::kMID && ends_with_nocase(name, ".mid")) {
        files.push_back(std::string(name.substr(0, name.size() - 4)) + ".mif");
    }
    return files;
}

// Only assembles the arguments and normalizes the id and folders; whether they can be used is
// decided by download_args_problem.
formats::DOWNLOAD_ARGS download_args(std::string_view database_id, std::string_view key,
                                     std::string_view software_folder,
                                     std::string_view work_folder, std::string_view output_folder,
                                     std::string_view output_file,
                                     const formats::TDownloadOptions& options) {
    formats::DOWNLOAD_ARGS a;
    a.DataBase = lower(database_id);
    a.SearchKey = std::string(key);
    a.PathSoft = platform::folder_with_slash(software_folder);
    a.PathWork = platform::folder_with_slash(work_folder);
    a.PathUser = platform::folder_with_slash(output_folder);
    // An empty name is replaced by a placeholder word, as download_args_problem accepts only a
    // plain file name here.
    a.FileUser = output_file.empty() ? std::string(dw::kNotUsed) : std::string(output_file);
    a.options = options;
    return a;
}

// Returns the text of the first rule broken, or nullopt when the arguments pass. The checks run
// from names and folders to option words and masks, so one call reports one problem.
std::optional<std::string> download_args_problem(const formats::DOWNLOAD_ARGS& a) {
    const std::string crlf(windowed::CRLF);
    auto too_long = [&](std::string_view what, size_t limit, std::string_view value) {
        return std::string(what) + " is longer than " + std::to_string(limit) +
               " characters:" + crlf + std::string(value);
    };
    auto name_problem = [&](std::string_view what,
                            std::string_view value) -> std::optional<std::string> {
        if (value.find('?') != std::string_view::npos) {
            return std::string(what) + " may not hold \"?\":" + crlf + std::string(value);
        }
        // The closing slash is set aside first, so that the blank in "data /" is found at the end
        // of the folder name.
        std::string_view body = value;
        if (!body.empty() && body.back() == '/') body.remove_suffix(1);
        if (!body.empty() && body.back() == ' ') {
            return std::string(what) + " may not end in a blank:" + crlf + std::string(value);
        }
        return std::nullopt;
    };

    if (a.DataBase.empty() || a.DataBase.size() > width::kDataBase) {
        return "The database id must be 1 to " + std::to_string(width::kDataBase) +
               " characters: " + a.DataBase;
    }
    if (a.SearchKey.empty() || a.SearchKey.size() > width::kSearchKey ||
        !platform::is_plain_file_name(a.SearchKey)) {
        return "The search key must be a name of 1 to " + std::to_string(width::kSearchKey) +
               " characters: " + a.SearchKey;
    }
    // Holds pointers to the strings of the argument, so the table is valid only while that object
    // lives.
    const std::array<std::pair<std::string_view, const std::string*>, 3> folders{{
        {"The software folder", &a.PathSoft},
        {"The work folder", &a.PathWork},
        {"The output folder", &a.PathUser},
    }};
    for (const auto& [what, folder] : folders) {
        if (auto problem = name_problem(what, *folder)) return problem;
        if (folder->size() > width::kFolder) return too_long(what, width::kFolder, *folder);
    }
    // The work folder and the key may each fit their own limit and still be too long together, so
    // the joined path is measured as well.
    const std::string search_folder = platform::folder_with_slash(a.PathWork + a.SearchKey);
    if (search_folder.size() > width::kFolder) {
        return too_long("The search folder", width::kFolder, search_folder);
    }
    if (auto problem = name_problem("The output file name", a.FileUser)) return problem;
    if (!platform::is_plain_file_name(a.FileUser)) {
        return "The output file name must be a plain file name:" + crlf + a.FileUser;
    }
    if (a.FileUser.size() > width::kFileUser) {
        return too_long("The output file name", width::kFileUser, a.FileUser);
    }

    const formats::TDownloadOptions& o = a.options;
    auto unknown = [&](std::string_view what, std::string_view word) {
        return "Unknown " + std::string(what) + ": " + std::string(word);
    };
    if (o.Carter != dw::kCarter && o.Carter != dw::kNoCarter) return unknown("Carter option", o.Carter);
    if (!o.file_style()) return unknown("output mode", o.FileStyle);
    // kC77 is refused by name in addition to the words that file_type() does not know.
    if (!o.file_type() || o.FileType == dw::kC77) return unknown("output format", o.FileType);
    if (!o.datum()) return unknown("horizontal datum", o.HDATUM);
    if (!o.sign()) return unknown("depth sign", o.xyzSign);
    if (!o.unit()) return unknown("depth unit", o.xyzUnits);
    // Both the exact width and the characters are tested, so a mask cut short in stored options is
    // reported here.
    if (!is_mask(o.Fields, width::kFields)) {
        return "The field mask must be " + std::to_string(width::kFields) +
               " characters of 0 and 1: " + o.Fields;
    }
    if (!is_mask(o.Params, width::kParams)) {
        return "The parameter mask must be " + std::to_string(width::kParams) +
               " characters of 0 and 1: " + o.Params;
    }
    return std::nullopt;
}

}  // namespace tamvok::frontend
