// The download options without windows: the options dialog's controls and marks, the format
// and parameter dialogs' rules, output names, and the retrieval worker's fourteen arguments.
#include "frontend/download_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/command_lines.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {
namespace {

using formats::DOWNLOAD_ARGS;
using formats::TDownloadOptions;

// A field mask with every one of its 24 places switched on. It serves both as an input and as the
// expected default mask in the worker's argument list.
const std::string k24(24, '1');

// Sets just three members and leaves the rest at whatever TDownloadOptions starts with. The tests
// lean on those starting values: the argument test below shows them as "Single", 24 ones,
// "11111111", "siNEGATIVE" and "duMETERS". A change to them moves expectations in many rows that
// never mention them.
TDownloadOptions defaults_of(std::string_view format, std::string_view datum,
                             std::string_view carter) {
    TDownloadOptions o;
    o.FileType = std::string(format);
    o.HDATUM = std::string(datum);
    o.Carter = std::string(carter);
    return o;
}

// --- The options dialog at its showing --------------------------------------------------------

struct ShowCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, or GoogleTest rejects it.
    std::string name;
    std::string database;
    TDownloadOptions options;
    // The polygon count handed to Show. Zero is the special value: with no polygon the "Multiple"
    // mode cannot be offered.
    int polygons;
    // expected
    std::string label;
    // Six adjacent booleans that the rows fill by position. A swapped pair still compiles, so keep
    // this order in step with the rows: two enabled flags, the Carter box, then the marks for
    // format, parameters and datum.
    bool datum_enabled, carter_enabled, carter_checked, format_mark, parameter_mark, datum_mark;
    // 0 is "Single", 1 is "Surveys" and 2 is "Multiple", the same numbers that SetMode takes.
    int mode;
    bool multiple_enabled;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShowCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class DownloadShow : public ::testing::TestWithParam<ShowCase> {};

// The parameterised suite registers as "Cases/DownloadShow", which is why the plain tests further
// down can use the suite name DownloadShow without a clash.
TEST_P(DownloadShow, SetsControlsAndMarks) {
    const ShowCase& c = GetParam();
    DownloadOptionsModel m;
    m.Show("KEY", c.database, "Some Database", c.polygons, c.options);
    // The label names the default of the database's family, not the current choice: the trackline
    // row with dfMID still expects "default: MGD77".
    EXPECT_EQ(m.FormatLabel, c.label);
    EXPECT_EQ(m.DatumEnabled, c.datum_enabled);
    // In the rows this is true for hydzuv alone, while the Carter box is enabled for the two
    // trackline ids alone.
    EXPECT_EQ(m.CarterEnabled, c.carter_enabled);
    EXPECT_EQ(m.CarterChecked, c.carter_checked);
    // The marks show a departure from the defaults. The format mark appears for another format or
    // for a shortened field mask: dfA77 on trkrux has none with 24 ones, but gets one when
    // Fields[3] is '0'.
    EXPECT_EQ(m.FormatMark, c.format_mark);
    // Follows the stored parameter mask and not the format: WykMapInfo has a non-default format
    // but still "11111111", so it expects a format mark and no parameter mark.
    EXPECT_EQ(m.ParameterMark, c.parameter_mark);
    EXPECT_EQ(m.DatumMark, c.datum_mark);
    // Derived from FileStyle, then limited by the polygons: "Multiple" gives 2 when there are two
    // polygons but drops to 1, "Surveys", when there are none.
    EXPECT_EQ(m.ModeIndex, c.mode);
    EXPECT_EQ(m.MultipleInAreaEnabled, c.multiple_enabled);
}

// Takes the options by value, so the change touches a private copy. This lets a row alter one or
// two members inside an expression, where separate statements are not possible.
TDownloadOptions with(TDownloadOptions o, auto&& change) {
    change(o);
    return o;
}

// Rows come in near pairs that differ in one input, which shows what each output depends on. For
// example, hydzuv with ZUV31 has no datum mark and with ZUV06 it has one; the two rows for
// "Multiple" differ only in having 0 or 2 polygons.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadShow,
    ::testing::Values(
        ShowCase{"TracklineDefaults", "trkrux", defaults_of("dfA77", "ZUV00", "CARTER"), 1,
                 "Format (default: MGD77)..........................", false, true, true, false,
                 false, false, 0, true},
        ShowCase{"HydrographicDefaults", "hydzuv", defaults_of("dfA93", "ZUV31", "NOCARTER"), 1,
                 "Format (default: HYD93)..........................", true, false, false, false,
                 false, false, 0, true},
        ShowCase{"WykDefaults", "wykrux", defaults_of("dfB93", "ZUV00", "NOCARTER"), 1,
                 "Format (default: Binary HYD93)...................", false, false, false, false,
                 false, false, 0, true},
        ShowCase{"HydrographicNad27", "hydzuv", defaults_of("dfA93", "ZUV06", "NOCARTER"), 1,
                 "Format (default: HYD93)..........................", true, false, false, false,
                 false, true, 0, true},
        ShowCase{"HydrographicXyzFewerParams", "hydzuv",
                 with(defaults_of("dfXYA", "ZUV31", "NOCARTER"),
                      [](TDownloadOptions& o) { o.Params = "10000000"; }),
                 1, "Format (default: HYD93)..........................", true, false, false,
                 true, true, false, 0, true},
        ShowCase{"TruncatedMgd77", "trkrux",
                 with(defaults_of("dfA77", "ZUV00", "NOCARTER"),
                      [](TDownloadOptions& o) { o.Fields[3] = '0'; }),
                 1, "Format (default: MGD77)..........................", false, true, false, true,
                 false, false, 0, true},
        // A trackline MapInfo choice stays MapInfo (tisselm writes it); it is marked.
        ShowCase{"TracklineMapInfoKept", "trkrux",
                 with(defaults_of("dfMID", "ZUV00", "NOCARTER"),
                      [](TDownloadOptions& o) {
                          // Ones at places 6, 7 and 21, counted from 1: the two position fields
                          // and the free-air value.
                          o.Fields = "000001100000000000001000";
                          // The seventh parameter, which is what ApplyFormat derives for a value
                          // at place 21. The two masks therefore describe the same choice, as a
                          // real earlier session would have left them.
                          o.Params = "00000010";
                      }),
                 1, "Format (default: MGD77)..........................", false, true, false, true,
                 true, false, 0, true},
        ShowCase{"WykMapInfo", "wykrux",
                 with(defaults_of("dfMID", "ZUV00", "NOCARTER"),
                      [](TDownloadOptions& o) { o.FileStyle = "Surveys"; }),
                 2, "Format (default: Binary HYD93)...................", false, false, false,
                 true, false, false, 1, true},
        ShowCase{"NoPolygonMultipleBecomesSurveys", "hydzuv",
                 with(defaults_of("dfA93", "ZUV31", "NOCARTER"),
                      [](TDownloadOptions& o) { o.FileStyle = "Multiple"; }),
                 0, "Format (default: HYD93)..........................", true, false, false,
                 false, false, false, 1, false},
        ShowCase{"PolygonMultipleKept", "hydzuv",
                 with(defaults_of("dfA93", "ZUV31", "NOCARTER"),
                      [](TDownloadOptions& o) { o.FileStyle = "Multiple"; }),
                 2, "Format (default: HYD93)..........................", true, false, false,
                 false, false, false, 2, true},
        ShowCase{"SecondTracklineKind", "trkmux", defaults_of("dfA77", "ZUV00", "CARTER"), 1,
                 "Format (default: MGD77)..........................", false, true, true, false,
                 false, false, 0, true}),
    [](const auto& info) { return info.param.name; });

