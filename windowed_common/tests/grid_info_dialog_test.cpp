// The grid parameter dialog and the grid header reader, driven through the dialog hook.
#include "windowed_common/grid_info_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "formats/grd98_grid.h"
#include "formats/grid_cells.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/windowed_env.h"

namespace tamvok::windowed {
namespace {

using testing::Script;

// A person's choice in a list (the lists' OnClick handlers run on activation).
void choose(QComboBox* box, int index) {
    // In Qt, setCurrentIndex emits currentIndexChanged but not activated, which comes only from
    // user interaction. Code hung on activated would stay silent without the explicit emit.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Sets one edge from unsigned degrees and minutes plus a hemisphere index. For latitudes index 0
// is N and 1 is S; for longitudes 0 is W and 1 is E. Minutes go in last because a minute entry can
// carry into the degree box.
void set_edge(QSpinBox* deg, QSpinBox* min, QComboBox* hem, int d, int m, int h) {
    hem->setCurrentIndex(h);
    deg->setValue(d);
    min->setValue(m);
}

// findText returns -1 for a caption that is not offered, and passing that on to setCurrentIndex
// clears the selection, so a mistyped caption appears as a missing cell size.
int cell_index(const TdialogGridInfo& dialog, const char* caption) {
    return dialog.comboboxCellSize->findText(caption);
}

// Gives each test its own ini file and a dialog built on it. Tests set the dialog's public state,
// register a body with Script, and call run_modal; the body then plays the person at the open
// dialog and must end with a click that closes it.
class GridDialogTest : public testing::WindowedEnv {
  protected:
    void SetUp() override {
        WindowedEnv::SetUp();
        ini_ = folder() + "tamvok_.ini";
        // state_keys() is called here and not in a constructor, so the override of a derived
        // fixture is reached. Its text lands under [State], the last section written.
        write(ini_, "[General]\r\nVERSION=5.0\r\n[State]\r\n" + state_keys());
        // The ini file has to be open before the dialog is constructed, because the dialog's
        // defaults are already filled from it when the constructor returns.
        ASSERT_TRUE(OpenIniFile(ini_));
        dialog_ = std::make_unique<TdialogGridInfo>();
    }
    void TearDown() override {
        // The widgets go first, while the environment set up by the base class still exists.
        dialog_.reset();
        WindowedEnv::TearDown();
    }
    // Extra "KEY=value" lines for the [State] section, each ending in CR LF. The empty default
    // leaves every grid default to its fallback.
    virtual std::string state_keys() const { return ""; }

    // A GRD98 grid of 3 x 4 one-minute cells with its corner at 10 N, 20 E.
    std::string write_grid(const std::string& name, bool big_endian = false) {
        // Latitude names the north edge and longitude the west edge. With registration 1 the cells
        // fill the span between the edges, so 3 rows of 60 seconds reach from 600 down to 597 arc
        // minutes, and 4 columns from 1200 to 1204.
        TGridInfo h;
        h.latDeg = 10;
        h.latCellSize = 60;
        h.latNumCells = 3;
        h.lonDeg = 20;
        h.lonCellSize = 60;
        h.lonNumCells = 4;
        h.minValue = -5;
        h.maxValue = 100;
        h.precision = 1;
        h.NaNvalue = -32768;
        h.numType = 2;
        h.registration = 1;
        const std::string path = folder() + name;
        // The value count must equal rows times columns, here 3 x 4 = 12.
        formats::write_grd98_grid(path, h, std::vector<double>(12, 1.0), big_endian);
        return path;
    }

    // Fills a new grid's fields: north, south, west, east in whole degrees with hemispheres,
    // the cell size, number type and registration.
    void fill(int n, int nh, int s, int sh, int w, int wh, int e, int eh, const char* cell,
              int type = 1, int reg = 0) {
        // Leaves a complete entry that passes the OK checks in free, mosaic and output mode apart
        // from whatever a test then spoils. Byte order, header size and value range are not
        // touched, so tests that need them set them on their own.
        TdialogGridInfo& d = *dialog_;
        d.ComboBoxCellRegType->setCurrentIndex(reg);
        set_edge(d.spineditLatDeg, d.spineditLatMin, d.comboboxLatHem, n, 0, nh);
        set_edge(d.spineditLatDeg2, d.spineditLatMin2, d.comboboxLatHem2, s, 0, sh);
        set_edge(d.spineditLonDeg, d.spineditLonMin, d.comboBoxLonHem, w, 0, wh);
        set_edge(d.spineditLonDeg2, d.spineditLonMin2, d.comboboxLonHem2, e, 0, eh);
        d.comboboxCellSize->setCurrentIndex(cell_index(d, cell));
        // Goes through choose() so that the handler for the number type runs; it also sets the
        // matching empty-cell value, such as -32768 for index 1.
        choose(d.comboboxNumberType, type);
        d.comboboxDatum->setCurrentIndex(0);
    }

    std::string ini_;
    std::unique_ptr<TdialogGridInfo> dialog_;
};

// Supplies a deliberately partial set of keys: some are valid, one is not a number and others are
// absent, so loaded values and fallbacks can be told apart in one test.
class GridDialogDefaults : public GridDialogTest {
  protected:
    std::string state_keys() const override {
        // The sign is carried by degrees and minutes alike: 20 degrees 30 minutes W is -20 and
        // -30.
        return "GRD_LATDEG=10\r\nGRD_LATCELLSIZE=3\r\nGRD_LATNUMCELLS=1200\r\nGRD_LONDEG=-20\r\n"
               "GRD_LONMIN=-30\r\nGRD_LONNUMCELLS=x\r\nGRD_PRECISION=1\r\n";
    }
};

// Reads GridParamDefaults straight after construction, without showing the dialog. The south and
// east edges have no keys of their own; they are derived from the north-west corner, the cell size
// and the counts.
TEST_F(GridDialogDefaults, LoadedFromStateWithTheirFallbacks) {
    const GridDefaults& d = dialog_->GridParamDefaults;
    EXPECT_EQ(d.params.version, formats::kGrd98Version);
    EXPECT_EQ(d.params.length, 128);
    EXPECT_EQ(d.params.dataType, 1);
    EXPECT_EQ(d.params.latDeg, 10);
    EXPECT_EQ(d.params.latNumCells, 1200);
    EXPECT_EQ(d.params.lonDeg, -20);
    EXPECT_EQ(d.params.lonMin, -30);
    EXPECT_EQ(d.params.lonNumCells, 1201);  // "x" is no number
    // No key gives the longitude cell size, so this is the fallback and not a copy of the latitude
    // key, although both are 3.
    EXPECT_EQ(d.params.lonCellSize, 3);
    EXPECT_EQ(d.params.gridRadius, -1);
    EXPECT_EQ(d.params.precision, 1);
    EXPECT_EQ(d.params.NaNvalue, 999999);
    EXPECT_EQ(d.params.numType, 4);
    // 1199 x 3 seconds is 59 whole minutes with gridline registration.
    EXPECT_EQ(d.south, (DegMin{9, 1}));
    // 1201 columns with gridline registration make 1200 steps of 3 seconds, or 60 minutes. From
    // -1230 arc minutes that leads to -1170, which is -19 degrees -30 minutes.
    EXPECT_EQ(d.east, (DegMin{-19, -30}));
    EXPECT_FALSE(d.east360);
}

// Follows the defaults through a full round: loaded into the fields, edited, accepted into
// GridParams and written back to the ini file.
TEST_F(GridDialogTest, NewGridFromTheDefaultsIsSavedAsTheDefaults) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = kGridModeMosaic;
    d.GridUseDefaults = true;
    d.GridSaveDefaults = true;
    Script script;
    // The body runs inside run_modal while the dialog is on screen, which is why isVisible() is
    // meaningful here and would not be before the call.
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_FALSE(d.radiogroupByteOrder->isVisible());
        EXPECT_FALSE(d.EditHeaderSize->isVisible());
        EXPECT_FALSE(d.editMinValue->isEnabled());
        EXPECT_FALSE(d.ComboBoxCellRegType->isEnabled());
        EXPECT_EQ(d.editLatNumCells->text(), "1201");
        EXPECT_EQ(d.comboboxCellSize->currentText(), "3 seconds");
        // From 12 degrees 30 minutes S down to 13 degrees S is 30 minutes, or 1800 seconds. At 3
        // seconds a cell that is 600 steps, and gridline registration counts one line more: 601.
        set_edge(d.spineditLatDeg, d.spineditLatMin, d.comboboxLatHem, 12, 30, 1);
        set_edge(d.spineditLatDeg2, d.spineditLatMin2, d.comboboxLatHem2, 13, 0, 1);
        EXPECT_EQ(d.editLatNumCells->text(), "601");
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.GridParams.latDeg, -12);
    // The minutes are negative too. With the sign on the degrees alone, an edge such as 0 degrees
    // 30 minutes S could not be told from its northern twin.
    EXPECT_EQ(d.GridParams.latMin, -30);
    EXPECT_EQ(d.GridParams.latNumCells, 601);
    // The header size box is hidden in this mode, and the stored length is -1 and not the 128 that
    // the defaults carry.
    EXPECT_EQ(d.GridParams.length, -1);
    EXPECT_EQ(d.GridParams.dataType, 1);
    EXPECT_EQ(d.GridFormat, formats::kGridFormatGrd98);
    EXPECT_EQ(d.GridSouthDeg, -13);
    // Read back from disk after run_modal, so the new defaults must have reached the file by the
    // time the dialog has closed.
    const std::string text = read(ini_);
    EXPECT_NE(text.find("GRD_LATDEG=-12"), std::string::npos) << text;
    EXPECT_NE(text.find("GRD_LATMIN=-30"), std::string::npos) << text;
    EXPECT_NE(text.find("GRD_LATNUMCELLS=601"), std::string::npos) << text;
}

// One degree at 3 seconds is 1200 intervals. Registration index 0 counts the lines at both ends,
// giving 1201; index 1 counts the cells between them, giving 1200.
TEST_F(GridDialogTest, CountsFollowTheRegistration) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = kGridModeMosaic;
    d.GridUseDefaults = true;
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        d.ComboBoxCellRegType->setEnabled(true);
        fill(10, 0, 9, 0, 20, 1, 21, 1, "3 seconds", 1, 0);
        EXPECT_EQ(d.editLatNumCells->text(), "1201");
        EXPECT_EQ(d.editLonNumCells->text(), "1201");
        // A plain index change, with no activated signal, has to be enough to refresh both counts.
        d.ComboBoxCellRegType->setCurrentIndex(1);
        EXPECT_EQ(d.editLatNumCells->text(), "1200");
        d.buttonCancel->click();
    });
    EXPECT_EQ(run_modal(d), QDialog::Rejected);
}

