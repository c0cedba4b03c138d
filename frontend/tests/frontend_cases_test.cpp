// The front-end end to end on the sample archive, one search per database kind and criterion
// dialog: the criteria are set in the editor's dialogs as a person would set them, the real
// search worker runs, and the files it writes must equal the expected files of the search
// workers' oracle cases (derived from the archive's manifest); the criteria file the editor
// writes must equal the case's byte for byte. Two searches combine two criteria of those
// cases: their hits must be the surveys both cases found.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/criteria_editor.h"
#include "frontend/criterion_dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/search_main.h"
#include "frontend/summary_window.h"
#include "frontend/tests/frontend_env.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::Answer;
using Script = tamvok::windowed::testing::Script;

namespace {

const std::string kTrackline = "Marine Trackline Geophysics Inventory";
const std::string kHydrographic = "Zuv Hydrographic Surveys Inventory";
const std::string kWyk = "Wyk Master Bathymetry Database";

// The listing text as the summary window shows it: lines without CR.
std::string shown_text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c != '\r') text.push_back(c);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The survey lines of a search results file (between the polygons and the end line).
std::vector<std::string> survey_lines(const std::string& mgn) {
    std::vector<std::string> lines;
    std::istringstream in(mgn);
    std::string line;
    bool first = true;
    int polygons = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            polygons = std::stoi(line.substr(33, 3));
            first = false;
            continue;
        }
        if (polygons > 0) {
            // A polygon ends with the vertex whose index equals its count.
            const int count = std::abs(std::stoi(line.substr(18, 3)));
            if (std::stoi(line.substr(21, 3)) == count) --polygons;
            continue;
        }
        if (line.rfind("99999999", 0) == 0) break;
        lines.push_back(line);
    }
    return lines;
}

// Selects the list lines for which pick is true.
void select_lines(QListWidget* list, const std::function<bool(const std::string&)>& pick) {
    int picked = 0;
    for (int i = 0; i < list->count(); ++i) {
        const bool on = pick(list->item(i)->text().toStdString());
        list->item(i)->setSelected(on);
        picked += on ? 1 : 0;
    }
    ASSERT_GT(picked, 0) << "no list line picked";
}

