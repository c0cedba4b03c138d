/*
 * Builds the MDI windows that show a survey's header lines as read-only fields, and steps them
 * through a header file. The pages of a kind come in pairs: the first page owns the file and the
 * position in it, the second only displays. Menu clicks and keys on either page go through First
 * to Step, which moves the position, updates both menus and fills both pages from one record. The
 * two pages must therefore be linked before the second one can react. FreeHeaderPages ends a pair,
 * since closing a page by its close box merely minimises it.
 */
#include "frontend/header_page_forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

namespace {

constexpr int kMargin = 8;
constexpr int kSequenceColumn = formats::header_fields::kSequenceColumn;  // 79

// Latin-1 turns each byte into exactly one character, so text keeps its column positions. The
// length is passed because a string_view need not end in a null.
QString qs(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The parent owns the edit, so nothing here deletes it. Margins and padding are zero because the
// widths computed by the page leave room for little more than the characters themselves.
QLineEdit* read_only_edit(QWidget* parent, std::string_view name, std::string_view hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(qs(name));
    e->setReadOnly(true);
    e->setTextMargins(0, 0, 0, 0);
    e->setStyleSheet("QLineEdit { padding: 0px; border: 1px solid #a0a0a0; }");
    if (!hint.empty()) e->setToolTip(qs(hint));
    return e;
}

}  // namespace

// --- A page ----------------------------------------------------------------------------------

THeaderPage::THeaderPage(const HeaderPageLayout& layout, QMdiArea* area)
    : QMdiSubWindow(nullptr), Layout(layout) {
    // The form's name: the class name without its "T".
    setObjectName(qs(layout.class_name.substr(1)));
    setWindowTitle(qs(layout.caption));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    menuBar = new QMenuBar(content);
    QMenu* headers = menuBar->addMenu("Headers");
    menuHeadStart = headers->addAction("Start         (Home)");
    menuHeadPrevious = headers->addAction("Previous   (Page Up)");
    menuHeadNext = headers->addAction("Next         (Page Down)");
    menuHeadEnd = headers->addAction("End           (End)");
    // The items stay disabled until ApplyMenu is called, so a page without an opened header file
    // cannot be stepped.
    for (QAction* a : {menuHeadStart, menuHeadPrevious, menuHeadNext, menuHeadEnd}) {
        a->setCheckable(true);
        a->setEnabled(false);
    }
    column->setMenuBar(menuBar);

    // The lines, each field at its column in a fixed-pitch font.
    auto* canvas = new QWidget;
    canvas->setObjectName("panelLines");
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(11);
    canvas->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // One spare pixel per character gives the grid its pitch. Columns count from 1: with a unit of
    // 8, column 1 lies at x = 8 and column 79 at 8 + 78 * 8 = 632.
    const int unit = metrics.horizontalAdvance('M') + 1;
    const int row = metrics.height() + 6;
    auto x_of = [&](int col) { return kMargin + (col - 1) * unit; };
    auto width_of = [&](int chars) { return chars * unit + 1; };

    QFont italic = fixed;
    italic.setItalic(true);
    int y = kMargin;
    // The layout tables are searched once per line, so their entries need not be sorted by line.
    // The y position runs on through the loop: captions push it down first, then fields, fixed
    // texts and the sequence number share one row.
    for (int line = layout.first_line; line <= layout.last_line; ++line) {
        for (const PageCaption& c : layout.captions) {
            if (c.line != line) continue;
            auto* label = new QLabel(qs(c.text), canvas);
            label->setFont(italic);
            label->move(x_of(c.column), y);
            label->adjustSize();
            // Each caption moves y on, so two captions for the same line stand one below the
            // other.
            y += metrics.height() + 2;
        }
        for (const PageField& f : layout.fields) {
            if (f.line != line) continue;
            QLineEdit* e = read_only_edit(canvas, f.name, f.hint);
            e->setGeometry(x_of(f.column), y, width_of(f.width), row - 2);
            // The map keeps the first edit of a name. Names must be unique across fields and fixed
            // texts, or the later edit would be displayed but never be found by Field() nor get
            // the key filter.
            Fields.emplace(std::string(f.name), e);
        }
        for (const PageFixedText& t : layout.fixed) {
            if (t.line != line) continue;
            QLineEdit* e = read_only_edit(canvas, t.name, "");
            e->setGeometry(x_of(t.column), y, width_of(static_cast<int>(t.text.size())), row - 2);
            // Fixed text is set once here. Fill and ClearFields go through Layout.fields alone, so
            // it survives every change of header.
            e->setText(qs(t.text));
            Fields.emplace(std::string(t.name), e);
        }
        char seq[3] = {static_cast<char>('0' + line / 10), static_cast<char>('0' + line % 10), 0};
        QLineEdit* s = read_only_edit(canvas, "editSeq" + std::string(seq), kSequenceHint);
        s->setGeometry(x_of(kSequenceColumn), y, width_of(2), row - 2);
        s->setText(seq);
        // Lines count from 1 and the array from 0. Entries for lines outside this page are not set
        // here, hence the null test where the filters are installed.
        editSeq[static_cast<size_t>(line - 1)] = s;
        y += row;
    }
    // The canvas has no layout to compute its size, so the extent is given by hand: to the right
    // edge of the sequence column and below the last row. The scroll area needs it to know how far
    // to scroll.
    canvas->setMinimumSize(x_of(kSequenceColumn) + width_of(2) + kMargin, y + kMargin);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("scrollLines");
    scroll->setWidget(canvas);
    column->addWidget(scroll, 1);

    panelBottom = new QFrame;
    panelBottom->setObjectName("panelBottom");
    panelBottom->setFrameShape(QFrame::Panel);
    panelBottom->setFixedHeight(16);
    // Without the automatic fill, the palette colour set by SetPanelColour would not be painted.
    panelBottom->setAutoFillBackground(true);
    column->addWidget(panelBottom);

    setWidget(content);
    if (area) area->addSubWindow(this);
    resize(layout.width, layout.height);

    // Keys are previewed by the form, whichever field has the focus.
    installEventFilter(this);
    // The filter must sit on every edit as well, because a line edit handles Home and End itself
    // to move its cursor and the form would not see them.
    for (auto& [name, edit] : Fields) edit->installEventFilter(this);
    for (QLineEdit* s : editSeq) {
        if (s) s->installEventFilter(this);
    }
    for (QAction* a : {menuHeadStart, menuHeadPrevious, menuHeadNext, menuHeadEnd}) {
        connect(a, &QAction::triggered, this, [this, a] { menuHeadHeadClick(a); });
    }
}

// Gives null for an unknown name; callers test for it.
QLineEdit* THeaderPage::Field(std::string_view name) const {
    auto it = Fields.find(std::string(name));
    return it == Fields.end() ? nullptr : it->second;
}

void THeaderPage::Fill(const formats::HEADER_RECORD_SET& header) {
    for (const PageField& f : Layout.fields) {
        if (QLineEdit* e = Field(f.name)) {
            e->setText(qs(page_field_text(header, f, Layout.trim_fields)));
            // setText leaves the cursor at the end, which would scroll a text wider than its field
            // to its tail. Moving it to 0 shows the beginning.
            e->setCursorPosition(0);
        }
    }
}

void THeaderPage::ClearFields() {
    for (const PageField& f : Layout.fields) {
        if (QLineEdit* e = Field(f.name)) e->clear();
    }
}

// The enabled states matter beyond the menu: FormKeyDown reads them to decide whether a key may
// step.
void THeaderPage::ApplyMenu(const HeaderMenuState& m) {
    menuHeadStart->setEnabled(m.start_enabled);
    menuHeadStart->setChecked(m.start_checked);
    menuHeadPrevious->setEnabled(m.previous_enabled);
    menuHeadNext->setEnabled(m.next_enabled);
    menuHeadEnd->setEnabled(m.end_enabled);
    menuHeadEnd->setChecked(m.end_checked);
}

void THeaderPage::SetPanelColour(int rgb) {
    QPalette p = panelBottom->palette();
    // The colour is read as 0xRRGGBB, so 0xFF0000 is red; fromRgb ignores the top byte.
    p.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(rgb)));
    panelBottom->setPalette(p);
}

