// The result map and the plots end to end on the sample archive, from the main window: a
// search area typed on the map goes into the criteria file the search worker reads, the
// screen plot draws the found tracks where the inventory puts them and the search area over
// them, frame by frame for each framing, and the PostScript plot runs the plot worker as the
// plot task and writes what the worker writes for the same arguments.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <set>
#include <string>

#include "formats/trk_inventory.h"
#include "frontend/criteria_editor.h"
#include "frontend/frontend_state.h"
#include "frontend/plot_options_dialog.h"
#include "frontend/resultmap/plot_legend.h"
#include "frontend/resultmap/result_map.h"
#include "frontend/search_main.h"
#include "frontend/tests/frontend_env.h"
#include "orvelle/tests/plot_checks.h"
#include "windowed_common/lat_lon_box.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/tests/map_window_env.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::formats::trk::INV_NAV_RECORD;
using tamvok::formats::trk::InventoryReader;
using tamvok::windowed::Answer;
using tamvok::windowed::TdialogLatLonBox;
using tamvok::windowed::TMapLimits;
using tamvok::windowed::testing::HandMap;
using Script = tamvok::windowed::testing::Script;

namespace {

// Fills the four limits and confirms them. Values are degrees in the order north, south, west,
// east, with west longitudes negative. The cast is unchecked, so the caller must have matched the
// dialog by its name first. OK comes last because it ends the dialog.
void type_box(QDialog& d, const char* n, const char* s, const char* w, const char* e) {
    auto& box = static_cast<TdialogLatLonBox&>(d);
    box.editTopLat->setText(n);
    box.editBottomLat->setText(s);
    box.editLeftLon->setText(w);
    box.editRightLon->setText(e);
    box.buttonOK->click();
}

// Searches the 3 by 3 pixels around the point, so a track may be drawn one pixel away from the
// computed position through rounding. The point must lie at least one pixel inside the picture.
bool black_near(const QImage& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (picture.pixel(x + dx, y + dy) == qRgb(0, 0, 0)) return true;
        }
    }
    return false;
}

// Holds the steps the tests share: running a search, reading navigation back, opening the plot
// options and closing the program. The helpers register their answers with the Script first and
// then trigger what opens the dialog.
class ResultMapEndToEnd : public FrontEndEnv {
  protected:
    // The box search of the North Atlantic, its area typed on the map from the criteria
    // editor's "Area..." button.
    void search_box(Script& script, TformSearchMain& main) {
        // Nothing opens here yet. The handlers are registered in advance, and the menu click
        // further down sets them off: the criteria editor comes first, then the map out of it,
        // then the limits dialog out of the map.
        script.on_dialog("dialogSearchCriteria", [&](QDialog& d) {
            auto& editor = static_cast<TdialogSearchCriteria&>(d);
            editor.editKey->setText("T_BOX");
            editor.editTitle->setText("North Atlantic box");
            choose_database(editor.comboboxDbase, "Marine Trackline Geophysics Inventory");
            // Has to be registered before the Area button is clicked below, because that click
            // opens the map and the handler must be waiting.
            script.on_dialog("formQvMapX", [&](QDialog& m) {
                TformQvMapX& map = main.ResultMap();
                EXPECT_EQ(m.windowTitle(), "Tamvok Search Area Selection");
                // For selecting an area the map shows its drawing tools and hides the buttons that
                // step through plots. The screen plot test expects the reverse.
                EXPECT_TRUE(map.sbuttonSelectBoxMouse->isVisible());
                EXPECT_FALSE(map.sbuttonFirstPlot->isVisible());
                script.on_dialog("dialogLatLonBox",
                                 [](QDialog& b) { type_box(b, "45", "35", "-49", "-41"); });
                map.menuSelectBoxDialog->trigger();
                EXPECT_EQ(map.Areas.count(), 1);
                // The box is counted in the map's areas already, but it is Accept that hands it to
                // the criteria.
                map.sbuttonAccept->click();
            });
            editor.buttons[kRowArea]->click();
            // Runs the search after the map has closed, so that the typed area is part of the
            // criteria.
            editor.sbuttonRunSearch->click();
        });
        script.on_dialog(kWorkFolderDialog, [&](QDialog& d) { choose_folder(d, work_); });
        main.menuFileItemClick(main.menuFileNew);
        // Waits up to two minutes for the search worker. ASSERT is used because LastEnd says
        // something about this search only once it has ended.
        ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 120000)) << "the search did not end";
        ASSERT_TRUE(main.LastEnd[0].ok) << main.LastEnd[0].message;
    }

    // The navigation of a found survey, from the inventory.
    std::vector<INV_NAV_RECORD> navigation(int32_t loc) {
        // Opens the inventory for one survey at a time. The loc passed in is the inv_loc of a
        // search result, which ties each result to its own navigation points.
        InventoryReader reader(fs::path(inventory_) / "trkrux.inv",
                               tamvok::formats::trk::Kind::Trackline);
        return reader.read_navigation(loc);
    }

    // Opens the plot options on a script that runs body, then closes them.
    void plot_options(Script& script, TformSearchMain& main,
                      const std::function<void(TdialogPlotOptions&)>& body) {
        script.on_dialog("dialogPlotOptions", [&](QDialog& d) {
            auto& options = static_cast<TdialogPlotOptions&>(d);
            body(options);
            // The body may have closed the dialog already, as the PostScript button does, so Exit
            // is clicked only while the options are still open.
            if (options.isVisible()) options.BitBtnExit->click();
        });
        main.menuProgramItemClick(main.menuProgramPlot);
    }

    static void close(Script& script, TformSearchMain& main) {
        // The answer must be in place before close(), which raises the question. No lets the
        // window close without saving the search.
        script.answer("Save T_BOX Search Files", Answer::kNo);
        EXPECT_TRUE(main.close());
    }

    // Chooses item index of the option button's radio dialog.
    static void choose(Script& script, QPushButton* button, int index) {
        // The index counts from 0 in the order of the radio buttons. The handler is registered
        // before the click, since the click opens the dialog.
        script.on_dialog("dialogMyRadioGroup", [index](QDialog& d) {
            auto& radio = static_cast<tamvok::windowed::TdialogMyRadioGroup&>(d);
            radio.radiogroupOptions->setItemIndex(index);
            radio.buttonOK->click();
        });
        button->click();
    }
};

}  // namespace