std::function<bool(const std::string&)> one_of(std::vector<std::string> lines) {
    return [lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
}

std::function<bool(const std::string&)> code_one_of(std::vector<std::string> codes) {
    return [codes](const std::string& line) {
        return std::find(codes.begin(), codes.end(), line.substr(0, 2)) != codes.end() &&
               line.size() > 4 && line.substr(2, 2) == "  ";
    };
}

// Script steps that drive one criterion dialog.
void script_sources(Script& script, std::function<bool(const std::string&)> pick) {
    script.on_dialog("dialogSource", [pick](QDialog& d) {
        auto& source = static_cast<TdialogSource&>(d);
        select_lines(source.listboxSources, pick);
        source.radiogroupInclude->click(0);
        source.buttonOk->click();
    });
}

void script_countries(Script& script, std::vector<std::string> codes) {
    script.on_dialog("dialogSource", [codes](QDialog& d) {
        auto& source = static_cast<TdialogSource&>(d);
        select_lines(source.listboxCountries, [codes](const std::string& line) {
            return std::find(codes.begin(), codes.end(), line.substr(0, 2)) != codes.end();
        });
        source.radiogroupCountryInclude->click(0);
        source.buttonOk->click();
    });
}

// ids typed into the grid, five a row; item is the identifier type (0 survey ids or
// heritage documents, 1 Vask or Wyk numbers); vask_listings checks "Use Vask Numbers in
// Listings and File Names" (trackline).
void script_ids(Script& script, int item, std::vector<std::string> ids,
                bool vask_listings = false) {
    script.on_dialog("dialogVaskSurv", [item, ids, vask_listings](QDialog& d) {
        auto& dialog = static_cast<TdialogVaskSurv&>(d);
        dialog.RadioGroupIdType->click(item);
        if (vask_listings) {
            ASSERT_TRUE(dialog.checkboxVaskIds->isVisible());
            dialog.checkboxVaskIds->setChecked(true);
        }
        dialog.radiogroupInclude->click(0);
        for (size_t i = 0; i < ids.size(); ++i) {
            dialog.gridIds->setItem(static_cast<int>(i / 5), static_cast<int>(i % 5),
                                    new QTableWidgetItem(QString::fromStdString(ids[i])));
        }
        dialog.buttonOk->click();
    });
}

struct Vertex {
    const char* lat;
    const char* lon;
};

// The search areas as the area selection hands them over: each polygon typed into the
// polygon entry dialog, then the polygon store, the group's flag and the search limits.
void put_polygons(TdialogSearchCriteria& editor, const std::vector<std::vector<Vertex>>& areas) {
    TFrontEndState& state = FrontEnd();
    state.Criteria.polygons.clear();
    for (const auto& area : areas) {
        TdialogPolygonEntry entry;
        for (size_t i = 0; i < area.size(); ++i) {
            entry.SetVertex(static_cast<int>(i) + 1, area[i].lat, area[i].lon);
        }
        entry.buttonOkClick();
        ASSERT_EQ(entry.result(), QDialog::Accepted);
        state.Criteria.polygons.push_back(entry.Vertices);
    }
    state.Criteria.group(tamvok::formats::CriteriaGroup::kPolygons).flag = "+";
    editor.UpdateMarks();
    ASSERT_TRUE(editor.MarkShown(kRowArea));
}

struct SearchCase {
    std::string name;      // the test's name
    std::string key;       // the search key
    std::string title;
    std::string database;  // the database's name in the editor's list
    // Scripts the criterion dialogs (before the editor opens: a script is not changed while
    // one of its handlers runs).
    std::function<void(Script&)> dialogs;
    // Clicks the criterion buttons in the editor.
    std::function<void(TdialogSearchCriteria&)> fill;
    // The oracle: one case whose files the search must write, or two cases whose common
    // hits the search must find.
    std::vector<std::string> cases;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

void click(TdialogSearchCriteria& editor, int row) { editor.buttons[row]->click(); }

std::vector<SearchCase> search_cases() {
    return {
        {"trackline_sources", "T_SOURCE", "Two institutions", kTrackline,
         [](Script& s) {
             script_sources(s, one_of({"CORALHAVEN INST GEOPHYS", "ELMCOAST STATE UNIV"}));
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowSource);
         },
         {"T_SOURCE"}},
        {"trackline_vask_numbers", "T_VASK", "Vask ids", kTrackline,
         [](Script& s) {
             script_ids(s, 1, {"88020001", "21030001", "06020002", "50030003", "99000001"},
                        true);
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowIds);
             EXPECT_TRUE(e.MarkShown(kRowIds));
         },
         {"T_VASK"}},
        {"trackline_box", "T_BOX", "North Atlantic box", kTrackline,
         [](Script& s) {
             script_ids(s, 0, {}, true);
         },
         [](TdialogSearchCriteria& e) {
             put_polygons(e, {{{"45", "-49"}, {"45", "-41"}, {"35", "-41"}, {"35", "-49"}}});
             // No identifiers, only Vask numbers in the listings: the id mark shows.
             click(e, kRowIds);
             EXPECT_TRUE(e.MarkShown(kRowIds));
         },
         {"T_BOX"}},
        {"hydrographic_polygons", "H_POLY", "West coast polygons", kHydrographic,
         [](Script&) {},
         [](TdialogSearchCriteria& e) {
             put_polygons(e, {{{"48.0", "-125.5"}, {"47.5", "-123"}, {"37.9", "-122"},
                               {"37.5", "-123.5"}},
                              {{"36.814", "-121.94"}, {"36.814", "-121.93"},
                               {"36.806", "-121.93"}, {"36.806", "-121.94"}}});
         },
         {"H_POLY"}},
        {"wyk_coverage_types", "W_COVER", "Two coverage types", kWyk,
         [](Script& s) {
             script_sources(s, code_one_of({"SC", "SU"}));
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowSource);
         },
         {"W_COVER"}},
        {"wyk_countries", "W_COUNT", "Pacific countries", kWyk,
         [](Script& s) {
             script_countries(s, {"AU", "JP", "NZ"});
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowSource);
         },
         {"W_COUNT"}},
        {"wyk_numbers", "W_WYKNUM", "Wyk numbers", kWyk,
         [](Script& s) {
             script_ids(s, 1, {"tr001042", "SU001021", "DC001014", "SF001007", "ZZ000001"});
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowIds);
         },
         {"W_WYKNUM"}},
        // Coverage types and Wyk numbers together: the worker keeps both lists apart.
        {"wyk_coverage_and_numbers", "W_CVNUM", "Coverage and numbers", kWyk,
         [](Script& s) {
             script_sources(s, code_one_of({"SC", "SU"}));
             script_ids(s, 1, {"tr001042", "SU001021", "DC001014", "SF001007", "ZZ000001"});
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowSource);
             click(e, kRowIds);
         },
         {"W_COVER", "W_WYKNUM"}},
        {"trackline_sources_and_vask_numbers", "T_SRCVSK", "Sources and Vask ids", kTrackline,
         [](Script& s) {
             script_sources(s, one_of({"CORALHAVEN INST GEOPHYS", "ELMCOAST STATE UNIV"}));
             script_ids(s, 1, {"88020001", "21030001", "06020002", "50030003", "99000001"});
         },
         [](TdialogSearchCriteria& e) {
             click(e, kRowSource);
             click(e, kRowIds);
         },
         {"T_SOURCE", "T_VASK"}},
    };
}