// 180 degrees E and 180 degrees W are the same meridian, so the side it bounds decides its sign: a
// west edge becomes -180 and an east edge +180. A grid that crosses it keeps its east edge above
// 180, so that east stays greater than west.
TEST_F(GridDialogTest, EdgesAt180DegreesAndAcross) {
    // w and e are unsigned degrees with their hemisphere indexes; lon_deg and east_deg are the
    // signed results. The columns text holds the width in degrees plus one, not the cell count.
    struct Case {
        const char* name;
        int w, wh, e, eh;
        int32_t lon_deg;
        int32_t east_deg;
        bool east360;
        const char* columns;
    } cases[] = {
        {"west 180 E is -180", 180, 1, 170, 0, -180, -170, false, "11"},
        {"east 180 W is +180", 170, 1, 180, 0, 170, 180, false, "11"},
        {"170 E to 170 W crosses", 170, 1, 170, 0, 170, 190, true, "21"},
    };
    for (const Case& c : cases) {
        TdialogGridInfo& d = *dialog_;
        d.GridDialogMode = kGridModeMosaic;
        d.GridUseDefaults = true;
        Script script;
        script.on_dialog("dialogGridInfo", [&](QDialog&) {
            fill(10, 0, 9, 0, c.w, c.wh, c.e, c.eh, "1 minute");
            // Converts the width to one-minute gridline columns. For "21", 20 degrees x 60 + 1 =
            // 1201, which is right for 170 E to 190 E.
            EXPECT_EQ(d.editLonNumCells->text().toStdString(),
                      std::to_string((std::stoi(c.columns) - 1) * 60 + 1))
                << c.name;
            d.buttonOK->click();
        });
        ASSERT_EQ(run_modal(d), QDialog::Accepted) << c.name;
        EXPECT_EQ(d.GridParams.lonDeg, c.lon_deg) << c.name;
        EXPECT_EQ(d.GridEastDeg, c.east_deg) << c.name;
        EXPECT_EQ(d.GridEast360, c.east360) << c.name;
    }
    // Shown again, the east edge beyond 180 degrees reads 170 W.
    TdialogGridInfo& d = *dialog_;
    // With the defaults off, the dialog shows what the last case stored. Its east edge of 190 is
    // displayed as 360 - 190 = 170 W.
    d.GridUseDefaults = false;
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_EQ(d.spineditLonDeg2->value(), 170);
        EXPECT_EQ(d.comboboxLonHem2->currentText(), "W");
        d.buttonCancel->click();
    });
    run_modal(d);
}