TEST_F(ResultMapEndToEnd, AreaTypedOnTheMapIsSearchedAndPlottedOverTheTracks) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    search_box(script, main);
    // The criteria file holds the area as typed.
    EXPECT_EQ(file_bytes(fs::path(work_) / "T_BOX.cri"),
              file_bytes(case_folder("T_BOX") / "T_BOX.cri"));
    const TFrontEndState& state = FrontEnd();
    // Without results the track loop below would have nothing to compare.
    ASSERT_FALSE(state.Results.empty());

    // Counts the points compared, since the loops below skip many of them.
    int tracks_checked = 0;
    plot_options(script, main, [&](TdialogPlotOptions& options) {
        EXPECT_EQ(options.labelKey->text(), "T_BOX");
        EXPECT_EQ(options.LabelArea->text(), "Area Limits for Plot (default: Search Limits)....");
        EXPECT_TRUE(options.ButtonParam->isEnabled());
        // Plot limits around the search area, so that the area lies inside the view.
        script.on_dialog("dialogLatLonBox", [](QDialog& b) {
            auto& box = static_cast<TdialogLatLonBox&>(b);
            // The default button offers the limits of the search. They are passed over here: the
            // typed limits lie two degrees outside the area on each side, so its edges fall inside
            // the picture.
            EXPECT_TRUE(box.buttonDefault->isEnabled());
            EXPECT_EQ(box.buttonDefault->text(), "Search Limits");
            EXPECT_TRUE(box.buttonDefault2->isVisible());
            type_box(b, "47", "33", "-51", "-39");
        });
        options.ButtonArea->click();
        EXPECT_EQ(FrontEnd().PlotOptions.limits_marker, "SET");
        EXPECT_FALSE(options.ImageArea->isHidden());
        // The screen button at the end of this block opens the map, so its handler is registered
        // while the options are still waiting.
        script.on_dialog("formQvMapX", [&](QDialog& m) {
            TformQvMapX& map = main.ResultMap();
            EXPECT_EQ(m.windowTitle(), "Tamvok Key:T_BOX   NAVIGATION");
            // The counterpart of the selection mode: the plot buttons show and Accept is hidden.
            // Next is disabled, since the default framing puts the results into one frame.
            EXPECT_TRUE(map.sbuttonFirstPlot->isVisible());
            EXPECT_FALSE(map.sbuttonAccept->isVisible());
            EXPECT_FALSE(map.sbuttonNextPlot->isEnabled());
            // Expected pixels are worked out from the view limits, the size of the map area and
            // its margin, so the test can say where a latitude and longitude must appear.
            const HandMap hand = HandMap::For(map.ViewLimits, map.mapArea->width(),
                                              map.mapArea->height(), map.MapMargin);
            // A copy of its own, so the pixels stay the same if the map paints again during the
            // checks.
            const QImage picture = map.imageMap->Picture().copy();
            // The search area in red over the plot.
            for (const auto& [lat, lon] : std::vector<std::pair<double, double>>{
                     {45, -45}, {35, -45}, {40, -49}, {40, -41}}) {
                // The four points are the middles of the area's edges; 45, -45 for instance is
                // halfway between -49 and -41 on the north edge. They must match exactly, without
                // the tolerance the tracks get.
                EXPECT_EQ(picture.pixel(hand.X(lon), hand.Y(lat)), qRgb(255, 0, 0))
                    << lat << " " << lon;
            }
            // Every found track in black where its navigation points lie, away from the
            // area's edges.
            for (const TmgnRecord& r : FrontEnd().Results) {
                for (const INV_NAV_RECORD& p : navigation(r.inv_loc)) {
                    if (p.flags[0] != '2' && p.flags[0] != '3') continue;
                    // The inventory stores ten-thousandths of a degree, so 412500 becomes 41.25.
                    const double lat = p.lat_e4deg / 1e4, lon = p.lon_e4deg / 1e4;
                    // Stays a tenth of a degree inside the plot limits of 33 to 47 and -51 to -39,
                    // so points outside the plot or at its border aren't judged.
                    if (lat <= 33.1 || lat >= 46.9 || lon <= -50.9 || lon >= -39.1) continue;
                    const int x = hand.X(lon), y = hand.Y(lat);
                    bool near_edge = false;
                    // The red outline is drawn over the tracks and can hide black pixels, so
                    // points within three pixels of an edge are skipped. The edges are treated as
                    // lines across the whole view, which also drops points that are merely in line
                    // with an edge outside the area.
                    for (double e : {35.0, 45.0}) near_edge |= std::abs(y - hand.Y(e)) <= 3;
                    for (double e : {-49.0, -41.0}) near_edge |= std::abs(x - hand.X(e)) <= 3;
                    if (near_edge) continue;
                    EXPECT_TRUE(black_near(picture, x, y)) << r.number << " " << lat << " " << lon;
                    ++tracks_checked;
                }
            }
            map.menuFileExit->trigger();
        });
        options.BitBtnScreen->click();
    });
    // If the filters above skipped nearly everything, the loops would pass without proving much.
    // More than ten compared points rules that out.
    EXPECT_GT(tracks_checked, 10);
    close(script, main);
}

