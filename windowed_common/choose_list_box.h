// The list chooser (TdialogMyListBox, "Choose"): one line of a list the caller fills. OK
// (or a double click) closes with OK and the line chosen; "&Browse..." closes with the
// Browse result (6682), for callers that then let the person look for a file.
#pragma once

#include "windowed_common/tamvok_dialog.h"

class QListWidget;
class QPushButton;

namespace tamvok::windowed {

class TdialogMyListBox : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogMyListBox(QWidget* parent = nullptr);

    QListWidget* listboxThings = nullptr;  // the caller's lines; its current row is the choice
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonBrowse = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    // The chosen line's index, -1 when none.
    int chosen_index() const;

    void buttonOKClick();
    void listboxThingsDblClick();
    void buttonBrowseClick();
};

}  // namespace tamvok::windowed
