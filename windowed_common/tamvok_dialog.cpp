/*
 * Routes help requests and closing for dialogs. connect_help stores a topic on a button and ties
 * its click to buttonHelpClick, which reads it back from the sender; with an empty topic, or no
 * button as sender, HelpKeyword is used.
 */
#include "windowed_common/tamvok_dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "windowed_common/help_windows.h"

namespace tamvok::windowed {

TamvokDialog::TamvokDialog(const char* name, const char* caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
}

// QDialog's accept, reject and close all end here, so one override covers each way out.
void TamvokDialog::done(int result) {
    close_help_tip();
    QDialog::done(result);
}

void TamvokDialog::buttonHelpClick() {
    const auto* button = qobject_cast<const QPushButton*>(sender());
    std::string topic;
    if (button != nullptr) topic = button->property("helpKeyword").toString().toStdString();
    open_help_tip(topic.empty() ? HelpKeyword : topic);
}

void TamvokDialog::connect_help(QPushButton* button, const std::string& topic) {
    button->setProperty("helpKeyword", QString::fromStdString(topic));
    connect(button, &QPushButton::clicked, this, &TamvokDialog::buttonHelpClick);
}

void TamvokDialog::keyPressEvent(QKeyEvent* event) {
    // F1 stops here; other keys must reach QDialog, which handles Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        open_help_tip(HelpKeyword);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tamvok::windowed
