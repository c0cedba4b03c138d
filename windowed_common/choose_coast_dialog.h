// The coastline dialog (form dialogChooseCoast, "TAMVOK Coastlines"): shows the suggested
// coastline set and resolution for the view and lets the user choose others. Its state is
// the program's coastline choice (TheCoastChoice()).
#pragma once

#include <QDialog>
#include <array>

#include "windowed_common/coast_choice.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tamvok::windowed {

class TdialogChooseCoast : public QDialog {
    Q_OBJECT
  public:
    explicit TdialogChooseCoast(QWidget* parent = nullptr, CoastChoice& choice = TheCoastChoice());

    // Where locating the coastline folder asks the person (the prompter by default).
    void set_locator(CoastLocatorUi& locator) { locator_ = &locator; }

    QGroupBox* groupCoast = nullptr;  // "Choose Coastline"
    QRadioButton* radioNONE = nullptr;
    QRadioButton* radioPLIMEX = nullptr;
    QRadioButton* radioKFS = nullptr;
    QRadioButton* radioZUV = nullptr;
    QGroupBox* radiogroupResolution = nullptr;  // "Choose Resolution"
    std::array<QRadioButton*, 7> resolutionItems{};
    QLabel* labelNote = nullptr;  // hidden unless a host shows it
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonDefault = nullptr;
    QPushButton* buttonHelp = nullptr;

    // The checked resolution item (-1 none).
    int ResolutionItem() const;
    void SetResolutionItem(int item);
    // The checked set (0..3).
    int CheckedSet() const;

    void buttonDefaultClick();
    void buttonOKClick();
    void buttonCancelClick();
    void buttonHelpClick();

  protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowChoice();
    QRadioButton* SetButton(int set) const;

    CoastChoice& choice_;
    PromptedCoastLocator prompted_;
    CoastLocatorUi* locator_ = &prompted_;
    QButtonGroup* sets_ = nullptr;
    QButtonGroup* resolutions_ = nullptr;
};

}  // namespace tamvok::windowed
