// The download dialogs driven as a person would, offscreen: the format dialog with its XYZ
// and units questions, the parameter dialog, and the options dialog from its showing to the
// arguments of the download it starts.
#include "frontend/download_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <optional>

#include "windowed_common/choose_units.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::frontend {
namespace {

namespace fs = std::filesystem;
using windowed::Answer;
using windowed::testing::Script;

// Goes through the group's click, as a person's press would, rather than setting the index.
void choose(windowed::RadioGroup* group, int index) {
    group->click(index);
}

// Toggles the row and then emits itemClicked by hand, because setSelected alone does not send it.
// The row must exist, as item gives null beyond the end of the list.
void click_row(QListWidget* list, int row) {
    list->item(row)->setSelected(!list->item(row)->isSelected());
    emit list->itemClicked(list->item(row));
}

// --- Format ---------------------------------------------------------------------------------

TEST(DownloadFormatDialog, TracklineXyzOfFreeAirAsksNoUnits) {
    // The steps are registered before run_modal, because the dialogs open from inside it. The XYZ
    // question opens while the format dialog's own step is still in its OK click, so the two steps
    // nest.
    TdialogDownloadFormat d;
    d.Family = DownloadFamily::kTrackline;
    d.FormatCode = kFormatA77;
    Script script;
    script.on_dialog("dialogDownloadFormat", [](QDialog& dialog) {
              auto& f = static_cast<TdialogDownloadFormat&>(dialog);
              EXPECT_EQ(f.radiogroupFormat->itemIndex(), kItemA77);
              // The trackline list holds 24 fields for MGD77 and shrinks to 9 for XYZ, so a row
              // number means another field once the format changes.
              EXPECT_EQ(f.listFields->count(), 24);
              EXPECT_TRUE(f.buttonSelectAll->isEnabled());
              choose(f.radiogroupFormat, kItemXYZ);
              // An assertion rather than an expectation: row 8 clicked below is the last of nine
              // and would not exist in a shorter list.
              ASSERT_EQ(f.listFields->count(), 9);
              EXPECT_FALSE(f.buttonSelectAll->isEnabled());
              click_row(f.listFields, 8);  // "Grav Free Air (mgals)"
              f.buttonOK->click();
          })
        .on_dialog("dialogXyzFormat", [](QDialog& dialog) {
            auto& r = static_cast<windowed::TdialogMyRadioGroup&>(dialog);
            EXPECT_EQ(r.labelNote->text().toStdString(), "Please choose Format of XYZ file");
            ASSERT_EQ(r.radiogroupOptions->count(), 4);
            EXPECT_EQ(r.radiogroupOptions->itemText(1), "Tamvok Binary 4-byte Integer XYZ");
            r.radiogroupOptions->setItemIndex(0);
            r.buttonOK->click();
        });
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.FormatCode, kFormatXYA);
    // The mask keeps its 24 places whatever the list shows. Row 8 of the XYZ list lands in place
    // 21, and places 6 and 7 are set without a click from the test.
    EXPECT_EQ(d.FieldMask, "000001100000000000001000");
    // No units dialog is scripted, yet both codes must hold a value: negative depths and meters.
    EXPECT_EQ(d.SignCode, kSignNegative);
    EXPECT_EQ(d.UnitCode, kUnitMeters);
}

TEST(DownloadFormatDialog, HydrographicXyzAsksFormAndUnits) {
    // Starts from negative depths in meters and answers feet and positive depths, so the codes
    // checked at the end can only have come from the units dialog.
    TdialogDownloadFormat d;
    d.Family = DownloadFamily::kHydrographic;
    d.FormatCode = kFormatXYA;
    d.SignCode = kSignNegative;
    d.UnitCode = kUnitMeters;
    Script script;
    script.on_dialog("dialogDownloadFormat", [](QDialog& dialog) {
              auto& f = static_cast<TdialogDownloadFormat&>(dialog);
              EXPECT_EQ(f.radiogroupFormat->itemIndex(), kItemXYZ);
              // The list stays wholly selected.
              click_row(f.listFields, 1);
              // click_row has just unselected row 1, so three selected rows mean that the dialog
              // put it back.
              EXPECT_EQ(f.Selection(), std::vector<bool>(3, true));
              f.buttonOK->click();
          })
        .on_dialog("dialogXyzFormat", [](QDialog& dialog) {
            auto& r = static_cast<windowed::TdialogMyRadioGroup&>(dialog);
            EXPECT_EQ(r.radiogroupOptions->itemIndex(), 0);  // preselected from the code
            // The second item is the binary integer form, which comes out as kFormatXYI in place
            // of the kFormatXYA the dialog was opened with.
            r.radiogroupOptions->setItemIndex(1);
            r.buttonOK->click();
        })
        .on_dialog("dialogChooseUnits", [](QDialog& dialog) {
            auto& u = static_cast<windowed::TdialogChooseUnits&>(dialog);
            EXPECT_EQ(u.labelNote->text().toStdString(), "Please choose Units of your XYZ File");
            u.radiogroupUnits->click(1);  // Feet
            u.RadioGroupSign->click(1);   // positive depths
            u.buttonOK->click();
        });
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    EXPECT_EQ(d.FormatCode, kFormatXYI);
    // The mask is longer than the three rows of the list: places 1, 5 and 6 are 0 and the others
    // 1.
    EXPECT_EQ(d.FieldMask, "011100111111111111111111");
    EXPECT_EQ(d.UnitCode, kUnitFeet);
    EXPECT_EQ(d.SignCode, kSignPositive);
}