// Guards saved MapInfo options against being reset to the family's default while the dialog opens.
// The masks are compared after Commit, so neither Show nor Commit may rewrite them.
TEST(DownloadShow, TrackMapInfoIsNotTurnedIntoMgd77) {
    TDownloadOptions o = defaults_of("dfMID", "ZUV00", "NOCARTER");
    o.Fields = "000001100000000000001000";
    o.Params = "00000010";
    DownloadOptionsModel m;
    m.Show("KEY", "trkrux", "Tracks", 1, o);
    EXPECT_EQ(m.Commit().FileType, "dfMID");
    EXPECT_EQ(m.Options.Fields, o.Fields);
    EXPECT_EQ(m.Options.Params, o.Params);
}

// Show must throw for a database id that belongs to none of the download families. The message
// quotes the display name, its third argument, and not the id "aroxyz".
TEST(DownloadShow, Aro88HasNoDownload) {
    DownloadOptionsModel m;
    try {
        m.Show("KEY", "aroxyz", "Aeromagnetic Surveys", 1, TDownloadOptions{});
        // Reached only if Show returns normally. An exception of another type is not caught here,
        // and GoogleTest then reports it as a failure of this test.
        FAIL() << "no error";
    } catch (const windowed::MyException& e) {
        EXPECT_STREQ(e.what(), "Download: Unknown database type:Aeromagnetic Surveys");
    }
}

// SetMode reports a refusal through its result instead of throwing. With no polygons, 2 is
// refused, and the model stays usable: the following 1 is accepted and is what Commit writes as
// the file style.
TEST(DownloadShow, ModeInAreaRefusedWithoutPolygon) {
    DownloadOptionsModel m;
    m.Show("KEY", "hydzuv", "Hyd", 0, defaults_of("dfA93", "ZUV31", "NOCARTER"));
    EXPECT_FALSE(m.SetMode(2));
    EXPECT_TRUE(m.SetMode(1));
    EXPECT_EQ(m.Commit().FileStyle, "Surveys");
}

