/*
 * Builds two top-level help windows from the same helpers: a row of buttons, a text browser below
 * it, a page loader and guarded history steps. A topic or page name becomes a path through
 * HelpPages, the window records it as its current page, and show_page loads it before the window
 * is shown. Each window is created once, on first use, and Exit only hides it, so its history is
 * still there at the next showing. A QApplication must exist before either is created, and
 * set_help_folder must run before the first topic, or pages are looked for in "./help/".
 */
#include "windowed_common/help_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QUrl>

#include "platform/paths.h"

namespace tamvok::windowed {

namespace {

constexpr int kButtonWidth = 57;
constexpr int kButtonHeight = 41;

// The parent owns the button. Each index moves it 61 pixels to the right: index 0 starts at x = 8,
// index 4 at 8 + 4 x 61 = 252.
QPushButton* make_button(QWidget* parent, const char* name, const char* caption, int index) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(8 + index * (kButtonWidth + 4), 12, kButtonWidth, kButtonHeight);
    return button;
}

// Sets the position only; the size comes from fit_browser. The buttons end at y = 12 + 41 = 53, so
// a top of 64 leaves a gap of 11 pixels.
QTextBrowser* make_browser(QWidget* parent, const char* name) {
    auto* browser = new QTextBrowser(parent);
    browser->setObjectName(QString::fromLatin1(name));
    browser->setOpenExternalLinks(true);
    browser->move(8, 64);
    return browser;
}

// The browser keeps its margins under the button row.
void fit_browser(QTextBrowser* browser, const QSize& client) {
    // 16 is the left and right margin of 8 each, 72 the top of 64 plus 8 below. A client area of
    // 571 x 541 gives a browser of 555 x 469; the clamp stops a tiny window from asking for a
    // negative size.
    browser->resize(std::max(0, client.width() - 16), std::max(0, client.height() - 72));
}

// Shows page; a page that does not exist gives a short page saying so.
void show_page(QTextBrowser* browser, const std::string& page) {
    const QString path = QString::fromStdString(page);
    // A folder of that name is refused too, not only a missing file.
    if (!QFileInfo(path).isFile()) {
        // The path is escaped so that "<" or "&" in it shows as text and is not read as markup.
        browser->setHtml(QStringLiteral("<h3>Page not found</h3><p>%1</p>").arg(path.toHtmlEscaped()));
        return;
    }
    // The path is made absolute because QTextBrowser resolves a relative source against the page
    // it is showing.
    browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// The beep tells the user that the history has no earlier page. A history step does not change the
// window's current_page_.
void back(QTextBrowser* browser) {
    if (browser->isBackwardAvailable()) {
        browser->backward();
    } else {
        QApplication::beep();
    }
}

void forward(QTextBrowser* browser) {
    if (browser->isForwardAvailable()) {
        browser->forward();
    } else {
        QApplication::beep();
    }
}

// Null until the accessor below first runs; close_help_tip relies on this to tell whether a tip
// exists.
TFormTamvokHelp* g_help = nullptr;
TFormTamvokHelpTip* g_tip = nullptr;

}  // namespace

std::string HelpPages::topic_path(std::string_view topic) const {
    return platform::join(folder, std::string(topic.empty() ? "index" : topic) + ".htm");
}
std::string HelpPages::contents_path() const { return platform::join(folder, contents); }
std::string HelpPages::index_path() const { return platform::join(folder, index); }

// Qt::Window keeps this a window of its own even when a parent is given.
TFormTamvokHelp::TFormTamvokHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormTamvokHelp"));
    setWindowTitle(QStringLiteral("TAMVOK Help"));
    WebBrowserHelp = make_browser(this, "WebBrowserHelp");
    buttonContents = make_button(this, "buttonContents", "Contents", 0);
    buttonIndex = make_button(this, "buttonIndex", "Index", 1);
    buttonBack = make_button(this, "buttonBack", "Back", 2);
    buttonForward = make_button(this, "buttonForward", "Forward", 3);
    buttonExit = make_button(this, "buttonExit", "Exit", 4);
    for (QPushButton* b : {buttonContents, buttonIndex, buttonBack, buttonForward, buttonExit}) {
        // One handler serves all the buttons and tells them apart by pointer, so b is captured by
        // value.
        connect(b, &QPushButton::clicked, this, [this, b] { navigate_ButtonClick(b); });
    }
    resize(571, 541);
    // Qt holds back the resize event of a hidden window until it is shown, so the browser is
    // fitted here once by hand.
    fit_browser(WebBrowserHelp, size());
}