void THeaderPage::menuHeadHeadClick(QAction* item) {
    // First is null on a second page until its partner links it, and a click then does nothing.
    if (!First) return;
    if (item == menuHeadStart) First->Step(HeaderCommand::kStart);
    if (item == menuHeadPrevious) First->Step(HeaderCommand::kPrevious);
    if (item == menuHeadNext) First->Step(HeaderCommand::kNext);
    if (item == menuHeadEnd) First->Step(HeaderCommand::kEnd);
}

// Returns false only when a navigation key could not step, and beeps then. Keys it does not handle
// count as fine and return true, so after the switch item is always set.
bool THeaderPage::FormKeyDown(int key) {
    QAction* item = nullptr;
    HeaderCommand command = HeaderCommand::kStart;
    switch (key) {
        case Qt::Key_F1:
            windowed::FormTamvokHelp().ShowTopic(Layout.help_keyword);
            return true;
        case Qt::Key_Home: item = menuHeadStart; command = HeaderCommand::kStart; break;
        case Qt::Key_PageUp: item = menuHeadPrevious; command = HeaderCommand::kPrevious; break;
        case Qt::Key_PageDown: item = menuHeadNext; command = HeaderCommand::kNext; break;
        case Qt::Key_End: item = menuHeadEnd; command = HeaderCommand::kEnd; break;
        default: return true;
    }
    // The tests run from left to right: a disabled item or a missing first page ends the check
    // before Step is called. A refusal by Step itself leads to the same beep.
    if (item->isEnabled() && First && First->Step(command)) return true;
    ++Beeps;
    QApplication::beep();
    return false;
}