// --- "Format..." applied -----------------------------------------------------------------------

struct FormatCase {
    std::string name;
    std::string database;
    uint8_t code;
    // The 24-place mask as the format dialog would deliver it. For trackline XYZ and MapInfo it
    // also decides the expected parameters and Carter setting.
    std::string fields;
    // expected
    std::string params;
    std::string carter;  // after, from a start of "NOCARTER"
    bool format_mark, parameter_mark;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class DownloadApplyFormat : public ::testing::TestWithParam<FormatCase> {};

// The model starts from the same trackline options for all databases, with "NOCARTER" and a full
// parameter mask. An expected "CARTER" or a narrowed mask can therefore come only from
// ApplyFormat.
TEST_P(DownloadApplyFormat, SetsParametersCarterAndMarks) {
    const FormatCase& c = GetParam();
    DownloadOptionsModel m;
    m.Show("KEY", c.database, "Db", 1, defaults_of("dfA77", "ZUV00", "NOCARTER"));
    m.ApplyFormat(c.code, c.fields, kSignNegative, kUnitMeters);
    EXPECT_EQ(m.Options.FileType, format_word_of_code(c.code));
    EXPECT_EQ(m.Options.Fields, c.fields);
    EXPECT_EQ(m.Options.Params, c.params);
    EXPECT_EQ(m.Options.Carter, c.carter);
    // The check box and the stored word must change together, since the box is what the user sees
    // and the word is what goes to the worker.
    EXPECT_EQ(m.CarterChecked, c.carter == "CARTER");
    EXPECT_EQ(m.FormatMark, c.format_mark);
    EXPECT_EQ(m.ParameterMark, c.parameter_mark);
}

// The base of a trackline XYZ mask: just longitude and latitude, at places 6 and 7, with no value
// chosen yet.
const std::string kTrkPos = "000001100000000000000000";
// Adds one value field to the positions. The argument counts from 1, as the mask places are
// described, hence the subtraction: trk_value(10) sets index 9 and gives
// "000001100100000000000000". It must lie within 1 to 24, because the index is not checked.
std::string trk_value(int position) {
    std::string f = kTrkPos;
    f[static_cast<size_t>(position - 1)] = '1';
    return f;
}

// For trackline XYZ the value's place picks the parameter: 9 gives the first, 10 the first two
// with Carter switched on, 13 the third, 15 the fifth, 19 the sixth and 21 the seventh. Dropping
// fields from MGD77 keeps all parameters but sets the format mark. For wykrux the default dfB93
// stays unmarked although its fixed mask begins with '0'.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadApplyFormat,
    ::testing::Values(
        FormatCase{"TrkA77All", "trkrux", kFormatA77, k24, "11111111", "CARTER", false, false},
        FormatCase{"TrkA77Truncated", "trkrux", kFormatA77, "111111111100000000000000",
                   "11111111", "CARTER", true, false},
        FormatCase{"TrkA93", "trkrux", kFormatA93, k24, "11000000", "CARTER", true, true},
        FormatCase{"TrkB93", "trkrux", kFormatB93, "000001100100000000000000", "11000000",
                   "CARTER", true, true},
        FormatCase{"TrkXyzUncorrected", "trkrux", kFormatXYA, trk_value(9), "10000000",
                   "NOCARTER", true, true},
        FormatCase{"TrkXyzCorrected", "trkrux", kFormatXYI, trk_value(10), "11000000", "CARTER",
                   true, true},
        FormatCase{"TrkXyzMagnetics", "trkrux", kFormatXYD, trk_value(13), "00100000",
                   "NOCARTER", true, true},
        FormatCase{"TrkXyzResidual", "trkrux", kFormatXYS, trk_value(15), "00001000", "NOCARTER",
                   true, true},
        FormatCase{"TrkXyzGravity", "trkrux", kFormatXYA, trk_value(19), "00000100", "NOCARTER",
                   true, true},
        FormatCase{"TrkXyzFreeAir", "trkrux", kFormatXYA, trk_value(21), "00000010", "NOCARTER",
                   true, true},
        FormatCase{"TrkMapInfoCorrected", "trkrux", kFormatMID, trk_value(10), "11000000",
                   "CARTER", true, true},
        FormatCase{"HydA77", "hydzuv", kFormatA77, k24, "10000000", "NOCARTER", true, true},
        FormatCase{"HydA93All", "hydzuv", kFormatA93, k24, "11111111", "NOCARTER", false, false},
        FormatCase{"HydA93Truncated", "hydzuv", kFormatA93, "011111111111111111111111",
                   "11111111", "NOCARTER", true, false},
        FormatCase{"HydB93", "hydzuv", kFormatB93, "011111111111111111111111", "11111111",
                   "NOCARTER", true, false},
        FormatCase{"HydXyz", "hydzuv", kFormatXYA, "011100111111111111111111", "10000000",
                   "NOCARTER", true, true},
        FormatCase{"HydMapInfo", "hydzuv", kFormatMID, "011100111111111111111111", "10000000",
                   "NOCARTER", true, true},
        FormatCase{"WykA93", "wykrux", kFormatA93, k24, "11111111", "NOCARTER", true, false},
        FormatCase{"WykB93", "wykrux", kFormatB93, "011111111111111111111111", "11111111",
                   "NOCARTER", false, false},
        FormatCase{"WykA77", "wykrux", kFormatA77, k24, "10000000", "NOCARTER", true, true}),
    [](const auto& info) { return info.param.name; });

