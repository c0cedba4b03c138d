// The download options without windows: what the download options dialog
// (TdialogDownloadOptions), its format dialog (TdialogDownloadFormat) and its parameter dialog
// (TdialogDownloadParam) decide, and the retrieval worker's fourteen arguments built from
// them (formats::DOWNLOAD_ARGS, the one argv builder the workers read back).
//
//   DownloadOptionsModel model;
//   model.Show(key, database_id, database_name, polygon_count, FrontEnd().DownloadOptions);
//   model.ApplyFormat(format_ok(...));          // after the format dialog's OK
//   FrontEnd().DownloadOptions = model.Commit();
//   DOWNLOAD_ARGS args = download_args(...);   // checked by download_args_problem
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/command_lines.h"

namespace tamvok::frontend {

// The database families that have a retrieval worker, by the database id's first three
// letters: "trk" (both trackline kinds) tisselm, "hyd" and "wyk" ferrow.
enum class DownloadFamily { kTrackline, kHydrographic, kWyk };
// The family of a database id; nothing for a database without a retrieval worker (ARO88).
std::optional<DownloadFamily> download_family(std::string_view database_id);
// "tisselm" or "ferrow".
std::string_view download_worker(DownloadFamily family);

// The format codes exchanged with the format dialog.
enum DownloadFormatCode : uint8_t {
    kFormatA93 = 2,
    kFormatB93 = 3,
    kFormatA77 = 4,
    kFormatMID = 8,
    kFormatXYA = 10,
    kFormatXYI = 11,
    kFormatXYD = 12,
    kFormatXYS = 13,
};
// "dfA93" for 2 ...; "" for a code without a format.
std::string_view format_word_of_code(uint8_t code);
// 2 for "dfA93" ...; 0 for a word without a code.
uint8_t format_code_of_word(std::string_view word);
bool is_xyz_code(uint8_t code);

// Depth sign codes: 1 positive depths, 2 negative depths (elevations positive).
inline constexpr uint8_t kSignPositive = 1;
inline constexpr uint8_t kSignNegative = 2;
// Depth unit codes: 2 metres, 3 feet, 4 fathoms.
inline constexpr uint8_t kUnitMeters = 2;
inline constexpr uint8_t kUnitFeet = 3;
inline constexpr uint8_t kUnitFathoms = 4;
// 1 for "siPOSITIVE", else 2.
uint8_t sign_code_of_word(std::string_view word);
std::string_view sign_word_of_code(uint8_t code);
// 3 for "duFEET", 4 for "duFATHOMS", else 2.
uint8_t unit_code_of_word(std::string_view word);
std::string_view unit_word_of_code(uint8_t code);

// The output modes, in the order of the dialog's choices.
inline constexpr std::array<std::string_view, 3> kModeCaptions{
    "Single File of all Data in Search Area", "Multiple Survey Files, Complete Surveys",
    "Multiple Survey Files, data in Search Area"};
inline constexpr std::array<std::string_view, 3> kModeWords{"Single", "Surveys", "Multiple"};
// The choice of a mode word (0 for a word the dialog does not know).
int mode_index_of_word(std::string_view word);

// The horizontal datum choices of "Horizontal Datum...", in order.
inline constexpr std::array<std::string_view, 3> kDatumCaptions{
    "North American Datum 1927 or Regional Datum", "North American Datum 1983 (default)",
    "Do Not Apply Horizontal Datum Conversions"};
inline constexpr std::array<std::string_view, 3> kDatumWords{"ZUV06", "ZUV31", "ZUV00"};
// The choice of a datum word (-1 when none).
int datum_index_of_word(std::string_view word);

inline const std::string kAllFields(formats::download_arg_width::kFields, '1');

// The value field of a trackline XYZ or MapInfo field mask: the first of positions 9, 10,
// 13, 15, 19 and 21 (1-based) that holds "1"; 0 when none.
int trackline_value_field(std::string_view fields);

// --- The options dialog ---------------------------------------------------------------------

class DownloadOptionsModel {
  public:
    // FormShow: the working copy from the front-end's options and the dialog's controls for
    // the database. Throws windowed::MyException "Download: Unknown database type:" and the
    // database name for a database without a retrieval worker.
    void Show(std::string_view key, std::string_view database_id, std::string_view database_name,
              int polygon_count, const formats::TDownloadOptions& options);

    // The working copy (slots 1-8).
    formats::TDownloadOptions Options;
    DownloadFamily Family = DownloadFamily::kTrackline;
    std::string SearchKey;
    std::string DatabaseId;

    // The controls.
    int ModeIndex = 0;                  // kModeCaptions
    bool MultipleInAreaEnabled = true;  // choice 2 needs a search polygon
    bool DatumEnabled = false;          // "Horizontal Datum..."
    bool CarterEnabled = true;
    bool CarterChecked = false;
    std::string FormatLabel;
    bool FormatMark = false;  // the options differ from the kind's standard format
    bool ParameterMark = false;
    bool DatumMark = false;