class FrontEndCases : public FrontEndEnv, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FrontEndCases, TheWorkerFindsWhatTheCriteriaAskFor) {
    const SearchCase& c = GetParam();
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    script.on_dialog("dialogSearchCriteria", [&](QDialog& d) {
        auto& editor = static_cast<TdialogSearchCriteria&>(d);
        editor.editKey->setText(QString::fromStdString(c.key));
        editor.editTitle->setText(QString::fromStdString(c.title));
        choose_database(editor.comboboxDbase, c.database);
        c.fill(editor);
        editor.sbuttonRunSearch->click();
    });
    c.dialogs(script);
    script.on_dialog(kWorkFolderDialog, [&](QDialog& d) { choose_folder(d, work_); });
    main.menuFileItemClick(main.menuFileNew);
    ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 120000)) << "the search did not end";
    ASSERT_TRUE(main.LastEnd[0].ok) << main.LastEnd[0].message;

    const fs::path mgn = fs::path(work_) / (c.key + ".mgn");
    const fs::path lsl = fs::path(work_) / c.key / (c.key + ".lsl");
    const fs::path lss = fs::path(work_) / c.key / (c.key + ".lss");
    std::vector<std::string> expected_hits;
    if (c.cases.size() == 1) {
        const std::string& key = c.cases.front();
        EXPECT_EQ(file_bytes(fs::path(work_) / (key + ".cri")),
                  file_bytes(case_folder(key) / (key + ".cri")))
            << "the criteria file differs from the case's";
        const fs::path expected = case_folder(key) / "expected";
        for (const auto& entry : fs::directory_iterator(expected)) {
            const std::string name = entry.path().filename().string();
            if (name == "SEARCH.FIN") continue;  // read and removed by the front-end
            const fs::path actual =
                name == key + ".mgn" ? fs::path(work_) / name : fs::path(work_) / key / name;
            EXPECT_EQ(file_bytes(actual), file_bytes(entry.path())) << name;
        }
        expected_hits = survey_lines(file_bytes(expected / (key + ".mgn")));
    } else {
        const std::vector<std::string> a =
            survey_lines(file_bytes(case_folder(c.cases[0]) / "expected" / (c.cases[0] + ".mgn")));
        const std::vector<std::string> b =
            survey_lines(file_bytes(case_folder(c.cases[1]) / "expected" / (c.cases[1] + ".mgn")));
        for (const std::string& line : a) {
            if (std::find(b.begin(), b.end(), line) != b.end()) expected_hits.push_back(line);
        }
        ASSERT_FALSE(expected_hits.empty()) << "the two cases share no survey";
        EXPECT_EQ(survey_lines(file_bytes(mgn)), expected_hits);
    }

    // The results in memory are the survey lines of the file.
    const TFrontEndState& state = FrontEnd();
    EXPECT_EQ(state.SearchKey, c.key);
    ASSERT_EQ(state.Results.size(), expected_hits.size());
    for (size_t i = 0; i < expected_hits.size(); ++i) {
        EXPECT_EQ(state.Results[i].number, expected_hits[i].substr(0, 8));
    }
    // The summary window shows the complete listing, then the concise one.
    ASSERT_NE(main.formSummary, nullptr);
    EXPECT_EQ(main.formSummary->Text(), shown_text(file_bytes(lsl)));
    main.menuSummaryItemClick(main.menuSumConcise);
    EXPECT_EQ(main.formSummary->Text(), shown_text(file_bytes(lss)));
    EXPECT_TRUE(main.menuSumConcise->isChecked());
    EXPECT_FALSE(main.menuSumComplete->isChecked());
    main.menuSummaryItemClick(main.menuSumComplete);
    EXPECT_EQ(main.formSummary->Text(), shown_text(file_bytes(lsl)));

    script.answer("Save " + c.key + " Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(fs::exists(mgn));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontEndCases, ::testing::ValuesIn(search_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