TEST(DownloadFormatDialog, NoFieldsStaysOpenAndUnitsCancelKeepsItOpen) {
    // One step for the format dialog makes two attempts to leave with OK, both turned down, and
    // then cancels. The first fails on the empty selection, the second because the units question
    // it leads to is cancelled.
    TdialogDownloadFormat d;
    d.Family = DownloadFamily::kTrackline;
    d.FormatCode = kFormatA77;
    Script script;
    script.answer("STOP! You did not select any fields for MGD77 Format!", Answer::kOk)
        .on_dialog("dialogDownloadFormat", [](QDialog& dialog) {
            auto& f = static_cast<TdialogDownloadFormat&>(dialog);
            f.buttonUnselectAll->click();
            f.buttonOK->click();
            EXPECT_TRUE(f.isVisible());
            // The default button must bring back all 24 fields, which also undoes the empty
            // selection that stopped the first OK.
            f.buttonDefault->click();
            EXPECT_EQ(f.Selection(), std::vector<bool>(24, true));
            choose(f.radiogroupFormat, kItemXYZ);
            click_row(f.listFields, 4);  // corrected depth: units are asked
            f.buttonOK->click();
            EXPECT_TRUE(f.isVisible());  // the units question was cancelled
            f.buttonCancel->click();
        })
        .on_dialog("dialogXyzFormat", [](QDialog& dialog) {
            auto& r = static_cast<windowed::TdialogMyRadioGroup&>(dialog);
            r.radiogroupOptions->setItemIndex(2);
            r.buttonOK->click();
        })
        .on_dialog("dialogChooseUnits", [](QDialog& dialog) {
            static_cast<windowed::TdialogChooseUnits&>(dialog).buttonCancel->click();
        });
    EXPECT_EQ(windowed::run_modal(d), QDialog::Rejected);
    // XYZ was chosen inside the dialog, but a cancelled run leaves the caller's format code as it
    // was set above.
    EXPECT_EQ(d.FormatCode, kFormatA77);
}

// --- Parameters -----------------------------------------------------------------------------

TEST(DownloadParamDialog, ChoosesRecordsWithParameters) {
    // The same open dialog is taken through both options: under the first a click on a row changes
    // nothing, under the second only the clicked rows count.
    TdialogDownloadParam d;
    d.Family = DownloadFamily::kTrackline;
    d.ParamMask = "11111111";
    Script script;
    script.answer("STOP! You did not select any parameters!", Answer::kOk)
        .on_dialog("dialogDownloadParam", [](QDialog& dialog) {
            auto& p = static_cast<TdialogDownloadParam&>(dialog);
            EXPECT_EQ(p.radiogroupOption->itemIndex(), 0);
            EXPECT_EQ(p.Selection(), std::vector<bool>(8, true));
            click_row(p.listParams, 2);  // "All Records" keeps everything
            EXPECT_EQ(p.Selection(), std::vector<bool>(8, true));
            p.radiogroupOption->click(1);
            // Switching the option clears the whole selection, so the OK that follows meets an
            // empty list and brings the scripted message.
            EXPECT_EQ(p.Selection(), std::vector<bool>(8, false));
            p.buttonOK->click();
            // The clicks below need the dialog still open after the refused OK, hence an
            // assertion.
            ASSERT_TRUE(p.isVisible());
            click_row(p.listParams, 1);
            click_row(p.listParams, 6);
            p.buttonOK->click();
        });
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    // Rows count from 0 and places in the mask from the left: rows 1 and 6 give the second and
    // seventh of eight places.
    EXPECT_EQ(d.ParamMask, "01000010");
}