// Whole-minute boxes can only hold edges that fall on a cell boundary, so the cell size sets the
// step between permitted minutes.
TEST_F(GridDialogTest, CoarseCellsStepTheMinutes) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = kGridModeMosaic;
    d.GridUseDefaults = true;
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        // Both values are entered before the coarse size is chosen, to show that existing entries
        // are corrected along with later ones.
        d.spineditLatMin->setValue(37);
        d.spineditLonMin2->setValue(59);
        d.comboboxCellSize->setCurrentIndex(cell_index(d, "2.5 minutes"));
        // Two cells of 2.5 minutes make the first whole number of minutes, 5. Existing minutes
        // drop to the multiple below: 37 becomes 35 and 59 becomes 55.
        EXPECT_EQ(d.GridMinuteStep, 5);
        EXPECT_EQ(d.spineditLatMin->singleStep(), 5);
        EXPECT_EQ(d.spineditLatMin->value(), 35);
        EXPECT_EQ(d.spineditLonMin2->value(), 55);
        // Minutes of 60 carry into the degrees.
        d.comboboxCellSize->setCurrentIndex(cell_index(d, "1 minute"));
        d.spineditLatDeg->setValue(10);
        d.spineditLatMin->setValue(60);
        EXPECT_EQ(d.spineditLatDeg->value(), 11);
        EXPECT_EQ(d.spineditLatMin->value(), 0);
        // Latitude degrees stop at the pole, so 95 is pulled back to 90.
        d.spineditLatDeg->setValue(95);
        EXPECT_EQ(d.spineditLatDeg->value(), 90);
        d.buttonCancel->click();
    });
    run_modal(d);
}

