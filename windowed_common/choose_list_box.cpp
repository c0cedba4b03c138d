/*
 * Shows the caller's lines and closes as accepted, rejected or with the Browse answer. OK and a
 * double click both pass through buttonOKClick, which closes the dialog only if chosen_index finds
 * a selected line. The caller can read the same index once the dialog has closed.
 */
#include "windowed_common/choose_list_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "windowed_common/prompter.h"

namespace tamvok::windowed {

TdialogMyListBox::TdialogMyListBox(QWidget* parent)
    : TamvokDialog("dialogMyListBox", "Choose", parent) {
    HelpKeyword = "h_listbx";
    auto* layout = new QVBoxLayout(this);
    listboxThings = new QListWidget(this);
    listboxThings->setObjectName("listboxThings");
    layout->addWidget(listboxThings);
    auto* buttons = new QHBoxLayout;
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonBrowse = new QPushButton("&Browse...", this);
    buttonBrowse->setObjectName("buttonBrowse");
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    buttonHelp = new QPushButton("Help", this);
    buttonHelp->setObjectName("buttonHelp");
    for (QPushButton* b : {buttonOK, buttonBrowse, buttonCancel, buttonHelp}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogMyListBox::buttonOKClick);
    connect(buttonBrowse, &QPushButton::clicked, this, &TdialogMyListBox::buttonBrowseClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(listboxThings, &QListWidget::itemDoubleClicked, this,
            &TdialogMyListBox::listboxThingsDblClick);
    connect_help(buttonHelp);
}

int TdialogMyListBox::chosen_index() const {
    const QListWidgetItem* item = listboxThings->currentItem();
    // Qt keeps the current item apart from the selection, so a line can be current without being
    // highlighted; such a line does not count as chosen.
    if (item == nullptr || !item->isSelected()) return -1;
    return listboxThings->row(item);
}

void TdialogMyListBox::buttonOKClick() {
    if (chosen_index() < 0) {
        QApplication::beep();
        return;
    }
    accept();
}

void TdialogMyListBox::listboxThingsDblClick() {
    buttonOKClick();
}

void TdialogMyListBox::buttonBrowseClick() {
    // This result is neither Accepted nor Rejected, and no line needs to be selected for it.
    done(static_cast<int>(Answer::kBrowse));
}

}  // namespace tamvok::windowed