// --- Options ---------------------------------------------------------------------------------

class DownloadOptionsDialog : public ::testing::Test {
  protected:
    // The folder name carries the process id and the test's name, so tests running side by side do
    // not share files. It is emptied first in case an earlier run left one of the same name.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tamvok_download_dialog_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "work" / "HYD1");
        // These flags outlive a single dialog. Were one left set by an earlier test, the warnings
        // scripted below might not come.
        windowed::WarningNavDismissed = false;
        windowed::WarningDatumDismissed = false;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Fills the dialog as its owner would and calls Prepare last, when ids, folders and callbacks
    // are in place. Start and Store only record what they are given, so no worker runs. They hold
    // the fixture's address, which is sound because each dialog is local to a test body and goes
    // first.
    void prepare(TdialogDownloadOptions& d, const std::string& database,
                 const formats::TDownloadOptions& options, int polygons = 1) {
        d.SearchKey = "HYD1";
        d.DatabaseId = database;
        d.DatabaseName = "Some Database";
        d.PolygonCount = polygons;
        d.SoftwareFolder = (root_ / "software").string() + "/";
        d.WorkFolder = (root_ / "work").string() + "/";
        d.SearchFolder = (root_ / "work" / "HYD1").string() + "/";
        d.Start = [this](const formats::DOWNLOAD_ARGS& a, DownloadFamily f) {
            started_ = a;
            family_ = f;
        };
        d.Store = [this](const formats::TDownloadOptions& o) { stored_ = o; };
        d.Prepare(options);
    }

    fs::path root_;
    // Empty until the dialog calls Start, which lets a test tell a download never started from one
    // started with default arguments.
    std::optional<formats::DOWNLOAD_ARGS> started_;
    std::optional<formats::TDownloadOptions> stored_;
    // Has a meaning only once started_ is set, as it begins with a valid family.
    DownloadFamily family_ = DownloadFamily::kTrackline;
};

// Sets only the format, the datum and the Carter word; the other options keep the defaults of
// TDownloadOptions, which show up in the expected command line as "Single", "siNEGATIVE" and
// "duMETERS".
formats::TDownloadOptions hydro_defaults() {
    formats::TDownloadOptions o;
    o.FileType = "dfA93";
    o.HDATUM = "ZUV31";
    o.Carter = "NOCARTER";
    return o;
}

// A named function because one test needs the same answer for two warnings in a row.
void accept_warning(QDialog& dialog) {
    static_cast<windowed::TdialogWarning&>(dialog).buttonAccept->click();
}

TEST_F(DownloadOptionsDialog, HydrographicSingleHyd93InNad83) {
    // The plain way through: one press on Download, two warnings accepted, the proposed file name
    // taken, and the download starts with the options unchanged.
    TdialogDownloadOptions d;
    prepare(d, "hydzuv", hydro_defaults());
    EXPECT_EQ(d.labelFormat->text().toStdString(),
              "Format (default: HYD93)..........................");
    // For this database the Carter box is off and the datum button on; the trackline test below
    // expects the reverse.
    EXPECT_FALSE(d.CheckBoxCarter->isEnabled());
    EXPECT_TRUE(d.buttonDatum->isEnabled());
    EXPECT_TRUE(d.labelFormatMark->isHidden());
    // The proposed name is the search key with the format's ending, placed in the search folder.
    const std::string chosen = (root_ / "work" / "HYD1" / "HYD1.a93").string();
    Script script;
    script.on_dialog("dialogDownloadOptions",
                     [](QDialog& dialog) {
                         static_cast<TdialogDownloadOptions&>(dialog).buttonDownload->click();
                     })
        .on_dialog("dialogWarning", accept_warning)
        .on_dialog("dialogWarning", accept_warning)
        .on_dialog("dialogDownloadSave", [&](QDialog& dialog) {
            auto& f = static_cast<QFileDialog&>(dialog);
            EXPECT_EQ(f.selectedFiles().front().toStdString(), chosen);
            // The cast to QDialog is needed because accept is protected in QFileDialog; the call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(f).accept();
        });
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    ASSERT_TRUE(started_.has_value());
    EXPECT_EQ(family_, DownloadFamily::kHydrographic);
    // Comparing the whole vector checks the order and the number of the fourteen arguments as well
    // as their values.
    EXPECT_EQ(started_->command_line(),
              (std::vector<std::string>{"hydzuv", "HYD1", (root_ / "software").string() + "/",
                                        (root_ / "work").string() + "/",
                                        (root_ / "work" / "HYD1").string() + "/", "HYD1.a93",
                                        "NOCARTER", "Single", "dfA93", std::string(24, '1'),
                                        "ZUV31", "11111111", "siNEGATIVE", "duMETERS"}));
    ASSERT_TRUE(stored_.has_value());
    // What is stored for the next time must be the very options the download was started with.
    EXPECT_EQ(*stored_, started_->options);
}