TEST_F(GridDialogTest, OfferedCellSizesAreMultiplesOfTheInputCells) {
    // The argument is the input cell size in seconds; the helper keeps only the captions, in the
    // order they are offered.
    const auto captions = [](int32_t min) {
        std::vector<std::string> out;
        for (const CellSizeItem& c : offered_cell_sizes(min)) out.push_back(c.caption);
        return out;
    };
    EXPECT_EQ(captions(30),
              (std::vector<std::string>{"30 seconds", "1 minute", "2 minutes", "2.5 minutes",
                                        "4 minutes", "5 minutes", "10 minutes"}));
    // With 120-second cells, 2.5 minutes (150 seconds) and 5 minutes (300 seconds) drop out
    // because neither is a whole multiple, and 1 minute is finer than the input.
    EXPECT_EQ(captions(120), (std::vector<std::string>{"2 minutes", "4 minutes", "10 minutes"}));
    // 7 divides none of the sizes named above, yet the list comes back with 12 entries. An input
    // size that fits nothing must not leave the person without a choice.
    EXPECT_EQ(captions(7).size(), 12u);
}

// The cell count depends on whether edges are lines or cell borders, so with registration -1 there
// is no right number to show and both boxes stay blank.
TEST_F(GridDialogTest, NoRegistrationOpensWithTheBoxAndBlankCounts) {
    TdialogGridInfo& d = *dialog_;
    d.GridParams.registration = -1;
    Script script;
    script.answer("Please Determine Cell Registration First!", Answer::kOk)
        .on_dialog("dialogGridInfo", [&](QDialog&) {
            EXPECT_TRUE(d.editLatNumCells->text().isEmpty());
            EXPECT_TRUE(d.editLonNumCells->text().isEmpty());
            d.buttonCancel->click();
        });
    run_modal(d);
}

// The fields hold magnitudes, with the hemisphere shown apart. Both stored parts lose their sign:
// -12 and -9 read as 12, 9 and S.
TEST_F(GridDialogTest, NegativeSouthMinutesShowLikeAnyOther) {
    TdialogGridInfo& d = *dialog_;
    d.GridParams.latDeg = -12;
    d.GridParams.latMin = 0;
    d.GridSouthDeg = -12;
    d.GridSouthMin = -9;
    // A known registration lets the dialog open without the message about determining it, for
    // which this script has no answer.
    d.GridParams.registration = 0;
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_EQ(d.spineditLatDeg2->value(), 12);
        EXPECT_EQ(d.spineditLatMin2->value(), 9);
        EXPECT_EQ(d.comboboxLatHem2->currentText(), "S");
        d.buttonCancel->click();
    });
    run_modal(d);
}

// Minimum and maximum are stored as integers in units of the precision, so changing the precision
// must rescale them to keep the same physical range.
TEST_F(GridDialogTest, FloatsForceTenthsAndPrecisionRescalesTheRange) {
    TdialogGridInfo& d = *dialog_;
    d.GridParams.precision = 1;
    d.GridParams.minValue = -12;
    d.GridParams.maxValue = 34;
    d.GridUnits = "Meters";
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_EQ(d.comboboxPrecision->currentText(), "whole units");
        // Index 3 is a real type, which moves the precision from 1 to 10. The minimum of -12 whole
        // meters is then written as -120 tenths.
        choose(d.comboboxNumberType, 3);
        EXPECT_EQ(d.comboboxPrecision->currentText(), "tenths of units");
        EXPECT_EQ(d.editNaN->text(), "999999");
        EXPECT_EQ(d.editMinValue->text(), "-120");
        EXPECT_EQ(d.labelMinMaxUnits->text(), "10ths of meters");
        choose(d.comboboxPrecision, 0);  // floats keep tenths
        EXPECT_EQ(d.comboboxPrecision->currentText(), "tenths of units");
        // An integer type lifts the hold on tenths, so choosing whole units now takes effect and
        // divides -120 back to -12.
        choose(d.comboboxNumberType, 0);
        EXPECT_EQ(d.editNaN->text(), "-128");
        choose(d.comboboxPrecision, 0);
        EXPECT_EQ(d.editMinValue->text(), "-12");
        EXPECT_EQ(d.labelMinMaxUnits->text(), "meters");
        choose(d.comboboxNumberType, 1);
        EXPECT_EQ(d.editNaN->text(), "-32768");
        d.buttonCancel->click();
    });
    run_modal(d);
}