// Each framing walked with Next: the frames and their captions follow the search results.
TEST_F(ResultMapEndToEnd, ScreenPlotFramesForEachFraming) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    search_box(script, main);
    // A copy, so the expected frames and captions rest on the results as the search left them,
    // whatever the plots do to the shared state.
    const std::vector<TmgnRecord> results = FrontEnd().Results;
    // Runs of one source in result order.
    std::vector<std::vector<int>> by_source;
    for (size_t i = 0; i < results.size(); ++i) {
        // A new frame starts when the source differs from that of the record before. Sources in
        // the order A, A, B, A give the frames {0, 1}, {2} and {3}: a source that returns later is
        // not joined to its first run.
        if (i == 0 || results[i].source != results[i - 1].source) by_source.emplace_back();
        by_source.back().push_back(static_cast<int>(i));
    }
    std::vector<std::vector<int>> by_platform;
    for (size_t i = 0; i < results.size(); ++i) {
        // The same rule for platforms, worked out from the full list and not inside the source
        // runs.
        if (i == 0 || results[i].platform != results[i - 1].platform) by_platform.emplace_back();
        by_platform.back().push_back(static_cast<int>(i));
    }
    // With three results, single becomes {{0, 1, 2}} and by_survey becomes {{0}, {1}, {2}}.
    std::vector<std::vector<int>> single(1), by_survey;
    for (size_t i = 0; i < results.size(); ++i) {
        single[0].push_back(static_cast<int>(i));
        by_survey.push_back({static_cast<int>(i)});
    }
    // The item is the position in the framing dialog and the word is what the options must hold
    // afterwards. SURV and SLIM step through the same frames; what sets SLIM apart is its view
    // limits, checked in the walk below.
    const struct {
        int item;
        const char* word;
        std::vector<std::vector<int>> frames;
    } cases[] = {{0, "SING", single},     {1, "SOUR", by_source}, {2, "PLAT", by_platform},
                 {3, "SURV", by_survey},  {4, "SLIM", by_survey}};
    for (const auto& c : cases) {
        // Names the framing in failure messages, which would otherwise look the same for the five
        // passes.
        SCOPED_TRACE(c.word);
        // Filled inside the map handler and compared after the dialogs have closed, so a wrong
        // frame doesn't interrupt the walk.
        std::vector<std::vector<int>> frames;
        std::vector<std::string> captions;
        plot_options(script, main, [&](TdialogPlotOptions& options) {
            choose(script, options.buttonFrame, c.item);
            EXPECT_EQ(FrontEnd().PlotOptions.framing, c.word);
            // The picture beside the framing button stays hidden for the first choice and shows
            // for the others.
            EXPECT_EQ(options.imageFrame->isHidden(), c.item == 0);
            // With colours by survey the legend has lines to count per survey, which the checks on
            // LegendCount below depend on.
            choose(script, options.ButtonColor, 3);  // by survey
            script.on_dialog("formQvMapX", [&](QDialog&) {
                TformQvMapX& map = main.ResultMap();
                // The frame is recorded before Next is clicked, so the first and the last one are
                // both in the list.
                for (;;) {
                    frames.push_back(map.Frame.records);
                    captions.push_back(map.windowTitle().toStdString());
                    // One legend line per survey of the frame in the view.
                    EXPECT_LE(map.formSearchPlotLegend->LegendCount(),
                              static_cast<int>(map.Frame.records.size()));
                    EXPECT_GE(map.formSearchPlotLegend->LegendCount(), 1);
                    if (std::string(c.word) == "SLIM") {
                        // The view holds the survey's whole track.
                        const TmgnRecord& r = results[static_cast<size_t>(map.Frame.records[0])];
                        // The view limits are in millionths of a degree and the points in
                        // ten-thousandths, hence the factor 100: 412500 * 100 = 41250000, which is
                        // 41.25 degrees. The product is formed in 64 bits.
                        for (const INV_NAV_RECORD& p : navigation(r.inv_loc)) {
                            EXPECT_LE(int64_t{p.lat_e4deg} * 100, map.ViewLimits.top);
                            EXPECT_GE(int64_t{p.lat_e4deg} * 100, map.ViewLimits.bottom);
                            EXPECT_GE(int64_t{p.lon_e4deg} * 100, map.ViewLimits.left);
                            EXPECT_LE(int64_t{p.lon_e4deg} * 100, map.ViewLimits.right);
                        }
                    }
                    // The walk normally ends when Next is disabled. The second condition stops an
                    // endless loop should the button stay enabled: no framing has more frames than
                    // results, so the surplus frame then fails the comparison below.
                    if (!map.sbuttonNextPlot->isEnabled() || frames.size() > results.size()) {
                        break;
                    }
                    map.sbuttonNextPlot->click();
                }
                // Previous walks back to the first frame.
                while (map.sbuttonPreviousPlot->isEnabled()) map.sbuttonPreviousPlot->click();
                // Going back must arrive at the same records the walk began with, and the menu
                // must mark the first plot again.
                EXPECT_EQ(map.Frame.records, frames.front());
                EXPECT_TRUE(map.menuFileFirstPlot->isChecked());
                map.menuFileExit->trigger();
            });
            options.BitBtnScreen->click();
        });
        EXPECT_EQ(frames, c.frames);
        // Must hold before the loop, which uses the caption's index to look into the expected
        // frames.
        ASSERT_EQ(captions.size(), c.frames.size());
        for (size_t f = 0; f < captions.size(); ++f) {
            // The caption takes its source, platform or survey from the first record of the frame;
            // for sources and platforms the rest of the run shares that value.
            const TmgnRecord& first = results[static_cast<size_t>(c.frames[f][0])];
            std::string expected = "Tamvok Key:T_BOX   NAVIGATION";
            if (c.item == 1) expected = "Tamvok Key:T_BOX Source:" + first.source + "   NAVIGATION";
            if (c.item == 2) {
                expected = "Tamvok Key:T_BOX Platform:" + first.platform + "   NAVIGATION";
            }
            // Both survey framings give the same caption: the number, two blanks and the survey
            // id, without the NAVIGATION ending of the others.
            if (c.item >= 3) {
                expected = "Tamvok Key:T_BOX Survey:" + first.number + "  " + first.survey_id;
            }
            EXPECT_EQ(captions[f], expected);
        }
    }
    close(script, main);
}

