/*
 * Shows one listing file at a time as read-only text that fills the window. LoadListing replaces
 * what was shown before, and Text gives the shown text back. The window keeps no search state of
 * its own: on closing it asks the front-end state whether a search is open and lets the main
 * window decide whether that search, and so this window, may close.
 */
#include "frontend/summary_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frontend/frontend_state.h"
#include "frontend/search_main.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

TFormSummary::TFormSummary(TformSearchMain& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName("FormSummary");
    setWindowTitle("Summary Listing");
    RichEditSummary = new QPlainTextEdit(this);
    RichEditSummary->setObjectName("RichEditSummary");
    RichEditSummary->setReadOnly(true);
    RichEditSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEditSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    RichEditSummary->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEditSummary);
}

void TFormSummary::LoadListing(const std::string& path) {
    RichEditSummary->clear();
    std::error_code ec;
    // The stream alone is no proof of a listing, since some systems open a folder as a stream; so
    // the path must also be a regular file. The error code overload keeps a bad path from
    // throwing.
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        windowed::show_error("ERROR, Cannot find listing file:" + std::string(windowed::CRLF) +
                             path);
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The listings are 8-bit text with CR LF line ends.
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.remove(QChar('\r'));
    // Only one final line end is cut, as it would show as an empty last line: "a\nb\n" gives two
    // lines, not three.
    if (text.endsWith('\n')) text.chop(1);
    RichEditSummary->setPlainText(text);
}

// Gives the text as shown, not the file's bytes: lines end in LF alone and the final line end is
// gone.
std::string TFormSummary::Text() const {
    return RichEditSummary->toPlainText().toLatin1().toStdString();
}

void TFormSummary::closeEvent(QCloseEvent* event) {
    // CloseSearch is called only while a search is open; when it gives false the event is ignored
    // and the window stays.
    if (FrontEnd().SearchOpen() && !main_.CloseSearch()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFormSummary::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        windowed::FormTamvokHelp().ShowTopic(kSummaryHelpKeyword);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tamvok::frontend