TEST_F(DownloadOptionsDialog, DatumChoiceAndAbortedWarning) {
    // Two dialogs open from within the options step, the datum question from its button and the
    // warning from Download. Aborting the warning must lead back to the options without starting
    // anything.
    TdialogDownloadOptions d;
    prepare(d, "hydzuv", hydro_defaults());
    Script script;
    script.on_dialog("dialogDownloadOptions",
                     [](QDialog& dialog) {
                         auto& o = static_cast<TdialogDownloadOptions&>(dialog);
                         o.buttonDatum->click();
                         EXPECT_FALSE(o.labelDatumMark->isHidden());
                         o.buttonDownload->click();  // the warning is aborted: still open
                         EXPECT_TRUE(o.isVisible());
                         o.buttonCancel->click();
                     })
        .on_dialog("dialogDatum",
                   [](QDialog& dialog) {
                       auto& r = static_cast<windowed::TdialogMyRadioGroup&>(dialog);
                       EXPECT_EQ(r.windowTitle().toStdString(),
                                 "Tamvok: Horizontal Datum Conversion");
                       // "ZUV31" from the defaults preselects item 1; choosing item 0 gives the
                       // "ZUV06" checked at the end.
                       EXPECT_EQ(r.radiogroupOptions->itemIndex(), 1);
                       r.radiogroupOptions->setItemIndex(0);
                       r.buttonOK->click();
                   })
        .on_dialog("dialogWarning", [](QDialog& dialog) {
            static_cast<windowed::TdialogWarning&>(dialog).buttonAbort->click();
        });
    EXPECT_EQ(windowed::run_modal(d), QDialog::Rejected);
    EXPECT_FALSE(started_.has_value());
    // The new datum stays in the dialog's model although the dialog was cancelled; only Start was
    // held back.
    EXPECT_EQ(d.Model.Options.HDATUM, "ZUV06");
}

TEST_F(DownloadOptionsDialog, TracklineMapInfoNamedMidAndAsksAboutTheMif) {
    // Download is pressed twice. Steps with the same dialog name or message are used up in the
    // order they were added, so the first save meets "No" and the second "Yes".
    formats::TDownloadOptions o;
    o.Carter = "CARTER";
    TdialogDownloadOptions d;
    prepare(d, "trkrux", o);
    EXPECT_TRUE(d.CheckBoxCarter->isEnabled());
    EXPECT_TRUE(d.CheckBoxCarter->isChecked());
    EXPECT_FALSE(d.buttonDatum->isEnabled());
    // The old file must exist before the dialog runs, or the question about it would not come. The
    // temporary stream closes at the end of the statement, so the file is there at once.
    std::ofstream(root_ / "work" / "HYD1" / "tracks.mif") << "old";
    Script script;
    script.on_dialog("dialogDownloadOptions",
                     [](QDialog& dialog) {
                         auto& opt = static_cast<TdialogDownloadOptions&>(dialog);
                         opt.buttonFormat->click();
                         EXPECT_FALSE(opt.labelFormatMark->isHidden());
                         // Only the format was changed by hand, but the parameters must be marked
                         // as changed too.
                         EXPECT_FALSE(opt.labelParamsMark->isHidden());
                         opt.buttonDownload->click();  // the .mif is kept: still open
                         EXPECT_TRUE(opt.isVisible());
                         opt.buttonDownload->click();
                     })
        .on_dialog("dialogDownloadFormat",
                   [](QDialog& dialog) {
                       auto& f = static_cast<TdialogDownloadFormat&>(dialog);
                       choose(f.radiogroupFormat, kItemMapInfo);
                       click_row(f.listFields, 4);  // corrected depth
                       f.buttonOK->click();
                   })
        .on_dialog("dialogDownloadSave",
                   [&](QDialog& dialog) {
                       auto& f = static_cast<QFileDialog&>(dialog);
                       EXPECT_EQ(fs::path(f.selectedFiles().front().toStdString()).filename(),
                                 "HYD1.mid");
                       // The name is given without an ending, and the question must still be about
                       // tracks.mif, the companion of the file being saved.
                       f.selectFile(QString::fromStdString((root_ / "work" / "HYD1" / "tracks").string()));
                       static_cast<QDialog&>(f).accept();
                   })
        .answer("tracks.mif already exists.", Answer::kNo)
        .on_dialog("dialogDownloadSave",
                   [&](QDialog& dialog) {
                       auto& f = static_cast<QFileDialog&>(dialog);
                       // This time the ending is .mif, yet the download must be given tracks.mid.
                       f.selectFile(QString::fromStdString((root_ / "work" / "HYD1" / "tracks.mif").string()));
                       static_cast<QDialog&>(f).accept();
                   })
        .answer("tracks.mif already exists.", Answer::kYes);
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    ASSERT_TRUE(started_.has_value());
    EXPECT_EQ(family_, DownloadFamily::kTrackline);
    EXPECT_EQ(started_->FileUser, "tracks.mid");
    EXPECT_EQ(started_->options.FileType, "dfMID");
    // Row 4 of the list lands in place 10, beside places 6 and 7, which are set here as in the XYZ
    // mask of the first test.
    EXPECT_EQ(started_->options.Fields, "000001100100000000000000");
    // The field choice also decides the parameters: the test never opens their dialog, yet only
    // the first two of the eight places are set.
    EXPECT_EQ(started_->options.Params, "11000000");
    EXPECT_EQ(started_->options.Carter, "CARTER");
}

