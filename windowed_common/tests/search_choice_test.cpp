// The search-result survey choice on real searches of the sample archive run by the search
// workers, driven through the dialog hook. The expectations come from the search results'
// columns read here as plain text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <map>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/format_error.h"
#include "windowed_common/choose_mgn.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/inv_central.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/sample_searches.h"
#include "windowed_common/tests/windowed_env.h"

namespace tamvok::windowed {
namespace {

using testing::Script;
namespace fs = std::filesystem;

// A survey line as plain columns.
struct RawSurvey {
    // Both names are kept because the dialog lists Wyk surveys by number and the others by id. A
    // voldir of "9999" marks a survey that is not on a disc.
    std::string id, number, voldir;
    int64_t count;
};

// Cuts a fixed-width field, with first counted from 1 as in column tables, and trims blanks at
// both ends. For a line "  12  ", column(line, 1, 4) takes "  12" and returns "12".
std::string column(const std::string& line, int first, int width) {
    // substr throws when its start lies beyond the end, so a short line gives an empty field
    // instead. A start exactly at the end is allowed and gives an empty text as well.
    if (line.size() < static_cast<size_t>(first - 1)) return "";
    std::string text = line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// The survey lines of a search results file: after the header and the polygon lines, up to
// the line beginning "99999999".
std::vector<RawSurvey> raw_surveys(const fs::path& mgn, bool trackline) {
    const std::vector<std::string> lines = formats::read_text_lines(mgn);
    // Columns 34-36 of the header hold the number of polygons; zero means that the survey lines
    // follow at once.
    const int polygons = std::stoi(column(lines.at(0), 34, 3));
    size_t i = 1;
    if (polygons > 0) {
        // Finds the last line of the last polygon: columns 16-18 must equal the polygon count, and
        // columns 22-24 the absolute value of columns 19-21. With one polygon, a line holding 1,
        // -4 and 4 in these fields ends the scan, while 1, -4 and 3 does not.
        while (std::stoi(column(lines[i], 16, 3)) != polygons ||
               std::stoi(column(lines[i], 22, 3)) != std::abs(std::stoi(column(lines[i], 19, 3)))) {
            ++i;
        }
        // The loop stops on the last polygon line itself, so one more step reaches the first
        // survey.
        ++i;
    }
    std::vector<RawSurvey> out;
    for (; lines[i].substr(0, 8) != "99999999"; ++i) {
        // The disc folder stands in columns 47-50 of a trackline survey and in 33-36 of the
        // others; id, number and count share their columns in both layouts.
        out.push_back({column(lines[i], 10, 8), column(lines[i], 1, 8),
                       column(lines[i], trackline ? 47 : 33, 4),
                       std::stoll(column(lines[i], 25, 7))});
    }
    return out;
}

// Gives each test a dialog bound to its own inventory, initialisation file and work folder, while
// the sample archive is shared between tests. The tests run a search, hand its results file to the
// dialog and compare what it kept with raw_surveys.
class SearchChoice : public testing::WindowedEnv {
  protected:
    void SetUp() override {
        // The base must run first, since folder() and sub() need the scratch folder it creates.
        WindowedEnv::SetUp();
        // A skip here also keeps the test body from running, but TearDown still runs; resetting
        // the two empty pointers does nothing then.
        if (testing::windowed_sample_archive().empty()) GTEST_SKIP() << "no sample archive";
        ini_ = folder() + "tamvok_.ini";
        // A copy is opened because a test changes a database path in it, and the archive's own
        // file serves other tests as well.
        write(ini_, read(testing::windowed_sample_archive() / "software" / "tamvok_.ini"));
        ASSERT_TRUE(OpenIniFile(ini_));
        work_ = sub("work");
        inventory_ = std::make_unique<TdialogInvCentral>();
        // The wanted kind has to be set before the list is filtered; it admits both kinds of
        // database used below.
        inventory_->InvWantedKind = kDbTracklineOrHydrographic;
        inventory_->FilterDatabaseList();
        pick_ = std::make_unique<TdialogMGNPick>(*inventory_);
    }
    void TearDown() override {
        // The dialog was built on a reference to the inventory, so it goes first, and both go
        // before the base resets the unit state and removes the scratch folder.
        pick_.reset();
        inventory_.reset();
        WindowedEnv::TearDown();
    }

    // A search of every digital survey of a database.
    fs::path search(const std::string& key, const std::string& db, const std::string& name,
                    const std::function<void(formats::TSearchCriteria&)>& more = {}) {
        // The criteria start from the defaults, and the optional callback changes them before the
        // worker runs.
        formats::TSearchCriteria c = formats::new_search_criteria(key, "windowed test", db, name);
        if (more) more(c);
        const fs::path mgn = testing::run_sample_search(work_, ini_, c);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the callers stop on the empty path themselves.
        EXPECT_FALSE(mgn.empty()) << key << ": the search failed";
        return mgn;
    }

    std::vector<std::string> list_texts() const {
        std::vector<std::string> out;
        for (int i = 0; i < pick_->listboxMGN->count(); ++i) {
            out.push_back(pick_->listboxMGN->item(i)->text().toStdString());
        }
        return out;
    }

    std::string ini_;
    fs::path work_;
    std::unique_ptr<TdialogInvCentral> inventory_;
    std::unique_ptr<TdialogMGNPick> pick_;
};

TEST_F(SearchChoice, RealSearchesOfEveryDatabase) {
    // The flag wyk selects the number as the list text, and trackline selects the other column
    // layout. The database is named in lower case in the search and in upper case in the
    // inventory.
    struct Case {
        const char* key;
        const char* db;
        const char* name;
        bool wyk, trackline;
        const char* database_id;
    } cases[] = {
        {"WHYD", "hydzuv", "Zuv Hydrographic Surveys Inventory", false, false, "HYDZUV"},
        {"WWYK", "wykrux", "Wyk Master Bathymetry Database", true, false, "WYKRUX"},
        {"WTRK", "trkrux", "Marine Trackline Geophysics Inventory", false, true, "TRKRUX"}};
    for (const Case& c : cases) {
        const fs::path mgn = search(c.key, c.db, c.name);
        ASSERT_FALSE(mgn.empty());
        // One dialog reads the three files in turn, so anything left over from the previous
        // database would show in the checks.
        pick_->MgnFileName = mgn.string();
        pick_->ReadSearchFile();
        EXPECT_TRUE(pick_->MgnFileLoaded) << c.key;
        EXPECT_EQ(pick_->MgnDatabaseKnown, 1) << c.key;
        EXPECT_EQ(pick_->MgnSearchInfo.searchKey, c.key);
        EXPECT_EQ(pick_->MgnSearchInfo.databaseId, c.db);
        EXPECT_EQ(inventory_->InvDatabaseId, c.database_id) << "the search's database is chosen";

        // Kept: surveys with points that lie on a disc.
        std::vector<std::string> expected;
        // Counts the raw surveys before filtering, which tells a search that found nothing from
        // one whose surveys were all dropped.
        int all = 0;
        for (const RawSurvey& s : raw_surveys(mgn, c.trackline)) {
            ++all;
            // The same rule the dialog must apply: a survey with count 0 or voldir "9999" is
            // dropped, and the order of the file is kept.
            if (s.count != 0 && s.voldir != "9999") expected.push_back(c.wyk ? s.number : s.id);
        }
        ASSERT_GT(all, 0) << c.key;
        EXPECT_FALSE(expected.empty()) << c.key;
        EXPECT_EQ(list_texts(), expected) << c.key;
        EXPECT_EQ(pick_->MgnSurveyCount, static_cast<int32_t>(expected.size())) << c.key;
        for (const TMGNsurvRec& r : pick_->MgnSurveys) {
            EXPECT_NE(r.volDir, "9999") << c.key;
            EXPECT_GE(r.north, r.south) << c.key << " " << r.surveyId;
            // Longitudes are in millionths of a degree, so the flag is 1 only above 180 degrees:
            // 190000000 gives 1, and 180000000 itself gives 0.
            EXPECT_EQ(r.east360, r.east > 180000000 ? 1 : 0);
            // Trackline surveys carry a record mask of 20 entries and no datum; for the other
            // databases a datum code is required.
            if (c.trackline) {
                EXPECT_EQ(r.recordMask.size(), 20u);
                EXPECT_TRUE(r.horzDatumCode.empty());
            } else {
                EXPECT_FALSE(r.horzDatumCode.empty()) << c.key << " " << r.surveyId;
            }
            if (c.wyk) {
                // The platform is taken from the first two characters of the survey id.
                EXPECT_EQ(r.platformText, r.surveyId.substr(0, 2));
            }
        }
        if (c.trackline) {
            // A trackline header holds the id type where others hold a datum.
            EXPECT_TRUE(pick_->MgnSearchInfo.horzDatumCode.empty());
        }
        // Without polygons the search area is the found one.
        EXPECT_EQ(pick_->MgnSearchInfo.north, pick_->MgnSearchInfo.foundNorth) << c.key;
        EXPECT_EQ(pick_->MgnSearchInfo.east, pick_->MgnSearchInfo.foundEast) << c.key;
    }
}

TEST_F(SearchChoice, AnalogSurveysOnlyWhenOfferedAndTheDatabaseIsKnown) {
    // The default criteria find digital surveys; "BOTH" brings analog ones into the results file
    // as well, so there is something for the box to add.
    const fs::path mgn = search(
        "WANAL", "hydzuv", "Zuv Hydrographic Surveys Inventory",
        [](formats::TSearchCriteria& c) { c.group(formats::CriteriaGroup::kType).value = "BOTH"; });
    ASSERT_FALSE(mgn.empty());
    pick_->MgnFileName = mgn.string();
    pick_->ReadSearchFile();
    EXPECT_FALSE(pick_->CheckBoxUseAnalog->isEnabled());
    // The count with both filters on, used below as the lower bound and as the value to return to.
    const int kept = pick_->MgnSurveyCount;

    pick_->MgnOfferAnalog = true;
    // The offer takes effect when a file is read, hence the second read of the same file.
    pick_->ReadSearchFile();
    EXPECT_TRUE(pick_->CheckBoxUseAnalog->isEnabled());
    // The click alone must reload the list: the test makes no read of its own before checking that
    // both filters are off and that the count equals the unfiltered lines.
    pick_->CheckBoxUseAnalog->click();
    EXPECT_TRUE(pick_->MgnIncludeOffDisc);
    EXPECT_TRUE(pick_->MgnIncludeZeroCount);
    EXPECT_EQ(pick_->MgnSurveyCount, static_cast<int32_t>(raw_surveys(mgn, false).size()));
    EXPECT_GE(pick_->MgnSurveyCount, kept);

    // A database whose inventory is not installed: read all the same, without the choice.
    IniFile().WriteString("Path", "HYDZUV", sub("nothing"));
    pick_->ReadSearchFile();
    EXPECT_TRUE(pick_->MgnFileLoaded);
    EXPECT_EQ(pick_->MgnDatabaseKnown, 0);
    EXPECT_FALSE(pick_->CheckBoxUseAnalog->isEnabled());
    // The box was ticked before this read. It must be cleared as well as disabled, otherwise the
    // analog surveys would stay in with no way to remove them; the count falling back to kept
    // shows that the filters are on again.
    EXPECT_FALSE(pick_->CheckBoxUseAnalog->isChecked());
    EXPECT_EQ(pick_->MgnSurveyCount, kept);
}

TEST_F(SearchChoice, SearchWithoutHitsIsEmptyNotInverted) {
    for (const char* db : {"hydzuv", "trkrux"}) {
        // The first letter of the database is added to the key, giving WNONEH and WNONET, so the
        // two searches do not share files in the work folder.
        const fs::path mgn =
            search(std::string("WNONE") + static_cast<char>(std::toupper(db[0])), db, "a database", [](formats::TSearchCriteria& c) {
                auto& year = c.group(formats::CriteriaGroup::kYear);
                year.flag = "+";
                // The years 1800 to 1801 are chosen to match no survey in the sample.
                year.value = formats::criteria_year_value(1800, 1801);
            });
        ASSERT_FALSE(mgn.empty()) << db;
        pick_->MgnFileName = mgn.string();
        pick_->ReadSearchFile();
        EXPECT_TRUE(pick_->MgnFileLoaded) << db;
        EXPECT_EQ(pick_->MgnSurveyCount, 0) << db;
        EXPECT_EQ(pick_->listboxMGN->count(), 0) << db;
        const TMGNsearchInfo& info = pick_->MgnSearchInfo;
        // A search for extremes over no surveys would be left with its starting values, with south
        // above north. Zeros are expected instead, for the limits and for the depths.
        EXPECT_EQ(info.foundNorth, 0) << db;
        EXPECT_EQ(info.foundSouth, 0) << db;
        EXPECT_EQ(info.north, 0) << db;
        EXPECT_EQ(info.minDepth, 0) << db;
        EXPECT_EQ(info.maxDepth, 0) << db;
    }
}

TEST_F(SearchChoice, PolygonSearchKeepsItsArea) {
    const fs::path mgn = search("WPOLY", "hydzuv", "Zuv Hydrographic Surveys Inventory",
                                [](formats::TSearchCriteria& c) {
                                    c.group(formats::CriteriaGroup::kPolygons).flag = "+";
                                    // The corners are latitude and longitude in millionths of a
                                    // degree: a box from 36 to 41 north and from 71 to 76 west.
                                    c.polygons.push_back({{41000000, -76000000},
                                                          {41000000, -71000000},
                                                          {36000000, -71000000},
                                                          {36000000, -76000000}});
                                });
    ASSERT_FALSE(mgn.empty());
    pick_->MgnFileName = mgn.string();
    pick_->ReadSearchFile();
    EXPECT_EQ(pick_->MgnSearchInfo.numPolygons, 1);
    // With a polygon the area comes from the corners and not from the surveys found. North is the
    // greatest latitude, 41000000, and west the smallest longitude, -76000000.
    EXPECT_EQ(pick_->MgnSearchInfo.north, 41000000);
    EXPECT_EQ(pick_->MgnSearchInfo.south, 36000000);
    EXPECT_EQ(pick_->MgnSearchInfo.west, -76000000);
    EXPECT_EQ(pick_->MgnSearchInfo.east, -71000000);
    std::vector<std::string> expected;
    // This file has polygon lines, so raw_surveys has to step over them before it reaches the
    // surveys.
    for (const RawSurvey& s : raw_surveys(mgn, false)) {
        if (s.count != 0 && s.voldir != "9999") expected.push_back(s.id);
    }
    EXPECT_EQ(list_texts(), expected);
}

TEST_F(SearchChoice, DamagedFilesLeaveNothingHalfRead) {
    const fs::path mgn = search("WDAMG", "hydzuv", "Zuv Hydrographic Surveys Inventory");
    ASSERT_FALSE(mgn.empty());
    const std::vector<std::string> lines = formats::read_text_lines(mgn);
    // The last two lines are the end line and the limits line. With at least five lines, index 2
    // is therefore still a survey line, which the damaged count below relies on.
    ASSERT_GT(lines.size(), 4u);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"no end line", {lines.begin(), lines.end() - 2}},
        {"no limits line", {lines.begin(), lines.end() - 1}},
        {"count not a number",
         [&] {
             auto l = lines;
             // Offset 24 is column 25, where the count starts, and the new text is seven
             // characters long so that later columns stay in place. A plain std::stoll would stop
             // at the x and return 12, so the reader must check the whole field.
             l[2].replace(24, 7, "   12x4");
             return l;
         }()},
        {"limits beyond the globe",
         [&] {
             auto l = lines;
             // The last line holds the limits; the replaced field is seven characters wide, so the
             // others do not move.
             l.back().replace(40, 7, "9999999");
             return l;
         }()},
        {"unknown database",
         [&] {
             auto l = lines;
             // The database id occupies six characters of the header from column 65.
             l[0].replace(64, 6, "xyzabc");
             return l;
         }()},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        pick_->MgnFileName = mgn.string();
        // A good file is read before each damaged one, so the dialog is full when the failure
        // comes and any survey left behind would be seen.
        pick_->ReadSearchFile();
        ASSERT_TRUE(pick_->MgnFileLoaded);
        const fs::path damaged = work_ / "DAMAGED.mgn";
        formats::write_text_lines(damaged, c.lines);
        pick_->MgnFileName = damaged.string();
        // The error reaches the caller as an exception, and the dialog must already be empty by
        // then: not loaded, count 0, no records and no list entries.
        EXPECT_THROW(pick_->ReadSearchFile(), formats::FormatError) << c.name;
        EXPECT_FALSE(pick_->MgnFileLoaded) << c.name;
        EXPECT_EQ(pick_->MgnSurveyCount, 0) << c.name;
        EXPECT_TRUE(pick_->MgnSurveys.empty()) << c.name;
        EXPECT_EQ(pick_->listboxMGN->count(), 0) << c.name;
    }
}

TEST_F(SearchChoice, WykUnknownDatumHasItsOwnCodeAndName) {
    const fs::path mgn = search("WZUV", "wykrux", "Wyk Master Bathymetry Database");
    ASSERT_FALSE(mgn.empty());
    std::vector<std::string> lines = formats::read_text_lines(mgn);
    // As Ferrow leaves it: the requested datum in the header, each survey's in 131-135.
    lines[0].replace(71, 5, "ZUV00");
    size_t i = 1;
    // This search has no polygons, so the surveys start at index 1. Offset 130 is column 131, and
    // the replacement keeps the field's width of five.
    for (; lines[i].substr(0, 8) != "99999999"; ++i) lines[i].replace(130, 5, "ZUV00");
    const fs::path rewritten = work_ / "WZUV2.mgn";
    formats::write_text_lines(rewritten, lines);
    pick_->MgnFileName = rewritten.string();
    pick_->ReadSearchFile();
    // The code ZUV00 in the file is turned into ZZZZZ with a name of its own, in the header and in
    // the survey records alike.
    EXPECT_EQ(pick_->MgnSearchInfo.horzDatumCode, "ZZZZZ");
    EXPECT_EQ(pick_->MgnSearchInfo.horzDatumName, "UNKNOWN. NON-MARK 90");
    ASSERT_GT(pick_->MgnSurveyCount, 0);
    EXPECT_EQ(pick_->MgnSurveys[0].horzDatumCode, "ZZZZZ");
    EXPECT_EQ(pick_->MgnSurveys[0].horzDatumName, "UNKNOWN. NON-MARK 90");
}

TEST_F(SearchChoice, TheChoicesOfTheDialog) {
    const fs::path mgn = search("WPICK", "trkrux", "Marine Trackline Geophysics Inventory");
    ASSERT_FALSE(mgn.empty());
    pick_->MgnFileName = mgn.string();
    pick_->ReadSearchFile();
    // Rows 0 and 2 are selected below, which needs at least three surveys.
    ASSERT_GE(pick_->MgnSurveyCount, 3);
    TdialogMGNPick& d = *pick_;

    Script script;
    // All as one file.
    script.on_dialog("dialogMGNPick", [&](QDialog&) {
        // A row is selected beforehand so that the click on the single-file box can be seen to
        // clear it.
        d.listboxMGN->item(0)->setSelected(true);
        d.CheckBoxSingleFile->click();
        EXPECT_FALSE(d.RadioGroupAllorNone->isEnabled());
        EXPECT_EQ(d.RadioGroupAllorNone->itemIndex(), 1);
        EXPECT_TRUE(d.listboxMGN->selectedItems().isEmpty());
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    // Kind 1 means all the data as one file, and the selected count covers every survey although
    // no row is selected.
    EXPECT_EQ(d.MgnPickKind, 1);
    EXPECT_EQ(d.MgnSelectedCount, d.MgnSurveyCount);

    // Several surveys.
    script.on_dialog("dialogMGNPick", [&](QDialog&) {
        // The box is still ticked from the run before, so this click clears it and enables the
        // group again.
        d.CheckBoxSingleFile->click();
        EXPECT_TRUE(d.RadioGroupAllorNone->isEnabled());
        // Row 2 is selected before row 0, yet the result is expected as {0, 2}: in list order, not
        // in order of selection.
        d.listboxMGN->item(2)->setSelected(true);
        d.listboxMGN->item(0)->setSelected(true);
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.MgnPickKind, 3);
    EXPECT_EQ(d.MgnSelected, (std::vector<int32_t>{0, 2}));

    // Select All, then none: OK asks for a choice.
    script.answer("Please select All Search Data or Individual Survey(s)", Answer::kOk)
        .on_dialog("dialogMGNPick", [&](QDialog&) {
            d.RadioGroupAllorNone->click(0);
            EXPECT_EQ(d.listboxMGN->selectedItems().size(), d.MgnSurveyCount);
            d.RadioGroupAllorNone->click(1);
            d.buttonOK->click();
            // After the message the dialog stays open, so the handler has to cancel it for
            // run_modal to return.
            EXPECT_TRUE(d.isVisible());
            d.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(d), QDialog::Rejected);

    // A caller's single selection: one survey, by a double click too.
    d.listboxMGN->setSelectionMode(QAbstractItemView::SingleSelection);
    script.answer("Please select All Search Data or a Single Survey", Answer::kOk)
        .on_dialog("dialogMGNPick", [&](QDialog&) {
            d.listboxMGN->clearSelection();
            d.buttonOK->click();
            EXPECT_TRUE(d.isVisible());
            d.listboxMGN->item(1)->setSelected(true);
            // The signal is emitted directly in place of a mouse double click and must accept the
            // dialog without the OK button.
            emit d.listboxMGN->itemDoubleClicked(d.listboxMGN->item(1));
        });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.MgnPickKind, 2);
    // List rows and MgnSurveys share their index, so row 1 is the record at index 1.
    EXPECT_EQ(d.MgnChosenSurvey, d.MgnSurveys[1]);
}

}  // namespace
}  // namespace tamvok::windowed