// The question asks whether to cancel, so Yes abandons the entry and No goes on. Going on stores
// the full range of the number type, not just a clipped end: 0 to 200 in one byte becomes -128 to
// 127.
TEST_F(GridDialogTest, ARangeTooWideForTheTypeAsksToCancel) {
    struct Case {
        const char* name;
        int type;
        const char* min;
        const char* max;
        Answer answer;
        bool stored;
        int32_t min_stored, max_stored;
        const char* question;
    } cases[] = {
        {"1-byte, No", 0, "0", "200", Answer::kNo, true, -128, 127,
         "1-byte integer Number Type not large enough to"},
        {"1-byte, Yes", 0, "0", "200", Answer::kYes, false, 0, 0,
         "1-byte integer Number Type not large enough to"},
        {"2-byte, No keeps the 2-byte range", 1, "-40000", "100", Answer::kNo, true, -32768, 32767,
         "Valid 2-byte integers must be between -32,768 and 32,767"},
    };
    for (const Case& c : cases) {
        TdialogGridInfo& d = *dialog_;
        d.GridDialogMode = kGridModeMosaic;
        d.GridUseDefaults = true;
        // The dialog is shared by the cases, so the parameters are reset to keep a range stored by
        // one case out of the next.
        d.GridParams = GridInfoState::initial_grid_params();
        Script script;
        script.answer(c.question, c.answer).on_dialog("dialogGridInfo", [&](QDialog&) {
            fill(10, 0, 9, 0, 20, 1, 21, 1, "1 minute", c.type);
            d.editMinValue->setEnabled(true);
            d.editMinValue->setText(c.min);
            d.editMaxValue->setText(c.max);
            d.buttonOK->click();
            // OK closes the dialog when the answer is No. After Yes it may still be open, and
            // without this click run_modal would not return.
            if (d.isVisible()) d.buttonCancel->click();
        });
        EXPECT_EQ(run_modal(d) == QDialog::Accepted, c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(d.GridParams.minValue, c.min_stored) << c.name;
            EXPECT_EQ(d.GridParams.maxValue, c.max_stored) << c.name;
        }
        ASSERT_EQ(script.asked().size(), 1u) << c.name;
        EXPECT_NE(script.asked()[0].text.find("Cancel Operation?"), std::string::npos) << c.name;
        // With nobody there to answer, the question resolves to Yes, so a range is not replaced
        // without someone agreeing to it.
        EXPECT_EQ(script.asked()[0].unattended_answer(), Answer::kYes) << c.name;
    }
}

// Each case starts from a valid entry and spoils one thing, so exactly one message is expected.
// Two messages would mean that checking went on after the first failure.
TEST_F(GridDialogTest, OkErrorsKeepTheDialogOpen) {
    struct Case {
        const char* name;
        // Runs after fill() and just before OK, so nothing that fill() does can undo the damage.
        std::function<void(TdialogGridInfo&)> change;
        const char* text;
    } cases[] = {
        {"inverted latitudes", [](TdialogGridInfo& d) { d.comboboxLatHem->setCurrentIndex(1); },
         "Latitude Error\r\nUpper Latitude must be greater than Lower Latitude"},
        {"no cell size", [](TdialogGridInfo& d) { d.comboboxCellSize->setCurrentIndex(-1); },
         "Cell Size Error\r\nPlease Choose Grid Cell Size"},
        {"max below min",
         [](TdialogGridInfo& d) {
             d.editMinValue->setEnabled(true);
             d.editMaxValue->setEnabled(true);
             d.editMinValue->setText("10");
             d.editMaxValue->setText("5");
         },
         "Min/Max Value Error\r\nStop! Max Values is less than Min Value.\r\nEnter approximate "
         "values if unknown."},
        {"no number type", [](TdialogGridInfo& d) { d.comboboxNumberType->setCurrentIndex(-1); },
         "Number Type ERROR!\r\nPlease choose Number Type for output grid values"},
        {"1-byte empty value",
         [](TdialogGridInfo& d) {
             d.comboboxNumberType->setCurrentIndex(0);
             // The lowest 1-byte value is -128, so -999 does not fit although it is a valid
             // integer.
             d.editNaN->setText("-999");
         },
         "Empty Grid Cell Value ERROR!\r\nValue is too large for 1-byte integer Number Type"},
        {"no datum", [](TdialogGridInfo& d) { d.comboboxDatum->setCurrentIndex(-1); },
         "Water Datum ERROR!\r\nPlease choose Water Datum for output grid"},
        {"empty value not a number", [](TdialogGridInfo& d) { d.editNaN->setText("none"); },
         "Empty Grid-Cell Value ERROR\r\n'none' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        TdialogGridInfo& d = *dialog_;
        d.GridDialogMode = kGridModeMosaic;
        d.GridUseDefaults = true;
        Script script;
        script.answer(c.text, Answer::kOk).on_dialog("dialogGridInfo", [&](QDialog&) {
            fill(10, 0, 9, 0, 20, 1, 21, 1, "1 minute", 2);
            c.change(d);
            d.buttonOK->click();
            EXPECT_TRUE(d.isVisible()) << c.name;
            d.buttonCancel->click();
        });
        EXPECT_EQ(run_modal(d), QDialog::Rejected) << c.name;
        ASSERT_EQ(script.asked().size(), 1u) << c.name;
        // Compares only the opening of the message, so any text that follows it is left open.
        EXPECT_EQ(script.asked()[0].text.substr(0, std::string(c.text).size()), c.text) << c.name;
    }
}

// Starts from one area that fits exactly and then moves a single edge out by one degree per case.
// This shows that touching the bounds is allowed and that all four sides are checked.
TEST_F(GridDialogTest, OutputMustLieInsideTheInputGrid) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = kGridModeOutput;
    d.GridParams = GridInfoState::initial_grid_params();
    d.GridParams.latDeg = 10;
    d.GridParams.lonDeg = 20;
    d.GridParams.latCellSize = d.GridParams.lonCellSize = 60;
    // North, south, west and east in arc minutes: 10 N, 8 N, 20 E and 25 E. The last member says
    // whether the east edge lies beyond 180 degrees.
    d.GridExtent = formats::GridExtent{600, 480, 1200, 1500, false};
    struct Case {
        const char* name;
        int n, s, w, e;  // degrees, north and east positive
        bool inside;
    } cases[] = {{"inside", 10, 8, 20, 25, true},
                 {"north", 11, 8, 20, 25, false},
                 {"south", 10, 7, 20, 25, false},
                 {"west", 10, 8, 19, 25, false},
                 {"east", 10, 8, 20, 26, false}};
    for (const Case& c : cases) {
        Script script;
        // The message is scripted only where it is due, so the script for the inside case makes no
        // provision for one.
        if (!c.inside) {
            script.answer("Output Grid Area appears to be outside bounds of Input Grid Area",
                          Answer::kOk);
        }
        script.on_dialog("dialogGridInfo", [&](QDialog&) {
            EXPECT_FALSE(d.spineditGridRadius->isEnabled());
            EXPECT_FALSE(d.ComboBoxCellRegType->isEnabled());
            fill(c.n, 0, c.s, 0, c.w, 1, c.e, 1, "1 minute", 2);
            d.buttonOK->click();
            if (d.isVisible()) d.buttonCancel->click();
        });
        EXPECT_EQ(run_modal(d) == QDialog::Accepted, c.inside) << c.name;
        // Cancel left the description as it was given.
        if (!c.inside) {
            // The "north" case is the telling one: 11 was typed, and it must not have reached
            // GridParams.
            EXPECT_EQ(d.GridParams.latDeg, 10) << c.name;
        }
    }
}