void TFormTamvokHelp::set_pages(std::string_view folder, std::string_view contents,
                                std::string_view index) {
    // A page already on show stays; the new names count from the next navigation.
    pages_.folder = platform::folder_with_slash(folder);
    pages_.contents = std::string(contents);
    pages_.index = std::string(index);
}

void TFormTamvokHelp::navigate(const std::string& page) {
    // Recorded before loading, so it names the requested page even when the "not found" notice is
    // shown.
    current_page_ = page;
    show_page(WebBrowserHelp, page);
    show();
    // show() does nothing for a window that is already visible, so raising and activating bring a
    // covered one to the front.
    raise();
    activateWindow();
}

void TFormTamvokHelp::ShowTopic(std::string_view topic) { navigate(pages_.topic_path(topic)); }

void TFormTamvokHelp::ShowContents() { navigate(pages_.contents_path()); }

void TFormTamvokHelp::navigate_ButtonClick(QPushButton* sender) {
    if (sender == buttonContents) {
        navigate(pages_.contents_path());
    } else if (sender == buttonIndex) {
        navigate(pages_.index_path());
    } else if (sender == buttonBack) {
        back(WebBrowserHelp);
    } else if (sender == buttonForward) {
        forward(WebBrowserHelp);
    } else if (sender == buttonExit) {
        hide();
    }
}

void TFormTamvokHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_browser(WebBrowserHelp, event->size());
}

// Without a frame there is no title bar to close it by, so the window carries its own Exit button.
TFormTamvokHelpTip::TFormTamvokHelpTip(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormTamvokHelpTip"));
    setWindowTitle(QStringLiteral("FormTamvokHelpTip"));
    WebBrowserHelpTip = make_browser(this, "WebBrowserHelpTip");
    buttonBack = make_button(this, "buttonBack", "Back", 0);
    buttonForward = make_button(this, "buttonForward", "Forward", 1);
    buttonExit = make_button(this, "buttonExit", "Exit", 2);
    for (QPushButton* b : {buttonBack, buttonForward, buttonExit}) {
        connect(b, &QPushButton::clicked, this, [this, b] { buttonNavigateClick(b); });
    }
    resize(504, 474);
    fit_browser(WebBrowserHelpTip, size());
}

// The tip has no Contents or Index button, so only the folder is set.
void TFormTamvokHelpTip::set_folder(std::string_view folder) {
    pages_.folder = platform::folder_with_slash(folder);
}

void TFormTamvokHelpTip::ShowTopic(std::string_view topic) {
    current_page_ = pages_.topic_path(topic);
    show_page(WebBrowserHelpTip, current_page_);
    show();
    raise();
}

void TFormTamvokHelpTip::CloseTip() { hide(); }

void TFormTamvokHelpTip::buttonNavigateClick(QPushButton* sender) {
    if (sender == buttonBack) {
        back(WebBrowserHelpTip);
    } else if (sender == buttonForward) {
        forward(WebBrowserHelpTip);
    } else if (sender == buttonExit) {
        CloseTip();
    }
}

void TFormTamvokHelpTip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_browser(WebBrowserHelpTip, event->size());
}

TFormTamvokHelp& FormTamvokHelp() {
    // Created without a lock: like all widget code, this belongs on the GUI thread.
    if (g_help == nullptr) g_help = new TFormTamvokHelp();
    return *g_help;
}

TFormTamvokHelpTip& FormTamvokHelpTip() {
    if (g_tip == nullptr) g_tip = new TFormTamvokHelpTip();
    return *g_tip;
}

void set_help_folder(std::string_view folder, std::string_view contents, std::string_view index) {
    // Both accessors create their window if needed, so after this call both exist, though still
    // hidden.
    FormTamvokHelp().set_pages(folder, contents, index);
    FormTamvokHelpTip().set_folder(folder);
}

void open_help_tip(std::string_view topic) { FormTamvokHelpTip().ShowTopic(topic); }

void close_help_tip() {
    // Tests the pointer and not the accessor, which would create a tip just to hide it.
    if (g_tip != nullptr) g_tip->CloseTip();
}

}  // namespace tamvok::windowed