// The PostScript plot runs the plot worker as the plot task; the plot equals the worker's
// own for the arguments the options give, and an existing plot is only written over after
// the question.
TEST_F(ResultMapEndToEnd, PostscriptPlotThroughThePlotWorker) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    search_box(script, main);
    const fs::path ps = fs::path(work_) / "T_BOX" / "T_BOX.ps";
    // A plot left from before would bring up the overwrite question, and the later check that the
    // file exists would prove nothing.
    ASSERT_FALSE(fs::exists(ps));
    plot_options(script, main, [&](TdialogPlotOptions& options) {
        choose(script, options.ButtonColor, 1);  // by source
        options.BitBtnPostScript->click();
        // Starting the plot closes the options by itself, which is why plot_options looks at
        // isVisible before it clicks Exit.
        EXPECT_FALSE(options.isVisible());
    });
    // SING is the framing that applies when none is chosen, and sour comes from the colour chosen
    // above. The coast folder is passed with its closing slash.
    const std::vector<std::string> expected_args = {
        "T_BOX",      software_, inventory_, work_, archive_.string() + "/coast/", "SING",
        "sour",       "NAVIGATION"};
    EXPECT_EQ(main.Tasks.task(TaskKind::kPlot).arguments, expected_args);
    EXPECT_EQ(main.statusPanel0->text(), "Postscript Plot Running");
    // Plot and search are both locked while the plot worker runs and are enabled again once the
    // task has ended, as checked after the wait.
    EXPECT_FALSE(main.menuProgramPlot->isEnabled());
    EXPECT_FALSE(main.menuProgramSearch->isEnabled());
    ASSERT_TRUE(main.WaitForTask(TaskKind::kPlot, 120000));
    const TaskEnd& end = main.LastEnd[static_cast<int>(TaskKind::kPlot)];
    EXPECT_TRUE(end.ok) << end.message;
    EXPECT_TRUE(main.menuProgramPlot->isEnabled());
    EXPECT_TRUE(main.menuProgramSearch->isEnabled());
    ASSERT_TRUE(fs::exists(ps));

    // The worker run directly with the arguments expected, on a copy of the search.
    const fs::path work2 = fs::path(sub("work2"));
    fs::create_directories(work2 / "T_BOX");
    fs::copy_file(fs::path(work_) / "T_BOX.mgn", work2 / "T_BOX.mgn");
    for (const auto& e : fs::directory_iterator(fs::path(work_) / "T_BOX")) {
        // The finished plot is left out of the copy. The file compared below must then come from
        // the direct run and can't be the first plot under another path.
        if (e.path().extension() != ".ps") fs::copy_file(e.path(), work2 / "T_BOX" / e.path().filename());
    }
    // Same arguments except for the work folder, which points to the copy.
    const tamvok::testing::RunResult direct = tamvok::testing::run_program(
        software_ + "orvelle",
        {"T_BOX", software_, inventory_, work2.string() + "/", expected_args[4], "SING", "sour",
         "NAVIGATION"},
        work2 / "T_BOX");
    EXPECT_EQ(direct.status, 0);
    // The two runs had different work folders, so equal bytes also mean that the folder's path
    // does not find its way into the plot.
    EXPECT_EQ(file_bytes(ps), file_bytes(work2 / "T_BOX" / "T_BOX.ps"));
    // Where Ghostscript is installed the plot is also run through it; elsewhere this check is
    // skipped and the byte comparison stands alone.
    if (tamvok::orvelle::testing::have_ghostscript()) {
        EXPECT_EQ(tamvok::orvelle::testing::ghostscript_errors(ps), std::nullopt);
    }

    // A second plot asks before writing over the first; No starts nothing.
    const auto written = fs::last_write_time(ps);
    // Registered before the click that raises the question. The file's time was taken just above,
    // so that a rewrite with the same content would still be noticed.
    script.answer("A Postscript plot file for this key exists. Overwrite?", Answer::kNo);
    plot_options(script, main, [&](TdialogPlotOptions& options) {
        options.BitBtnPostScript->click();
        // After No the options stay open, and plot_options closes them with Exit.
        EXPECT_TRUE(options.isVisible());
    });
    EXPECT_FALSE(main.Tasks.Running(TaskKind::kPlot));
    EXPECT_EQ(fs::last_write_time(ps), written);
    close(script, main);
}

