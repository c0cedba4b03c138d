// What every dialog of the windowed programs shares: its help topic, shown in the help tip
// by its Help button and by F1, and the help tip closed whenever the dialog closes (OK,
// Cancel, Close, Escape).
#pragma once

#include <QDialog>
#include <string>

class QKeyEvent;
class QPushButton;

namespace tamvok::windowed {

class TamvokDialog : public QDialog {
    Q_OBJECT
  public:
    // name: the form's name (the dialog's object name); caption: its window title.
    TamvokDialog(const char* name, const char* caption, QWidget* parent = nullptr);

    // The form's help topic (HelpKeyword), used by F1 and by a Help button without its own.
    std::string HelpKeyword;

    void done(int result) override;

    // A Help button's Click: the button's topic (its "helpKeyword" property) or the form's.
    void buttonHelpClick();
    // Makes button show the help topic when clicked.
    void connect_help(QPushButton* button, const std::string& topic = {});

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamvok::windowed