bool THeaderPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_Home || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown || key == Qt::Key_End) {
            // The result is dropped on purpose of the return below: the key is consumed even after
            // a refused step, so the focused field does not act on it as well.
            FormKeyDown(key);
            return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void THeaderPage::closeEvent(QCloseEvent* event) {
    // Only FreePage sets this flag; it lets the close through to the base class.
    if (freeing_) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // The close box minimises the page; the pages go with "Close Headers".
    event->ignore();
    showMinimized();
}

void THeaderPage::FreePage() {
    // The flag must be set before close(), or closeEvent would ignore the request and minimise the
    // page instead. With WA_DeleteOnClose Qt deletes the window after the close, so the caller
    // must not use its pointer any more.
    freeing_ = true;
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

// --- Page 1 ----------------------------------------------------------------------------------

THeaderPageFirst::THeaderPageFirst(const HeaderPageLayout& layout, QMdiArea* area,
                                   THeaderPage* partner)
    : THeaderPage(layout, area), Partner(partner) {
    // A first page is its own First, so menu and key handling need no special case for it. A
    // partner given here is linked back at once; with a null partner the caller must set both
    // links later.
    First = this;
    if (Partner) Partner->First = this;
}

// The file must be open before its count can set up the navigation, and the menus and the display
// read the navigation after that. If Open throws, the former position and menus stay.
void THeaderPageFirst::OpenHeaderFile(const std::filesystem::path& path) {
    File.Open(path);
    Navigation.Reset(File.Count());
    ApplyMenu(Navigation.Menu());
    if (Partner) Partner->ApplyMenu(Navigation.Menu());
    ShowHeader();
}

void THeaderPageFirst::CloseHeaderFile() {
    File.Close();
}

void THeaderPageFirst::ShowHeader() {
    if (!Layout.loads_headers) return;
    // Positions count from 1. A lower value means there is no header to show, so both pages are
    // emptied rather than reading a record.
    if (Navigation.Current() < 1) {
        ClearFields();
        if (Partner) Partner->ClearFields();
        return;
    }
    try {
        // One read serves both pages, so they show the same header.
        const formats::HEADER_RECORD_SET header = File.Read(Navigation.Current());
        Fill(header);
        if (Partner) Partner->Fill(header);
        if (Layout.kind == formats::HeaderKind::Wyk04) {
            const int colour = wyk_classification_colour(header);
            // A negative value stands for no colour and must not reach SetPanelColour, which would
            // take its bits as a colour.
            if (colour >= 0) {
                SetPanelColour(colour);
                if (Partner) Partner->SetPanelColour(colour);
            }
        }
    } catch (const std::exception& e) {
        // Step calls this from Qt event handlers, through which exceptions must not pass, so they
        // end here as a message.
        windowed::show_error(e.what());
    }
}

// Run moves the position or refuses. A refusal returns false with menus and fields untouched;
// after a move the menus are set from the new position before the header is shown.
bool THeaderPageFirst::Step(HeaderCommand command) {
    if (!Navigation.Run(command)) return false;
    ApplyMenu(Navigation.Menu());
    if (Partner) Partner->ApplyMenu(Navigation.Menu());
    ShowHeader();
    return true;
}

// This and the three handlers below drop the result of Step, so a refused step passes without the
// beep that FormKeyDown gives.
void THeaderPageFirst::menuHeadStartClick() {
    Step(HeaderCommand::kStart);
}
void THeaderPageFirst::menuHeadPreviousClick() {
    Step(HeaderCommand::kPrevious);
}
void THeaderPageFirst::menuHeadNextClick() {
    Step(HeaderCommand::kNext);
}
void THeaderPageFirst::menuHeadEndClick() {
    Step(HeaderCommand::kEnd);
}

// --- The named pages -------------------------------------------------------------------------

using formats::HeaderKind;

// The page classes differ only in their layout: the "A" classes take page 1 of a kind and derive
// from the page that owns the file, the "B" classes take page 2.
TchildMGD77B::TchildMGD77B(QMdiArea* area)
    : THeaderPage(header_page_layout(HeaderKind::Mgd77, 2), area) {}
TchildMGD77A::TchildMGD77A(QMdiArea* area, THeaderPage* partner)
    : THeaderPageFirst(header_page_layout(HeaderKind::Mgd77, 1), area, partner) {}
TchildHYD93B::TchildHYD93B(QMdiArea* area)
    : THeaderPage(header_page_layout(HeaderKind::Hyd93, 2), area) {}
TchildHYD93A::TchildHYD93A(QMdiArea* area, THeaderPage* partner)
    : THeaderPageFirst(header_page_layout(HeaderKind::Hyd93, 1), area, partner) {}
TchildWYK04B::TchildWYK04B(QMdiArea* area)
    : THeaderPage(header_page_layout(HeaderKind::Wyk04, 2), area) {}
TchildWYK04A::TchildWYK04A(QMdiArea* area, THeaderPage* partner)
    : THeaderPageFirst(header_page_layout(HeaderKind::Wyk04, 1), area, partner) {}
TchildARO88B::TchildARO88B(QMdiArea* area)
    : THeaderPage(header_page_layout(HeaderKind::Aro88, 2), area) {}
TchildARO88A::TchildARO88A(QMdiArea* area, THeaderPage* partner)
    : THeaderPageFirst(header_page_layout(HeaderKind::Aro88, 1), area, partner) {}

HeaderPagePair CreateHeaderPages(HeaderKind kind, QMdiArea* area) {
    HeaderPagePair pair;
    switch (kind) {
        case HeaderKind::Mgd77:
            // Page 2 is created first so that it can be handed to page 1, whose constructor then
            // makes both links.
            pair.page2 = new TchildMGD77B(area);
            pair.page1 = new TchildMGD77A(area, pair.page2);
            break;
        case HeaderKind::Hyd93:
            pair.page2 = new TchildHYD93B(area);
            pair.page1 = new TchildHYD93A(area, pair.page2);
            break;
        case HeaderKind::Wyk04:
            pair.page2 = new TchildWYK04B(area);
            pair.page1 = new TchildWYK04A(area, pair.page2);
            break;
        case HeaderKind::Aro88:
            // Here page 1 is created first and has no partner yet, so both links are set by hand.
            // Without page2->First, keys on page 2 would only beep; without Partner, page 2 would
            // never be filled.
            pair.page1 = new TchildARO88A(area, nullptr);
            pair.page2 = new TchildARO88B(area);
            pair.page1->Partner = pair.page2;
            pair.page2->First = pair.page1;
            break;
    }
    // Both links exist by now, so a key pressed on either page finds its way to Step.
    pair.page2->show();
    pair.page1->show();
    return pair;
}

void FreeHeaderPages(HeaderPagePair& pair) {
    if (pair.page1) {
        // The file is closed while page 1, which owns it, certainly still exists.
        pair.page1->CloseHeaderFile();
        pair.page1->FreePage();
    }
    if (pair.page2) pair.page2->FreePage();
    // Clearing the caller's pointers keeps the freed pages from being used, and makes a second
    // call do nothing.
    pair = {};
}

}  // namespace tamvok::frontend