// Cancel on the map leaves the criteria's areas and search limits as they were; Accept puts
// the edited copy back.
TEST_F(ResultMapEndToEnd, CancelKeepsTheCriteriasAreas) {
    Script script;
    TformSearchMain main;
    main.show();
    TFrontEndState& state = FrontEnd();
    // The corners are latitude and longitude in millionths of a degree, clockwise from the
    // north-west: 45'000'000, -49'000'000 is 45 north, 49 west. The state is set by hand, so this
    // test needs no search run.
    const tamvok::formats::CriteriaPolygon area = {
        {45'000'000, -49'000'000}, {45'000'000, -41'000'000}, {35'000'000, -41'000'000},
        {35'000'000, -49'000'000}};
    state.Criteria.polygons = {area};
    state.Criteria.group(tamvok::formats::CriteriaGroup::kPolygons).flag = "+";
    state.SearchLimits = TMapLimits{10, 45'000'000, 35'000'000, -49'000'000, -41'000'000, 0};
    const TMapLimits limits = state.SearchLimits;
    script.on_dialog("formQvMapX", [&](QDialog&) {
        TformQvMapX& map = main.ResultMap();
        // The map opens with the area the criteria already hold.
        EXPECT_EQ(map.Areas.count(), 1);
        // Undo removes the old area and a different one is typed in its place. The map's list then
        // has one entry again but another content, so comparing counts afterwards would not be
        // enough.
        map.sbUttonSelectUndo->click();
        EXPECT_EQ(map.Areas.count(), 0);
        script.on_dialog("dialogLatLonBox",
                         [](QDialog& b) { type_box(b, "44", "36", "-48", "-42"); });
        map.menuSelectBoxDialog->trigger();
        EXPECT_EQ(map.Areas.count(), 1);
        map.menuFileCancel->trigger();
    });
    // False reports the cancelled map. The polygons, the flag and the limits are compared one by
    // one because an edit on the map could have changed each of them.
    EXPECT_FALSE(main.SelectSearchAreas(3));
    EXPECT_EQ(state.Criteria.polygons, std::vector<tamvok::formats::CriteriaPolygon>{area});
    EXPECT_EQ(state.Criteria.group(tamvok::formats::CriteriaGroup::kPolygons).flag, "+");
    EXPECT_EQ(state.SearchLimits, limits);

    // Accept with every area undone clears the criterion and keeps the limits.
    script.on_dialog("formQvMapX", [&](QDialog&) {
        TformQvMapX& map = main.ResultMap();
        // Takes away the one area the map started with, so Accept is given an empty list.
        map.sbUttonSelectUndo->click();
        map.menuFileAccept->trigger();
    });
    // True although no area is left: accepting nothing is a valid edit that removes the criterion,
    // and its flag goes with the polygons.
    EXPECT_TRUE(main.SelectSearchAreas(3));
    EXPECT_TRUE(state.Criteria.polygons.empty());
    EXPECT_TRUE(state.Criteria.group(tamvok::formats::CriteriaGroup::kPolygons).flag.empty());
    EXPECT_EQ(state.SearchLimits, limits);
}