    // "Format...": what the format dialog returned (format code, field mask, sign and unit
    // codes); slots 2, 3, 7, 8, then parameters, Carter and marks by the new format.
    void ApplyFormat(uint8_t code, std::string_view fields, uint8_t sign, uint8_t unit);
    // "Parameters...": the parameter dialog's mask.
    void ApplyParameters(std::string_view mask);
    // "Horizontal Datum...": the chosen datum word.
    void ApplyDatum(std::string_view word);
    // The Carter box clicked.
    void SetCarter(bool checked);
    // A mode chosen (a choice that is disabled is refused: false).
    bool SetMode(int index);

    // Slot 1 from the mode choice; the options as the front-end keeps them.
    formats::TDownloadOptions Commit();

    // The format label of a family.
    static std::string_view format_label(DownloadFamily family);
};

// --- The format dialog ------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 5> kFormatCaptions{
    "MGD77 ASCII Exchange Format", "HYD93 ASCII Exchange Format", "Binary HYD93 Format",
    "ASCII or Binary XYZ Format", "MapInfo Format"};
enum FormatItem : int {
    kItemA77 = 0,
    kItemA93 = 1,
    kItemB93 = 2,
    kItemXYZ = 3,
    kItemMapInfo = 4,
};
// The item of a format code (-1 for none).
int format_item_of_code(uint8_t code);

// The field list of an item, and what is selected when the item is chosen.
struct FormatFieldList {
    std::vector<std::string> names;
    std::vector<bool> selected;
    bool select_buttons = false;  // "&Select All Fields" and "&Unselect All Fields"
};
FormatFieldList format_fields(int item, DownloadFamily family);
// The selection after a click on entry index (or Enter, index -1): the binary format and the
// hydrographic XYZ and MapInfo lists stay wholly selected; in the trackline XYZ and MapInfo
// lists a click on a value name leaves that value alone selected, with "Longitude" and
// "Latitude", never "Z Value:".
std::vector<bool> format_list_click(int item, DownloadFamily family, std::vector<bool> selected,
                                    int index);
// "&Default": the item of the family's standard format.
int default_format_item(DownloadFamily family);

// What the format dialog's OK makes of the choice before its further questions.
struct FormatChoice {
    std::string error;        // a "STOP!" message: the dialog stays open
    uint8_t code = 0;         // 4, 2, 3, 8, or 10 for XYZ before its sub-format question
    std::string fields;       // the field mask
    bool ask_xyz_form = false;  // the XYZ sub-format question follows
    bool ask_units = false;     // the units question follows (depth values in XYZ)
};
FormatChoice format_ok(int item, DownloadFamily family, const std::vector<bool>& selected);

// The XYZ sub-formats of the XYZ question, in order, and their codes.
inline constexpr std::array<std::string_view, 4> kXyzFormCaptions{
    "ASCII Delimited XYZ", "Tamvok Binary 4-byte Integer XYZ", "Binary 8-byte Floating Point XYZ",
    "Binary 4-byte Floating Point XYZ"};
inline constexpr std::array<uint8_t, 4> kXyzFormCodes{kFormatXYA, kFormatXYI, kFormatXYD,
                                                      kFormatXYS};

// --- The parameter dialog ------------------------------------------------------------------

inline constexpr std::array<std::string_view, 2> kParamChoiceCaptions{
    "All Records (default)", "Only Records with Parameters selected below"};
// The parameter names of a family (8 trackline, 2 hydrographic and Wyk).
std::vector<std::string> parameter_names(DownloadFamily family);
// The dialog at its showing: choice 0 with everything selected for "11111111", else choice 1
// with the entries whose mask character is "1".
struct ParameterChoice {
    int choice = 0;
    std::vector<bool> selected;
};
ParameterChoice parameter_show(DownloadFamily family, std::string_view mask);
// OK: the mask, or the error "STOP! You did not select any parameters!".
struct ParameterResult {
    std::string error;
    std::string mask;
};
ParameterResult parameter_ok(DownloadFamily family, int choice, const std::vector<bool>& selected);

// --- The download ----------------------------------------------------------------------------

// The file name proposed for a Single download: key + ".a77", ".a93", ".b93", ".mid" or
// ".xyz" by the format.
std::string single_file_name(std::string_view key, std::string_view format_word);
// The name a Single MapInfo output is given: the data file of a MapInfo pair is the ".mid"
// (its ".mif" lies beside it), so a name without that extension gets it (a ".mif" name
// becomes its ".mid"). Other formats keep the name chosen.
std::string single_output_name(std::string_view name, std::string_view format_word);
// The files a Single output writes in its folder: the name, and for MapInfo its ".mif".
std::vector<std::string> single_output_files(std::string_view name, std::string_view format_word);

// The fourteen arguments of the retrieval worker.
formats::DOWNLOAD_ARGS download_args(std::string_view database_id, std::string_view key,
                                     std::string_view software_folder,
                                     std::string_view work_folder, std::string_view output_folder,
                                     std::string_view output_file,
                                     const formats::TDownloadOptions& options);
// Why the worker could not read these arguments as meant, as a message for the user; nothing
// when they are sound: a field longer than the worker reads (folders 96 characters, the
// search folder included, file name 48, key 8, database id 6), a folder or file name holding
// "?" (which travels as a blank) or ending in a blank (which the worker cuts), an output file
// name that is not a plain file name, an option word the worker does not know, a mask of the
// wrong length or not of "0" and "1".
std::optional<std::string> download_args_problem(const formats::DOWNLOAD_ARGS& args);

}  // namespace tamvok::frontend
