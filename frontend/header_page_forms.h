// The header pages: a pair of MDI child windows per header kind, page 1 with header lines 1
// to 9 and page 2 with the rest, both showing the same survey's header. Page 1 holds the
// header file and the stepping (Headers menu: Start, Previous, Next, End, and the keys Home,
// Page Up, Page Down and End on either page). Every field is read-only and shows the columns
// the page layout gives it (header_pages.h).
//
//   TchildHYD93B* page2 = new TchildHYD93B(mdi);   // page 2 first
//   TchildHYD93A* page1 = new TchildHYD93A(mdi, page2);
//   page1->OpenHeaderFile(path);                    // and shows the first header
//   ...
//   page1->CloseHeaderFile(); page1->FreePage(); page2->FreePage();
#pragma once

#include <QMdiSubWindow>

#include <array>
#include <map>
#include <string>

#include "frontend/header_pages.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenuBar;

namespace tamvok::frontend {

class THeaderPageFirst;

// One page: its fields, sequence boxes, captions, Headers menu and bottom panel.
class THeaderPage : public QMdiSubWindow {
    Q_OBJECT
  public:
    THeaderPage(const HeaderPageLayout& layout, QMdiArea* area);

    const HeaderPageLayout& Layout;

    // The edit boxes by their names (editSurvId, ...), and the fixed texts.
    std::map<std::string, QLineEdit*> Fields;
    QLineEdit* Field(std::string_view name) const;
    std::array<QLineEdit*, formats::kHeaderLines> editSeq{};  // the lines this page shows
    QFrame* panelBottom = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* menuHeadStart = nullptr;
    QAction* menuHeadPrevious = nullptr;
    QAction* menuHeadNext = nullptr;
    QAction* menuHeadEnd = nullptr;

    // Page 1 of the pair (itself on page 1).
    THeaderPageFirst* First = nullptr;

    // The fields from a header (ShowHeader of page 1 fills both pages).
    void Fill(const formats::HEADER_RECORD_SET& header);
    void ClearFields();
    void ApplyMenu(const HeaderMenuState& menu);
    // The bottom panel's colour (0xRRGGBB).
    void SetPanelColour(int rgb);

    // FormKeyDown: F1 the help topic; Home, Page Up, Page Down and End run Start, Previous,
    // Next and End when the page's item is enabled, else beep. False when the key beeped.
    bool FormKeyDown(int key);
    // A Headers menu item of this page (menuHeadHeadClick on page 2).
    void menuHeadHeadClick(QAction* item);

    // Frees the page (Close Headers, end of the search). Closing by the close box only
    // minimises it.
    void FreePage();
    // Key presses previewed by the form, in every field.
    int Beeps = 0;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool freeing_ = false;
};

// Page 1: the header file and the stepping.
class THeaderPageFirst : public THeaderPage {
    Q_OBJECT
  public:
    THeaderPageFirst(const HeaderPageLayout& layout, QMdiArea* area, THeaderPage* partner);

    THeaderPage* Partner = nullptr;  // page 2
    HeaderPageFile File;
    HeaderNavigation Navigation;

    // Opens the header file, counts its headers and shows the first (an empty file shows
    // nothing and disables the stepping). Throws windowed::MyException when it cannot be
    // opened.
    void OpenHeaderFile(const std::filesystem::path& path);
    void CloseHeaderFile();
    // Reads the current header and fills both pages; a header that cannot be read is
    // reported and the pages keep what they showed.
    void ShowHeader();

    void menuHeadStartClick();
    void menuHeadPreviousClick();
    void menuHeadNextClick();
    void menuHeadEndClick();
    // Runs a command when its item is enabled; false (a beep) otherwise.
    bool Step(HeaderCommand command);
};

// The named pages of the four header kinds.
class TchildMGD77B : public THeaderPage {
    Q_OBJECT
  public:
    explicit TchildMGD77B(QMdiArea* area);
};
class TchildMGD77A : public THeaderPageFirst {
    Q_OBJECT
  public:
    TchildMGD77A(QMdiArea* area, THeaderPage* partner);
};
class TchildHYD93B : public THeaderPage {
    Q_OBJECT
  public:
    explicit TchildHYD93B(QMdiArea* area);
};
class TchildHYD93A : public THeaderPageFirst {
    Q_OBJECT
  public:
    TchildHYD93A(QMdiArea* area, THeaderPage* partner);
};
class TchildWYK04B : public THeaderPage {
    Q_OBJECT
  public:
    explicit TchildWYK04B(QMdiArea* area);
};
class TchildWYK04A : public THeaderPageFirst {
    Q_OBJECT
  public:
    TchildWYK04A(QMdiArea* area, THeaderPage* partner);
};
class TchildARO88B : public THeaderPage {
    Q_OBJECT
  public:
    explicit TchildARO88B(QMdiArea* area);
};
class TchildARO88A : public THeaderPageFirst {
    Q_OBJECT
  public:
    TchildARO88A(QMdiArea* area, THeaderPage* partner);
};

// The pair of pages of a header kind, created page 2 first (ARO88: page 1 first).
struct HeaderPagePair {
    THeaderPageFirst* page1 = nullptr;
    THeaderPage* page2 = nullptr;
};
HeaderPagePair CreateHeaderPages(formats::HeaderKind kind, QMdiArea* area);
// Closes the header file and frees both pages.
void FreeHeaderPages(HeaderPagePair& pair);

}  // namespace tamvok::frontend