// Input bounds that cross 180 degrees run up to 190, while the person types W values. The entry
// has to be shifted by 360 for the bounds check but stored in its ordinary signed form.
TEST_F(GridDialogTest, OutputOfAGridAcross180IsStoredInMinus180To180) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = kGridModeOutput;
    d.GridParams = GridInfoState::initial_grid_params();
    d.GridExtent = formats::GridExtent{600, 0, 10200, 11400, true};  // 170 E to 190 E
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        // 175 W is 185 E, or 11100 arc minutes, and 172 W is 188 E, or 11280. Both lie within
        // 10200 to 11400, though -10500 and -10320 would not.
        fill(10, 0, 5, 0, 175, 0, 172, 0, "1 minute", 2);  // 175 W to 172 W
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.GridParams.lonDeg, -175);
    EXPECT_EQ(d.GridEastDeg, -172);
    EXPECT_FALSE(d.GridEast360);
    // Three degrees are 180 one-minute steps, plus one for gridline registration.
    EXPECT_EQ(d.GridParams.lonNumCells, 181);
}

// A header that was read successfully is the authority on the grid, so its fields are shown but
// locked. OK must hand back the same description, and Cancel must drop even edits forced in past
// the locks.
TEST_F(GridDialogTest, InputGridFromItsHeaderIsLockedAndCancelKeepsIt) {
    TdialogGridInfo& d = *dialog_;
    d.GridFileName = write_grid("input.g98", true);
    d.GridFormat = formats::kGridFormatGrd98;
    ASSERT_TRUE(d.get_info());
    EXPECT_TRUE(d.GridSwapped);
    // Byte order values start at 1 and the radio group's indexes at 0, so order 2 appears as item
    // 1 in the dialog.
    EXPECT_EQ(d.GridByteOrder, 2);
    d.GridDialogMode = kGridModeInput;
    const TGridInfo read = d.GridParams;
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_FALSE(d.spineditLatDeg->isEnabled());
        EXPECT_FALSE(d.comboboxCellSize->isEnabled());
        EXPECT_FALSE(d.editMinValue->isEnabled());
        EXPECT_FALSE(d.radiogroupByteOrder->isEnabled());
        EXPECT_FALSE(d.EditHeaderSize->isEnabled());
        EXPECT_EQ(d.radiogroupByteOrder->itemIndex(), 1);
        EXPECT_EQ(d.EditHeaderSize->text(), "128");
        EXPECT_EQ(d.editLatNumCells->text(), "3");
        EXPECT_EQ(d.editLonNumCells->text(), "4");
        EXPECT_EQ(d.comboboxCellSize->currentText(), "1 minute");
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    TGridInfo expected = read;
    // Pressing OK reads every field back, so equality shows that nothing is lost between stored
    // values, display and entry.
    EXPECT_EQ(d.GridParams, expected);
    EXPECT_EQ(d.GridExtent, (formats::GridExtent{600, 597, 1200, 1204, false}));
    // The locks end with the showing.
    EXPECT_TRUE(d.spineditLatDeg->isEnabled());
    EXPECT_TRUE(d.EditHeaderSize->isEnabled());

    // The same script serves a second showing. EnableGridFields lifts the locks so that 11 can be
    // entered, which gives Cancel something to discard.
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        d.EnableGridFields();
        d.spineditLatDeg->setValue(11);
        d.buttonCancel->click();
    });
    EXPECT_EQ(run_modal(d), QDialog::Rejected);
    EXPECT_EQ(d.GridParams, expected);
}