TEST_F(DownloadOptionsDialog, SurveysGoToTheChosenFolderAndLongFoldersAreRefused) {
    // With no polygon the search cannot be cut to an area, so the "Multiple" asked for here has to
    // come out as "Surveys", written to a folder instead of a file.
    formats::TDownloadOptions o = hydro_defaults();
    o.FileStyle = "Multiple";
    TdialogDownloadOptions d;
    prepare(d, "wykrux", o, 0);
    EXPECT_EQ(d.radiogroupMode->itemIndex(), 1);  // no polygon: complete surveys
    EXPECT_FALSE(d.radiogroupMode->button(2)->isEnabled());
    const fs::path out = root_ / "out folder";
    // The name alone has 100 characters, so the path passes the limit of 96 wherever the temporary
    // folder lies.
    const fs::path too_long = root_ / std::string(100, 'x');
    // Both folders are created because the folder dialog is to accept them; the refusal then comes
    // from the length alone.
    fs::create_directories(out);
    fs::create_directories(too_long);
    Script script;
    script.on_dialog("dialogDownloadOptions",
                     [](QDialog& dialog) {
                         auto& opt = static_cast<TdialogDownloadOptions&>(dialog);
                         // The first press ends in the refused folder and leaves the dialog open;
                         // the second gets the shorter one.
                         opt.buttonDownload->click();
                         EXPECT_TRUE(opt.isVisible());
                         opt.buttonDownload->click();
                     })
        .on_dialog("dialogDownloadFolder",
                   [&](QDialog& dialog) {
                       auto& f = static_cast<QFileDialog&>(dialog);
                       f.setDirectory(QString::fromStdString(too_long.string()));
                       f.selectFile(QString::fromStdString(too_long.string()));
                       static_cast<QDialog&>(f).accept();
                   })
        .answer("The output folder is longer than 96 characters:", Answer::kOk)
        .on_dialog("dialogDownloadFolder", [&](QDialog& dialog) {
            auto& f = static_cast<QFileDialog&>(dialog);
            f.setDirectory(QString::fromStdString(out.string()));
            f.selectFile(QString::fromStdString(out.string()));
            static_cast<QDialog&>(f).accept();
        });
    ASSERT_EQ(windowed::run_modal(d), QDialog::Accepted);
    ASSERT_TRUE(started_.has_value());
    EXPECT_EQ(family_, DownloadFamily::kWyk);
    // The final slash is added by the dialog, as the folder was chosen without one.
    EXPECT_EQ(started_->PathUser, out.string() + "/");
    EXPECT_EQ(started_->FileUser, "NOTUSED");
    EXPECT_EQ(started_->options.FileStyle, "Surveys");
    // The fifth argument is the output folder. Its blank goes out as "?" on the command line,
    // while PathUser above keeps the blank.
    EXPECT_EQ(started_->command_line()[4], (root_ / "out?folder").string() + "/");
}

TEST_F(DownloadOptionsDialog, Aro88DatabaseHasNoDialog) {
    // The exception comes out of prepare before any dialog is shown, so no script is needed.
    TdialogDownloadOptions d;
    EXPECT_THROW(prepare(d, "aroxyz", formats::TDownloadOptions{}), windowed::MyException);
}

}  // namespace
}  // namespace tamvok::frontend