// Sign and units are translated from dialog codes to words on each call, even for HYD93. The
// second call must overwrite the first, so a choice made for XYZ does not linger after a change of
// format.
TEST(DownloadApplyFormat, SignAndUnitFromTheDialog) {
    DownloadOptionsModel m;
    m.Show("KEY", "hydzuv", "Hyd", 1, defaults_of("dfA93", "ZUV31", "NOCARTER"));
    m.ApplyFormat(kFormatXYA, "011100111111111111111111", kSignPositive, kUnitFeet);
    EXPECT_EQ(m.Options.xyzSign, "siPOSITIVE");
    EXPECT_EQ(m.Options.xyzUnits, "duFEET");
    m.ApplyFormat(kFormatA93, k24, kSignNegative, kUnitMeters);
    EXPECT_EQ(m.Options.xyzSign, "siNEGATIVE");
    EXPECT_EQ(m.Options.xyzUnits, "duMETERS");
}

// Walks one model through several edits in turn. Each mark is driven on and off again, which shows
// that it is recomputed from the current value and is not merely latched by the first change.
TEST(DownloadOptions, ParametersDatumCarterAndCommit) {
    DownloadOptionsModel m;
    TDownloadOptions start = defaults_of("dfA93", "ZUV31", "NOCARTER");
    m.Show("KEY", "hydzuv", "Hyd", 2, start);
    m.ApplyParameters("01111111");
    EXPECT_TRUE(m.ParameterMark);
    m.ApplyParameters("11111111");
    EXPECT_FALSE(m.ParameterMark);
    m.ApplyDatum("ZUV06");
    EXPECT_TRUE(m.DatumMark);
    m.ApplyDatum("ZUV31");
    EXPECT_FALSE(m.DatumMark);
    // The stored word follows this call even though Show leaves the Carter box disabled for
    // hydzuv; the enabled flag does not block the model.
    m.SetCarter(true);
    EXPECT_EQ(m.Options.Carter, "CARTER");
    // An assertion, because the "Multiple" expected after Commit makes no sense if the mode was
    // refused. Show was given two polygons, so it must be accepted.
    ASSERT_TRUE(m.SetMode(2));
    TDownloadOptions out = m.Commit();
    EXPECT_EQ(out.FileStyle, "Multiple");
    EXPECT_EQ(out.HDATUM, "ZUV31");
    EXPECT_EQ(out.Carter, "CARTER");
}

// --- The format dialog -------------------------------------------------------------------------

TEST(DownloadFormatDialog, ItemsOfCodes) {
    EXPECT_EQ(format_item_of_code(kFormatA77), kItemA77);
    EXPECT_EQ(format_item_of_code(kFormatA93), kItemA93);
    EXPECT_EQ(format_item_of_code(kFormatB93), kItemB93);
    // The four XYZ codes share one list item. The item alone therefore cannot give the code back,
    // and the XYZ form has to be asked for separately.
    for (uint8_t c : {kFormatXYA, kFormatXYI, kFormatXYD, kFormatXYS}) {
        EXPECT_EQ(format_item_of_code(c), kItemXYZ);
    }
    EXPECT_EQ(format_item_of_code(kFormatMID), kItemMapInfo);
    // A code that matches no format yields -1, which is no valid list index, so a caller must test
    // for it before selecting an item.
    EXPECT_EQ(format_item_of_code(0), -1);
    // These defaults have to agree with the label and the format mark of the options dialog, which
    // treat the same three formats as the families' normal choice.
    EXPECT_EQ(default_format_item(DownloadFamily::kTrackline), kItemA77);
    EXPECT_EQ(default_format_item(DownloadFamily::kHydrographic), kItemA93);
    EXPECT_EQ(default_format_item(DownloadFamily::kWyk), kItemB93);
}