// Mode 1 is treated as free entry. The described-grid origin shows up in GridFormat, while the
// version inside GridParams is the GRD98 one regardless of GridFormatWord.
TEST_F(GridDialogTest, ModeOneIsFreeEntryAndTheVersionIsAlwaysGrd98s) {
    TdialogGridInfo& d = *dialog_;
    d.GridDialogMode = 1;
    d.GridFormatWord = formats::kGridDescribedVersion;
    d.GridParams = GridInfoState::initial_grid_params();
    Script script;
    script.on_dialog("dialogGridInfo", [&](QDialog&) {
        EXPECT_TRUE(d.EditHeaderSize->isVisible());
        EXPECT_TRUE(d.radiogroupByteOrder->isVisible());
        fill(10, 0, 9, 0, 20, 1, 21, 1, "1 minute", 2);
        d.EditHeaderSize->setText("0");
        // The byte order must be chosen here, because an entry without one is refused with an
        // error.
        d.radiogroupByteOrder->click(0);
        d.buttonOK->click();
    });
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.GridParams.version, formats::kGrd98Version);
    EXPECT_EQ(d.GridFormat, formats::kGridFormatUserDescribed);
    EXPECT_EQ(d.GridParams.length, 0);
}

// The file holds 2 x 2 values of 2 bytes, 8 bytes in all. A header of 9 cannot fit, while 8, the
// whole file, is still accepted.
TEST_F(GridDialogTest, HeaderSizeIsBoundedByTheFile) {
    TdialogGridInfo& d = *dialog_;
    d.GridFileName = folder() + "raw.bin";
    formats::write_raw_grid(d.GridFileName, 2, 2, {1, 2, 3, 4}, 2);
    d.GridFormat = formats::kGridFormatRaw;
    Script script;
    // One script covers two stages: the missing .hdr message comes from get_info, the others from
    // the dialog shown afterwards. The registration message is answered as often as it appears.
    script.answer("Unable to find grid header file raw.hdr", Answer::kOk)
        .answer_always("Please Determine Cell Registration First!", Answer::kOk)
        .answer(
            "Embedded Header Size ERROR!\r\nHeader size 9 is larger than the grid file (8 bytes)",
            Answer::kOk)
        .on_dialog("dialogGridInfo", [&](QDialog&) {
            EXPECT_TRUE(d.EditHeaderSize->isEnabled());
            fill(10, 0, 9, 0, 20, 1, 21, 1, "1 minute", 2);
            d.radiogroupByteOrder->click(0);
            // No header supplied a value range for this grid, so one is typed in to get past the
            // range check.
            d.editMinValue->setText("0");
            d.editMaxValue->setText("1");
            d.EditHeaderSize->setText("9");
            d.buttonOK->click();
            EXPECT_TRUE(d.isVisible());
            d.EditHeaderSize->setText("8");
            d.buttonOK->click();
        });
    ASSERT_TRUE(d.get_info());
    // Without a header the version is unknown and stays -1 until the dialog stores an entry.
    EXPECT_EQ(d.GridParams.version, -1);
    ASSERT_EQ(run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.GridParams.length, 8);
}

// A failed read must leave the last good description in place, so results are committed only once
// the whole read has succeeded.
TEST_F(GridDialogTest, GetInfoFailuresLeaveTheStateAsItWas) {
    TdialogGridInfo& d = *dialog_;
    d.GridFileName = write_grid("good.g98");
    d.GridFormat = formats::kGridFormatGrd98;
    ASSERT_TRUE(d.get_info());
    const TGridInfo good = d.GridParams;
    const std::string good_folder = d.GridFolder;

    // A damaged grid: one byte short.
    const std::string bad = folder() + "bad.g98";
    std::string bytes = read(d.GridFileName);
    // The header is intact here and only the data is short, so the damage shows from the file's
    // length and not from a header field.
    write(bad, bytes.substr(0, bytes.size() - 1));
    d.GridFileName = bad;
    Script script;
    script.answer("ERROR in grid get_info routine\r\nCorrupt GRD98 Grid File: " + bad, Answer::kOk);
    EXPECT_FALSE(d.get_info());
    EXPECT_EQ(d.GridParams, good);
    EXPECT_EQ(d.GridFolder, good_folder);

    // A raw grid without its .hdr: Cancel gives up, OK describes it as unknown.
    d.GridFileName = folder() + "raw.flt";
    formats::write_raw_grid(d.GridFileName, 1, 1, {1}, -4);
    d.GridFormat = formats::kGridFormatRaw;
    script.answer("Unable to find grid header file raw.hdr\r\nfor grid:" + d.GridFileName,
                  Answer::kCancel);
    EXPECT_FALSE(d.get_info());
    EXPECT_EQ(d.GridParams, good);
    // The same missing header now counts as success, but what it would have told is marked
    // unknown: degrees, header name and smallest cell size each take their placeholder.
    script.answer("Unable to find grid header file raw.hdr", Answer::kOk);
    EXPECT_TRUE(d.get_info());
    EXPECT_EQ(d.GridParams.latDeg, formats::kGridUnknownDegrees);
    EXPECT_EQ(d.GridHeaderFileName, "");
    EXPECT_EQ(d.GridMinCellSize, -1);
}

