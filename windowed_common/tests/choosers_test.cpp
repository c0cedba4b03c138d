// The small choosers: data format, data type, units, list and radio-group dialogs, each
// driven through the dialog hook as a person would use it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <ostream>

#include "windowed_common/choose_data_format.h"
#include "windowed_common/choose_data_type.h"
#include "windowed_common/choose_list_box.h"
#include "windowed_common/choose_units.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::windowed {
namespace {

using testing::Script;

// One dialog object serves the whole loop, so each round after the first starts with the code and
// name of the round before. radios[i] and kDataFormatChoices[i] must stay in the same order, as
// the index is the only link between them.
TEST(DataFormatDialog, EveryChoiceGivesItsCodeAndName) {
    TdialogDataFormat dialog;
    for (size_t i = 0; i < kDataFormatChoices.size(); ++i) {
        Script script;
        script.on_dialog("dialogDataFormat", [&](QDialog&) {
            dialog.radios[i]->click();
            dialog.buttonOK->click();
        });
        ASSERT_EQ(run_modal(dialog), QDialog::Accepted) << i;
        EXPECT_EQ(dialog.DataFormatCode, kDataFormatChoices[i].code);
        EXPECT_EQ(dialog.DataFormatName, kDataFormatChoices[i].name);
        EXPECT_FALSE(dialog.DataFormatYXZ);
    }
    EXPECT_EQ(dialog.findChild<QRadioButton*>("radioGRD98")->text(), "TAMVOK GRD98 Grid Format");
}

TEST(DataFormatDialog, OkWithoutAChoiceStaysOpen) {
    TdialogDataFormat dialog;
    Script script;
    // The answer is registered before the dialog runs because the message box opens inside the
    // click on OK, while the handler is still at work.
    script.answer("Stop! Choose Data Format!", Answer::kOk)
        .on_dialog("dialogDataFormat", [&](QDialog&) {
            dialog.buttonOK->click();
            // click() runs the connected slot before it returns, so by this line the question has
            // been answered and the dialog has refused to close. Cancel is then needed, or
            // run_modal would not come back.
            EXPECT_TRUE(dialog.isVisible());
            dialog.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    EXPECT_EQ(dialog.DataFormatCode, 0);
}

TEST(DataFormatDialog, FieldOrderBoxOnlyForOfferedXyz) {
    TdialogDataFormat dialog;
    // Offering the box only permits it: XYZ must also be the selected format, as the first check
    // in the handler shows.
    dialog.DataFormatOfferYXZ = true;
    Script script;
    script.on_dialog("dialogDataFormat", [&](QDialog&) {
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isVisible());
        dialog.radioXYZ->click();
        EXPECT_TRUE(dialog.CheckBoxYXZorder->isVisible());
        dialog.CheckBoxYXZorder->setChecked(true);
        dialog.radioA77->click();  // another format hides and clears it
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isVisible());
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isChecked());
        dialog.radioXYZ->click();
        // The box is ticked a second time because the trip to A77 cleared it; without this
        // DataFormatYXZ would come out false below.
        dialog.CheckBoxYXZorder->setChecked(true);
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.DataFormatCode, 9);
    EXPECT_TRUE(dialog.DataFormatYXZ);

    // Shown again with XYZ as the code: the box shows, cleared.
    script.on_dialog("dialogDataFormat", [&](QDialog&) {
        // Code 9, left by the first run, selects XYZ again with no click, so OK is accepted at
        // once. Only the format is carried over; the field order has to be ticked anew.
        EXPECT_TRUE(dialog.CheckBoxYXZorder->isVisible());
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isChecked());
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.DataFormatYXZ);

    // Not offered: never shown.
    dialog.DataFormatOfferYXZ = false;
    script.on_dialog("dialogDataFormat", [&](QDialog&) {
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isVisible());
        dialog.radioXYZ->click();
        EXPECT_FALSE(dialog.CheckBoxYXZorder->isVisible());
        dialog.buttonCancel->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
}

TEST(DataTypeDialog, ModeOneTakesTheChosenParameter) {
    TdialogDataType dialog;
    // The name handed back follows the radio's caption, not the choice table, while code 3 belongs
    // to the position, so a relabelled radio still gives the depth code.
    dialog.radios[1]->setText("Corrected Depth");  // callers may relabel
    Script script;
    script.on_dialog("dialogDataType", [&](QDialog&) {
        EXPECT_TRUE(dialog.groupRadio->isVisible());
        EXPECT_FALSE(dialog.groupCheck->isVisible());
        dialog.radios[1]->click();
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.DataTypeCode, 3);
    EXPECT_EQ(dialog.DataTypeName, "Corrected Depth");
    EXPECT_EQ(dialog.DataTypeCount, 1);
}

TEST(DataTypeDialog, ModeTwoTakesEveryCheckedParameterInOrder) {
    TdialogDataType dialog;
    dialog.DataTypeMode = 2;
    Script script;
    script.on_dialog("dialogDataType", [&](QDialog&) {
        // Item 4 is ticked before item 1, yet the results list depth first: they follow the table
        // order, not the order of the clicks.
        dialog.checks[4]->setChecked(true);  // observed gravity
        dialog.checks[1]->setChecked(true);  // depth
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.DataTypeCount, 2);
    EXPECT_EQ(dialog.DataTypeCodes[0], 3);
    EXPECT_EQ(dialog.DataTypeCodes[1], 9);
    EXPECT_EQ(dialog.DataTypeNames[0], "Depth / Elevation");
    EXPECT_EQ(dialog.DataTypeNames[1], "Observed Gravity");
    // Twenty marks, counted from 0: depth sets mark 3 and observed gravity mark 8. The mark is not
    // simply the code, since observed gravity has code 9.
    EXPECT_EQ(dialog.DataTypeChosen, "00010000100000000000");

    script.on_dialog("dialogDataType", [&](QDialog&) {
        for (QCheckBox* c : dialog.checks) c->setChecked(false);
        dialog.checks[7]->setChecked(true);
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    // The results are built afresh on OK: the count drops from 2 to 1, and entry 0, which held
    // depth, now holds item 7.
    EXPECT_EQ(dialog.DataTypeCount, 1);
    EXPECT_EQ(dialog.DataTypeNames[0], "Seismics Shot Pt Number");
    EXPECT_EQ(dialog.DataTypeCodes[0], 12);
}

TEST(DataTypeDialog, NothingChosenStaysOpen) {
    for (uint8_t mode : {1, 2}) {
        TdialogDataType dialog;
        dialog.DataTypeMode = mode;
        Script script;
        script
            .answer(mode == 1 ? "Stop! Choose a Data Type!" : "Stop! Choose Data Type(s)!",
                    Answer::kOk)
            .on_dialog("dialogDataType", [&](QDialog&) {
                dialog.buttonOK->click();
                EXPECT_TRUE(dialog.isVisible());
                dialog.buttonCancel->click();
            });
        // The mode is widened to int for the failure message, as a uint8_t would be printed as a
        // character.
        EXPECT_EQ(run_modal(dialog), QDialog::Rejected) << int(mode);
    }
}

TEST(DataTypeDialog, MaskDisablesParametersTheFileLacks) {
    struct Case {
        const char* name;
        // One character per parameter, '1' to enable it. The positions are not those of the table:
        // character 12 is free-air, item 5, and characters 2 and 3 are items 0 and 1, so "0011"
        // enables just the first two.
        std::string mask;
        std::vector<bool> enabled;  // in table order
    } cases[] = {
        {"all", std::string(20, '1'), {true, true, true, true, true, true, true, true}},
        {"no free-air", "11111111111101111111", {true, true, true, true, true, false, true, true}},
        {"depth only",
         "00010000000000000000",
         {false, true, false, false, false, false, false, false}},
        {"short mask counts as 0", "0011", {true, true, false, false, false, false, false, false}},
        {"empty mask", "", {false, false, false, false, false, false, false, false}},
    };
    for (uint8_t mode : {1, 2}) {
        for (const Case& c : cases) {
            TdialogDataType dialog;
            dialog.DataTypeMode = mode;
            dialog.DataTypeAvailable = c.mask;
            // Item 5 is ticked in both groups before the dialog is shown, so the masks without
            // free-air also prove that disabling an item unticks it.
            dialog.radios[5]->setChecked(true);
            dialog.checks[5]->setChecked(true);
            Script script;
            script.on_dialog("dialogDataType", [&](QDialog&) {
                for (size_t i = 0; i < kDataTypeChoices.size(); ++i) {
                    // Mode 2 has a check box for each table item, mode 1 only radios for the first
                    // six, so later items give a null pointer there and are skipped. The cast
                    // gives both arms of the conditional one common type.
                    QAbstractButton* b = mode == 2 ? static_cast<QAbstractButton*>(dialog.checks[i])
                                                   : (i < 6 ? dialog.radios[i] : nullptr);
                    if (b == nullptr) continue;
                    EXPECT_EQ(b->isEnabled(), c.enabled[i]) << c.name << " " << i;
                    if (!c.enabled[i]) {
                        EXPECT_FALSE(b->isChecked()) << c.name << " " << i;
                    }
                }
                dialog.buttonCancel->click();
            });
            run_modal(dialog);
        }
    }
}

TEST(UnitsDialog, DepthModeOffersDepthUnitsAndTheSign) {
    TdialogChooseUnits dialog;
    dialog.UnitsCode = 5;  // gammas: not a depth unit, so Meters is shown
    Script script;
    script.on_dialog("dialogChooseUnits", [&](QDialog&) {
        EXPECT_EQ(dialog.radiogroupUnits->items(),
                  (std::vector<std::string>{"Meters", "Feet", "Fathoms"}));
        EXPECT_EQ(dialog.radiogroupUnits->itemIndex(), 0);
        EXPECT_TRUE(dialog.RadioGroupSign->isVisible());
        EXPECT_EQ(dialog.RadioGroupSign->itemIndex(), 0);
        dialog.radiogroupUnits->click(2);
        dialog.RadioGroupSign->click(1);
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    // The item number is not the code: items 1 to 4 have codes 2 higher, so Fathoms, item 2, gives
    // 4.
    EXPECT_EQ(dialog.UnitsCode, 4);
    EXPECT_EQ(dialog.UnitsName, "fathoms");
    EXPECT_EQ(dialog.UnitsDepthSign, 1);
}

TEST(UnitsDialog, OtherUnitsHideTheSign) {
    // Modes 19 and 21 both list six units and differ in the sign question: feet, item 1, brings it
    // up in mode 19 but not in mode 21.
    struct Case {
        const char* name;
        uint8_t mode;
        int unit;  // item clicked
        uint8_t code;
        const char* word;
        bool sign_shown;
    } cases[] = {{"gammas", 19, 3, 5, "gammas", false},
                 {"milligals", 19, 4, 6, "mgals", false},
                 {"other", 19, 5, 9, "units", false},
                 {"feet", 19, 1, 3, "feet", true},
                 {"feet without sign question", 21, 1, 3, "feet", false},
                 {"gammas without sign question", 21, 3, 5, "gammas", false}};
    for (const Case& c : cases) {
        TdialogChooseUnits dialog;
        dialog.UnitsMode = c.mode;
        // Sign 1 is handed in so that a reset to 2 can be seen: for feet in mode 21 the sign group
        // stays hidden and 1 turns into 2.
        dialog.UnitsDepthSign = 1;
        Script script;
        script.on_dialog("dialogChooseUnits", [&](QDialog&) {
            EXPECT_EQ(dialog.radiogroupUnits->count(), 6) << c.name;
            EXPECT_EQ(dialog.radiogroupUnits->itemIndex(), -1) << c.name;  // code 0
            // No unit is selected yet, so the sign stays hidden even in mode 19 until the click
            // below.
            EXPECT_FALSE(dialog.RadioGroupSign->isVisible()) << c.name;
            dialog.radiogroupUnits->click(c.unit);
            EXPECT_EQ(dialog.RadioGroupSign->isVisible(), c.sign_shown) << c.name;
            dialog.buttonOK->click();
        });
        ASSERT_EQ(run_modal(dialog), QDialog::Accepted) << c.name;
        EXPECT_EQ(dialog.UnitsCode, c.code) << c.name;
        EXPECT_EQ(dialog.UnitsName, c.word) << c.name;
        // Depth units with the sign shown keep the positive sign given; everything else is 2.
        EXPECT_EQ(dialog.UnitsDepthSign, c.sign_shown ? 1 : 2) << c.name;
    }
}

TEST(UnitsDialog, OkWithoutUnitsStaysOpen) {
    TdialogChooseUnits dialog;
    dialog.UnitsMode = 19;
    dialog.UnitsCode = 7;  // no item: nothing chosen
    Script script;
    script.answer("You Must Select Units!", Answer::kOk)
        .on_dialog("dialogChooseUnits", [&](QDialog&) {
            dialog.buttonOK->click();
            EXPECT_TRUE(dialog.isVisible());
            // The code passed in, 7, has already been dropped to 0 when OK is refused, so it
            // cannot be mistaken for a choice.
            EXPECT_EQ(dialog.UnitsCode, 0);
            dialog.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
}

TEST(UnitsDialog, ItemsAndCodes) {
    EXPECT_EQ(units_index_for_code(3, 3), 1);
    // The first argument is the mode, the second the code. A code without an item gives 0, Meters,
    // in mode 3 but -1 in mode 19, which matches a dialog that opens with a selection in one mode
    // and without one in the other.
    EXPECT_EQ(units_index_for_code(3, 9), 0);
    EXPECT_EQ(units_index_for_code(19, 9), 5);
    EXPECT_EQ(units_index_for_code(19, 1), -1);
    EXPECT_EQ(units_code_of_item(4), 6);
    EXPECT_EQ(units_name_of_item(4), "mgals");
}

TEST(ListDialog, OkNeedsALine) {
    TdialogMyListBox dialog;
    dialog.listboxThings->addItems({"first", "second", "third"});
    Script script;
    script.on_dialog("dialogMyListBox", [&](QDialog&) {
        dialog.buttonOK->click();  // nothing chosen: a beep, still open
        EXPECT_TRUE(dialog.isVisible());
        dialog.listboxThings->setCurrentRow(1);
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen_index(), 1);
}

TEST(ListDialog, DoubleClickAndBrowse) {
    TdialogMyListBox dialog;
    dialog.listboxThings->addItems({"first", "second"});
    Script script;
    script.on_dialog("dialogMyListBox", [&](QDialog&) {
        dialog.listboxThings->setCurrentRow(0);
        // Emitting the signal stands in for a real double click. It does not move the current row
        // by itself, so row 0 is set first.
        emit dialog.listboxThings->itemDoubleClicked(dialog.listboxThings->item(0));
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    script.on_dialog("dialogMyListBox", [&](QDialog&) { dialog.buttonBrowse->click(); });
    // Browse closes the dialog with the number of Answer::kBrowse as its result, so a caller has
    // to look for that besides Accepted and Rejected.
    EXPECT_EQ(run_modal(dialog), static_cast<int>(Answer::kBrowse));
}

TEST(RadioGroupDialog, SizesItselfAndNeedsAChoice) {
    TdialogMyRadioGroup dialog;
    dialog.radiogroupOptions->setItems({"Comma", "Tab", "Blank"});
    dialog.labelNote->setText("Delimiter of your XYZ file");
    Script script;
    script.answer("Stop! Choose an Option!", Answer::kOk)
        .on_dialog("dialogMyRadioGroup", [&](QDialog&) {
            EXPECT_EQ(dialog.radiogroupOptions->height(), 84);
            EXPECT_EQ(dialog.radiogroupOptions->y(),
                      dialog.labelNote->y() + dialog.labelNote->height() + 12);
            EXPECT_EQ(dialog.buttonOK->y(), dialog.radiogroupOptions->y() + 84 + 12);
            // The 60 is the sum of the spaces: 12 above the note, 12 between note and group, 12
            // between group and buttons, and 24 below the buttons.
            EXPECT_EQ(dialog.height(),
                      dialog.labelNote->height() + 84 + dialog.buttonOK->height() + 60);
            dialog.buttonOK->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.RadioChoiceIndex, -1);
            dialog.radiogroupOptions->click(1);
            dialog.buttonOK->click();
        });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.RadioChoiceIndex, 1);
    EXPECT_EQ(dialog.RadioChoiceText, "Tab");
    // The question is listed once: the first OK raised it, the second, with Tab chosen, did not.
    EXPECT_EQ(script.asked_texts(), std::vector<std::string>{"Stop! Choose an Option!"});
}

TEST(RadioGroupDialog, PreselectedItemAndCancel) {
    TdialogMyRadioGroup dialog;
    dialog.radiogroupOptions->setItems({"One", "Two"});
    dialog.radiogroupOptions->setItemIndex(0);
    Script script;
    script.on_dialog("dialogMyRadioGroup", [&](QDialog&) { dialog.buttonOK->click(); });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.RadioChoiceText, "One");
    script.on_dialog("dialogMyRadioGroup", [&](QDialog&) { dialog.buttonCancel->click(); });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    // Cancel wipes the index 0 of the accepted run, so a caller that reuses the dialog cannot pick
    // up the old choice.
    EXPECT_EQ(dialog.RadioChoiceIndex, -1);
}

TEST(RadioGroupDialog, LayoutArithmetic) {
    // The arguments are the top and height of the note, the number of items and the height of the
    // buttons. The group starts at 12 + 17 + 12 = 41 and the buttons at 41 + 84 + 12 = 137; with
    // 25 for the buttons and 24 below them the window is 186 high.
    const RadioGroupLayout l = radio_group_layout(12, 17, 3, 25);
    EXPECT_EQ(l.group_top, 41);
    EXPECT_EQ(l.group_height, 84);
    EXPECT_EQ(l.buttons_top, 137);
    EXPECT_EQ(l.client_height, 17 + 84 + 25 + 60);
}

}  // namespace
}  // namespace tamvok::windowed