TEST(DownloadFormatDialog, FieldLists) {
    FormatFieldList a77 = format_fields(kItemA77, DownloadFamily::kTrackline);
    ASSERT_EQ(a77.names.size(), 24u);
    EXPECT_EQ(a77.names[0], "5 Record Type");
    EXPECT_EQ(a77.names[23], "Nav Quality Code");
    // The selection runs parallel to the names, one flag per row, so both lists must keep the same
    // length and order.
    EXPECT_EQ(a77.selected, std::vector<bool>(24, true));
    EXPECT_TRUE(a77.select_buttons);

    FormatFieldList a93 = format_fields(kItemA93, DownloadFamily::kHydrographic);
    EXPECT_EQ(a93.names, (std::vector<std::string>{"Survey Id", "Latitude", "Longitude",
                                                   "Corrected Depth", "Depth Type",
                                                   "Cartographic Code"}));
    EXPECT_TRUE(a93.select_buttons);

    FormatFieldList b93 = format_fields(kItemB93, DownloadFamily::kWyk);
    EXPECT_EQ(b93.names.size(), 4u);
    // The binary list is fixed, so there is nothing for select buttons to do; a click on it puts
    // the full selection back.
    EXPECT_FALSE(b93.select_buttons);

    FormatFieldList hxyz = format_fields(kItemXYZ, DownloadFamily::kHydrographic);
    EXPECT_EQ(hxyz.names, (std::vector<std::string>{"Longitude", "Latitude",
                                                    "Corrected Depth (meters)"}));
    EXPECT_EQ(hxyz.selected, std::vector<bool>(3, true));

    // Although asked for MapInfo, this is the nine-row trackline list that the XYZ tests below
    // also index: two positions, a heading at row 2 and the values after it.
    FormatFieldList txyz = format_fields(kItemMapInfo, DownloadFamily::kTrackline);
    ASSERT_EQ(txyz.names.size(), 9u);
    EXPECT_EQ(txyz.names[2], "Z Value:");
    // The leading blanks indent the value under its heading and are part of the string, so they
    // matter to any comparison by text.
    EXPECT_EQ(txyz.names[8], "    Grav Free Air (mgals)");
    // Only the positions start selected. Pressing OK in this state is refused, so the user must
    // pick a value first.
    EXPECT_EQ(txyz.selected,
              (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
}

TEST(DownloadFormatDialog, ClicksInTheFieldList) {
    // Row 6 is still unset in this input but set in the result. The trackline rule therefore works
    // from the clicked row number and not from the flag the list control reports.
    const std::vector<bool> none(9, false);
    // A trackline value name leaves that value alone, with longitude and latitude.
    std::vector<bool> s = format_list_click(kItemXYZ, DownloadFamily::kTrackline, none, 6);
    EXPECT_EQ(s, (std::vector<bool>{true, true, false, false, false, false, true, false, false}));
    // The new value replaces the old one: row 6 goes off as row 8 comes on, so that a single Z
    // value is selected.
    s = format_list_click(kItemXYZ, DownloadFamily::kTrackline, s, 8);
    EXPECT_EQ(s, (std::vector<bool>{true, true, false, false, false, false, false, false, true}));
    // "Z Value:" and the positions stay as they are.
    std::vector<bool> z = s;
    // Imitates what a list control does by itself on a click: the heading has become selected and
    // longitude has been lost. The function has to undo both while keeping the value at row 8.
    z[2] = true;
    z[0] = false;
    EXPECT_EQ(format_list_click(kItemXYZ, DownloadFamily::kTrackline, z, 2), s);
    // Hydrographic XYZ and the binary list stay wholly selected.
    EXPECT_EQ(format_list_click(kItemXYZ, DownloadFamily::kHydrographic,
                                std::vector<bool>{true, false, false}, 1),
              std::vector<bool>(3, true));
    EXPECT_EQ(format_list_click(kItemB93, DownloadFamily::kTrackline,
                                std::vector<bool>{false, false, true, false}, 0),
              std::vector<bool>(4, true));
    // The MGD77 list is chosen freely.
    std::vector<bool> free(24, false);
    free[3] = true;
    // One field without any position is allowed here, unlike in the XYZ lists, and the selection
    // comes back unchanged.
    EXPECT_EQ(format_list_click(kItemA77, DownloadFamily::kTrackline, free, 3), free);
}

TEST(DownloadFormatDialog, OkMakesTheMaskAndTheQuestions) {
    // A trackline XYZ of the free-air anomaly: 1 at 6, 7 and 21, no units question.
    std::vector<bool> sel = format_fields(kItemXYZ, DownloadFamily::kTrackline).selected;
    // The row number is not the mask place: row 8 of the list becomes place 21 of the mask, and
    // row 4, used further down, becomes place 10.
    sel = format_list_click(kItemXYZ, DownloadFamily::kTrackline, sel, 8);
    FormatChoice c = format_ok(kItemXYZ, DownloadFamily::kTrackline, sel);
    // An empty error means the choice was accepted, and the other members can then be used.
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.fields, "000001100000000000001000");
    EXPECT_TRUE(c.ask_xyz_form);
    EXPECT_FALSE(c.ask_units);
    // Corrected depth: units asked.
    sel = format_list_click(kItemXYZ, DownloadFamily::kTrackline, sel, 4);
    c = format_ok(kItemXYZ, DownloadFamily::kTrackline, sel);
    EXPECT_EQ(c.fields, "000001100100000000000000");
    // Units are asked for depth and not for gravity, so this answer depends on the chosen value as
    // well as on the format.
    EXPECT_TRUE(c.ask_units);
    // MapInfo: no sub-format, no units.
    c = format_ok(kItemMapInfo, DownloadFamily::kTrackline, sel);
    // The selection is still the corrected depth of the step before, so the two questions
    // disappear because of the format alone.
    EXPECT_EQ(c.code, kFormatMID);
    EXPECT_FALSE(c.ask_xyz_form);
    EXPECT_FALSE(c.ask_units);
    // No value chosen.
    c = format_ok(kItemXYZ, DownloadFamily::kTrackline,
                  format_fields(kItemXYZ, DownloadFamily::kTrackline).selected);
    EXPECT_EQ(c.error, "STOP! You must choose a parameter for Z value!");
    // Hydrographic XYZ: the fixed mask, units asked.
    c = format_ok(kItemXYZ, DownloadFamily::kHydrographic, std::vector<bool>(3, true));
    // The same mask as in the HydXyz and HydMapInfo rows above. It has to stay in step with them,
    // since it is what ApplyFormat receives for this family.
    EXPECT_EQ(c.fields, "011100111111111111111111");
    EXPECT_TRUE(c.ask_units);
    // MGD77 and HYD93 masks, and their refusals.
    std::vector<bool> a77(24, true);
    // For MGD77 the rows map one to one onto the mask, so clearing row 23 clears the last
    // character.
    a77[23] = false;
    c = format_ok(kItemA77, DownloadFamily::kTrackline, a77);
    EXPECT_EQ(c.fields, "111111111111111111111110");
    EXPECT_EQ(c.code, kFormatA77);
    EXPECT_EQ(format_ok(kItemA77, DownloadFamily::kTrackline, std::vector<bool>(24, false)).error,
              "STOP! You did not select any fields for MGD77 Format!");
    c = format_ok(kItemA93, DownloadFamily::kHydrographic,
                  std::vector<bool>{true, true, true, true, false, true});
    // HYD93 has six rows for 24 places. Row 4 switched off clears the fifth character, and places
    // 7 to 24, which have no row, stay '1'.
    EXPECT_EQ(c.fields, "111101111111111111111111");
    EXPECT_EQ(format_ok(kItemA93, DownloadFamily::kHydrographic, std::vector<bool>(6, false)).error,
              "STOP! You did not select any fields for HYD93 Format!");
    // The selection is empty and yet no error arises: for the binary format the family alone fixes
    // the mask. The trackline mask equals the one for corrected depth.
    EXPECT_EQ(format_ok(kItemB93, DownloadFamily::kTrackline, {}).fields,
              "000001100100000000000000");
    EXPECT_EQ(format_ok(kItemB93, DownloadFamily::kWyk, {}).fields, "011111111111111111111111");
}

// --- The parameter dialog ------------------------------------------------------------------

TEST(DownloadParameterDialog, ShowAndOk) {
    EXPECT_EQ(parameter_names(DownloadFamily::kTrackline).size(), 8u);
    EXPECT_EQ(parameter_names(DownloadFamily::kWyk),
              (std::vector<std::string>{"Bathymetric Soundings", "Hydrographic Features"}));

    // A full mask opens the dialog on choice 0, all parameters; a partial one opens it on choice 1
    // with the flags taken from the mask.
    ParameterChoice all = parameter_show(DownloadFamily::kTrackline, "11111111");
    EXPECT_EQ(all.choice, 0);
    EXPECT_EQ(all.selected, std::vector<bool>(8, true));
    ParameterChoice some = parameter_show(DownloadFamily::kTrackline, "01000010");
    EXPECT_EQ(some.choice, 1);
    EXPECT_EQ(some.selected,
              (std::vector<bool>{false, true, false, false, false, false, true, false}));

    // Choice 0 ignores the selection, so an empty one is acceptable.
    EXPECT_EQ(parameter_ok(DownloadFamily::kTrackline, 0, {}).mask, "11111111");
    EXPECT_EQ(parameter_ok(DownloadFamily::kTrackline, 1, some.selected).mask, "01000010");
    // The hydrographic list has two rows for eight places. With the first off and the second on,
    // only the first character is '0' and the other seven are '1'.
    EXPECT_EQ(parameter_ok(DownloadFamily::kHydrographic, 1, {false, true}).mask, "01111111");
    EXPECT_EQ(parameter_ok(DownloadFamily::kHydrographic, 1, {false, false}).error,
              "STOP! You did not select any parameters!");
}

// --- Output names ----------------------------------------------------------------------------

TEST(DownloadOutputNames, SingleFileProposal) {
    EXPECT_EQ(single_file_name("K1", "dfA77"), "K1.a77");
    EXPECT_EQ(single_file_name("K1", "dfA93"), "K1.a93");
    EXPECT_EQ(single_file_name("K1", "dfB93"), "K1.b93");
    EXPECT_EQ(single_file_name("K1", "dfMID"), "K1.mid");
    // The extension is not simply cut from the format word: these four words share "xyz", whereas
    // dfA77 gives "a77".
    for (std::string_view xyz : {"dfXYA", "dfXYI", "dfXYD", "dfXYS"}) {
        EXPECT_EQ(single_file_name("K1", xyz), "K1.xyz");
    }
}

TEST(DownloadOutputNames, MapInfoPairNamedByItsMid) {
    // The rule for MapInfo names is that the result ends in ".mid" in either case, kept as typed.
    // A ".mif" is replaced, but an unrelated extension is kept and extended, so "out.txt" becomes
    // "out.txt.mid". Other formats leave the name untouched, even without an extension.
    EXPECT_EQ(single_output_name("out.mid", "dfMID"), "out.mid");
    EXPECT_EQ(single_output_name("out.MID", "dfMID"), "out.MID");
    EXPECT_EQ(single_output_name("out.mif", "dfMID"), "out.mid");
    EXPECT_EQ(single_output_name("out", "dfMID"), "out.mid");
    EXPECT_EQ(single_output_name("out.txt", "dfMID"), "out.txt.mid");
    EXPECT_EQ(single_output_name("out", "dfA93"), "out");
    // One MapInfo download produces two files, so code that deals with existing output must
    // consider both names and not just the one the user typed.
    EXPECT_EQ(single_output_files("out.mid", "dfMID"),
              (std::vector<std::string>{"out.mid", "out.mif"}));
    EXPECT_EQ(single_output_files("out.a93", "dfA93"), (std::vector<std::string>{"out.a93"}));
}

// --- The fourteen arguments ------------------------------------------------------------------

TEST(DownloadArguments, BuiltThroughTheSharedCommandLine) {
    TDownloadOptions o = defaults_of("dfA93", "ZUV31", "NOCARTER");
    // The inputs are deliberately untidy: an upper-case database id, and a software folder with a
    // blank and no final slash. The expected list shows the id in lower case, the slash added and
    // the blank carried as "?".
    DOWNLOAD_ARGS a = download_args("HYDZUV", "HYD1", "/opt/tam vok/software", "/w/work/",
                                    "/w/work/HYD1/", "HYD1.a93", o);
    EXPECT_EQ(a.command_line(),
              (std::vector<std::string>{"hydzuv", "HYD1", "/opt/tam?vok/software/", "/w/work/",
                                        "/w/work/HYD1/", "HYD1.a93", "NOCARTER", "Single",
                                        "dfA93", k24, "ZUV31", "11111111", "siNEGATIVE",
                                        "duMETERS"}));
    // Parsing must undo what command_line() changes, or the worker would look in the wrong folder.
    // Since "?" stands for a blank there, a real "?" could not be told apart, which fits its
    // refusal in the problem rows below.
    EXPECT_EQ(DOWNLOAD_ARGS::from_command_line(a.command_line()), a);
    EXPECT_EQ(download_args_problem(a), std::nullopt);

    DOWNLOAD_ARGS surveys = download_args("trkrux", "T", "/s/", "/w/", "/o/", "", o);
    // An empty file name is replaced by a placeholder word so that its position in the list stays
    // filled. The empty name causes this, not the mode, as the options still say "Single".
    EXPECT_EQ(surveys.FileUser, "NOTUSED");
}

struct ProblemCase {
    std::string name;
    // A plain function pointer, so the lambdas in the rows must not capture anything.
    void (*change)(DOWNLOAD_ARGS&);
    std::string message;  // "" for none; else the start of the message
};
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class DownloadArgumentProblems : public ::testing::TestWithParam<ProblemCase> {};

// Each row spoils a sound argument set after download_args has built it. The bad value therefore
// reaches the check directly, without the tidying that the builder performs.
TEST_P(DownloadArgumentProblems, AreFoundBeforeTheWorkerStarts) {
    DOWNLOAD_ARGS a = download_args("hydzuv", "HYD1", "/s/", "/w/", "/w/HYD1/", "HYD1.a93",
                                    defaults_of("dfA93", "ZUV31", "NOCARTER"));
    GetParam().change(a);
    std::optional<std::string> problem = download_args_problem(a);
    if (GetParam().message.empty()) {
        EXPECT_EQ(problem, std::nullopt);
    } else {
        // Stops the test before the optional is dereferenced below, which would be undefined
        // behaviour when no problem was found.
        ASSERT_TRUE(problem.has_value());
        // Compares only the start, so rows need not repeat the offending value. If the real
        // message is shorter, substr returns what there is and the comparison simply fails.
        EXPECT_EQ(problem->substr(0, GetParam().message.size()), GetParam().message) << *problem;
    }
}

// Limits are tested on both sides where it matters: 94 letters and two slashes make 96 and pass,
// 95 make 97 and fail; a file name passes at 48 and fails at 49. A blank inside a folder is fine,
// but not just before its final slash. The search folder is refused with PathWork at 92
// characters, so that length covers more than PathWork itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadArgumentProblems,
    ::testing::Values(
        ProblemCase{"Sound", [](DOWNLOAD_ARGS&) {}, ""},
        ProblemCase{"Folder96", [](DOWNLOAD_ARGS& a) { a.PathUser = "/" + std::string(94, 'o') + "/"; }, ""},
        ProblemCase{"Folder97",
                    [](DOWNLOAD_ARGS& a) { a.PathUser = "/" + std::string(95, 'o') + "/"; },
                    "The output folder is longer than 96 characters:"},
        ProblemCase{"SoftwareFolderTooLong",
                    [](DOWNLOAD_ARGS& a) { a.PathSoft = "/" + std::string(100, 's') + "/"; },
                    "The software folder is longer than 96 characters:"},
        ProblemCase{"SearchFolderTooLong",
                    [](DOWNLOAD_ARGS& a) { a.PathWork = "/" + std::string(90, 'w') + "/"; },
                    "The search folder is longer than 96 characters:"},
        ProblemCase{"FileName48", [](DOWNLOAD_ARGS& a) { a.FileUser = std::string(48, 'f'); }, ""},
        ProblemCase{"FileName49", [](DOWNLOAD_ARGS& a) { a.FileUser = std::string(49, 'f'); },
                    "The output file name is longer than 48 characters:"},
        ProblemCase{"QueryInFolder", [](DOWNLOAD_ARGS& a) { a.PathUser = "/what?/"; },
                    "The output folder may not hold \"?\":"},
        ProblemCase{"QueryInName", [](DOWNLOAD_ARGS& a) { a.FileUser = "a?b.a93"; },
                    "The output file name may not hold \"?\":"},
        ProblemCase{"BlankInFolderKept", [](DOWNLOAD_ARGS& a) { a.PathUser = "/my data/"; }, ""},
        ProblemCase{"FolderEndsInBlank", [](DOWNLOAD_ARGS& a) { a.PathUser = "/data /"; },
                    "The output folder may not end in a blank:"},
        ProblemCase{"NameEndsInBlank", [](DOWNLOAD_ARGS& a) { a.FileUser = "out.a93 "; },
                    "The output file name may not end in a blank:"},
        ProblemCase{"NameWithFolder", [](DOWNLOAD_ARGS& a) { a.FileUser = "sub/out.a93"; },
                    "The output file name must be a plain file name:"},
        ProblemCase{"KeyTooLong", [](DOWNLOAD_ARGS& a) { a.SearchKey = "ABCDEFGHI"; },
                    "The search key must be"},
        ProblemCase{"DatabaseTooLong", [](DOWNLOAD_ARGS& a) { a.DataBase = "hydzuvx"; },
                    "The database id must be"},
        ProblemCase{"FieldsShort", [](DOWNLOAD_ARGS& a) { a.options.Fields = "111"; },
                    "The field mask must be 24 characters"},
        ProblemCase{"ParamsNotMask", [](DOWNLOAD_ARGS& a) { a.options.Params = "1111111x"; },
                    "The parameter mask must be 8 characters"},
        ProblemCase{"UnknownFormat", [](DOWNLOAD_ARGS& a) { a.options.FileType = "dfC77"; },
                    "Unknown output format: dfC77"},
        ProblemCase{"UnknownDatum", [](DOWNLOAD_ARGS& a) { a.options.HDATUM = "ZUV34"; },
                    "Unknown horizontal datum: ZUV34"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tamvok::frontend