// Exercises the conversion rules directly, without widgets. Edges become signed arc minutes, for
// example 12 degrees 9 minutes S = -(12 x 60 + 9) = -729.
TEST(GridEntryRules, EdgesAndCounts) {
    EXPECT_EQ(west_arcmin(EdgeEntry{180, 0, 1}), -10800);
    EXPECT_EQ(east_arcmin(EdgeEntry{180, 0, 0}), 10800);
    EXPECT_EQ(west_arcmin(EdgeEntry{20, 30, 0}), -1230);
    EXPECT_EQ(latitude_arcmin(EdgeEntry{12, 9, 1}), -729);
    // The span is in arc minutes and the cell in seconds: (600 - 540) x 60 / 3 = 1200 steps, plus
    // one line for registration 0.
    EXPECT_EQ(cell_count(600, 540, 3, 0), 1201);
    EXPECT_EQ(cell_count(600, 540, 3, 1), 1200);
    // North below south, or an unknown cell size of -1, gives no count at all, so callers have to
    // handle the empty result.
    EXPECT_FALSE(cell_count(540, 600, 3, 0).has_value());
    EXPECT_FALSE(cell_count(600, 540, -1, 0).has_value());
    // 125 minutes are 2 degrees and 5 minutes, so the edge becomes 12 degrees 5 minutes, which is
    // within 90 and already a multiple of the step of 5.
    EdgeEntry e{10, 125, 0};
    EXPECT_EQ(correct_edge(e, 90, 5), 1);
    EXPECT_EQ(e, (EdgeEntry{12, 5, 0}));
    // Surrounding blanks are accepted, but the rest must be a number in full: an empty text and
    // trailing letters both give no value.
    EXPECT_EQ(read_integer(" 42 "), 42);
    EXPECT_FALSE(read_integer("").has_value());
    EXPECT_FALSE(read_integer("4x").has_value());
    EXPECT_EQ(effective_grid_mode(1), kGridModeFree);
    // A mode outside the known ones falls back to free entry and is not refused.
    EXPECT_EQ(effective_grid_mode(9), kGridModeFree);
    EXPECT_EQ(effective_grid_mode(4), kGridModeOutput);
}

// GridEntry carries the dialog's contents as plain values, so apply_grid_entry can be tested on
// its own. Indexes 3 and 4 are the 4-byte and 8-byte reals, stored as -4 and -8.
TEST(GridEntryRules, RealsKeepTheirRangeInTenths) {
    GridEntry e;
    e.north = {10, 0, 0};
    e.south = {9, 0, 0};
    e.west = {20, 0, 1};
    e.east = {21, 0, 1};
    e.cell_seconds = 60;
    e.lat_cells = "61";
    e.lon_cells = "61";
    e.min_value = "-12";
    e.max_value = "34";
    // Real types override this choice: precision is stored as 10, and the range is scaled with it,
    // from -12 and 34 to -120 and 340.
    e.precision_index = 0;  // whole units
    e.nan_value = "999999";
    e.datum_index = 0;
    e.header_size = "0";
    e.registration_index = 0;
    e.byte_order_index = 0;
    for (int type : {3, 4}) {
        GridInfoState state;
        e.number_type_index = type;
        // Reals have no integer limit for the range to exceed, so being asked anything at all
        // counts as a failure.
        const auto no_question = [](const std::string&) {
            ADD_FAILURE() << "no question expected";
            return true;
        };
        ASSERT_EQ(apply_grid_entry(e, state, no_question).kind, GridEntryOutcome::Kind::kStored);
        EXPECT_EQ(state.GridParams.numType, type == 3 ? -4 : -8);
        EXPECT_EQ(state.GridParams.precision, 10);
        EXPECT_EQ(state.GridParams.minValue, -120);
        EXPECT_EQ(state.GridParams.maxValue, 340);
    }
    // Nothing is stored when a check fails.
    GridInfoState state;
    const TGridInfo before = state.GridParams;
    // Everything else in the entry is still valid, so only the missing byte order can fail it, and
    // the comparison with the earlier copy shows that no field was stored before that check.
    e.byte_order_index = -1;
    const GridEntryOutcome failed =
        apply_grid_entry(e, state, [](const std::string&) { return true; });
    EXPECT_EQ(failed.kind, GridEntryOutcome::Kind::kError);
    EXPECT_EQ(failed.error.text(), "Byte Order ERROR!\r\nPlease Determine Byte Order");
    EXPECT_EQ(state.GridParams, before);
}

}  // namespace
}  // namespace tamvok::windowed
