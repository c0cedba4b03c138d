// The help windows: TFormTamvokHelp, a program's main help (its contents and index pages
// and the topics of its main window), and TFormTamvokHelpTip, the small frameless tip that
// shows a dialog's topic. Both show the HTML pages of the help folder ([Path] HELP) in a
// QTextBrowser with Back and Forward. A topic is a page name without ".htm"; an empty
// topic is the index page.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QPushButton;
class QTextBrowser;

namespace tamvok::windowed {

// The pages a help window shows: the folder and the contents and index pages in it.
struct HelpPages {
    std::string folder = "./help/";
    std::string contents = "contents.htm";
    std::string index = "index.htm";

    // folder + topic + ".htm"; the index page for an empty topic.
    std::string topic_path(std::string_view topic) const;
    std::string contents_path() const;
    std::string index_path() const;
};

// The help window (form FormTamvokHelp, "TAMVOK Help").
class TFormTamvokHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormTamvokHelp(QWidget* parent = nullptr);

    // The help folder (given a trailing "/") and the program's contents and index pages.
    void set_pages(std::string_view folder, std::string_view contents = "contents.htm",
                   std::string_view index = "index.htm");
    const HelpPages& pages() const { return pages_; }
    // The last page asked for.
    const std::string& current_page() const { return current_page_; }

    void ShowTopic(std::string_view topic);
    void ShowContents();

    QTextBrowser* WebBrowserHelp = nullptr;
    QPushButton* buttonContents = nullptr;
    QPushButton* buttonIndex = nullptr;
    QPushButton* buttonBack = nullptr;
    QPushButton* buttonForward = nullptr;
    QPushButton* buttonExit = nullptr;

    void navigate_ButtonClick(QPushButton* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void navigate(const std::string& page);

    HelpPages pages_;
    std::string current_page_ = "./help/contents.htm";
};

// The help tip (form FormTamvokHelpTip): a small frameless window for a dialog's topic.
class TFormTamvokHelpTip : public QWidget {
    Q_OBJECT
public:
    explicit TFormTamvokHelpTip(QWidget* parent = nullptr);

    void set_folder(std::string_view folder);
    const std::string& folder() const { return pages_.folder; }
    const std::string& current_page() const { return current_page_; }

    void ShowTopic(std::string_view topic);
    // Hides the tip (every dialog calls it when it closes).
    void CloseTip();

    QTextBrowser* WebBrowserHelpTip = nullptr;
    QPushButton* buttonBack = nullptr;
    QPushButton* buttonForward = nullptr;
    QPushButton* buttonExit = nullptr;

    void buttonNavigateClick(QPushButton* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpPages pages_;
    std::string current_page_ = "./help/index.htm";
};

// The program's help window and help tip, created on first use.
TFormTamvokHelp& FormTamvokHelp();
TFormTamvokHelpTip& FormTamvokHelpTip();
// Sets the folder of both (each main window does so at its first showing) and the main
// help's contents and index pages.
void set_help_folder(std::string_view folder, std::string_view contents = "contents.htm",
                     std::string_view index = "index.htm");
// A dialog's Help button or F1: the topic in the help tip.
void open_help_tip(std::string_view topic);
// A dialog closing: hides the help tip when one was created.
void close_help_tip();

}  // namespace tamvok::windowed
