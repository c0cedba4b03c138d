// The header page windows offscreen: a pair per header kind in an MDI area, the fields of the
// header shown, stepping by menu and keys on either page, the Wyk panels' colours, closing.
#include "frontend/header_page_forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "formats/header_set.h"
#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::frontend {
namespace {

namespace fs = std::filesystem;
using formats::HEADER_RECORD_SET;
using formats::HeaderKind;

class HeaderPageForms : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name make the folder unique, so tests running side by
        // side neither see nor delete one another's files.
        root_ = fs::temp_directory_path() /
                ("tamvok_header_forms_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
        area_.resize(900, 700);
        area_.show();
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes each header as its 24 lines, one after another, with no separator between headers; an
    // empty list gives an empty file. The stream is closed on return, so the caller can open the
    // file at once.
    fs::path write(const std::string& name, const std::vector<HEADER_RECORD_SET>& headers,
                   const std::string& line_end) {
        fs::path p = root_ / name;
        // Binary mode keeps line_end exactly as given; text mode on Windows would turn a lone LF
        // into CR LF and the LF case would not be tried.
        std::ofstream out(p, std::ios::binary);
        for (const HEADER_RECORD_SET& h : headers) {
            for (int k = 1; k <= 24; ++k) out << h.line(k) << line_end;
        }
        return p;
    }

    fs::path root_;
    QMdiArea area_;
    windowed::testing::Script script_;
};

// A header whose every field of a page layout holds a text of its own: the field's name cut
// to its width (so each field can be told from its neighbours).
HEADER_RECORD_SET labelled(HeaderKind kind, const std::string& tag) {
    HEADER_RECORD_SET h;
    for (int page : {1, 2}) {
        for (const PageField& f : header_page_layout(kind, page).fields) {
            // Names longer than four characters lose their first four: with tag A, editInst
            // becomes AInst. The tag differs from header to header, so a page left on the wrong
            // header is noticed.
            std::string text = tag + std::string(f.name.substr(f.name.size() > 4 ? 4 : 0));
            h.set_field(f.line, f.column, f.width, text);
        }
    }
    for (int k = 1; k <= 24; ++k) {
        h.set_field(k, 79, 2, (k < 10 ? "0" : "") + std::to_string(k));
    }
    return h;
}

// Compares a page with the header by way of the page's own layout, field by field. The ASSERT
// leaves only this function, not the calling test, which goes on with its next line.
void expect_fields(const THeaderPage& page, const HEADER_RECORD_SET& h) {
    for (const PageField& f : page.Layout.fields) {
        QLineEdit* e = page.Field(f.name);
        ASSERT_NE(e, nullptr) << f.name;
        EXPECT_TRUE(e->isReadOnly()) << f.name;
        std::string expected = h.field(f.line, f.column, f.width);
        // A field of blanks only becomes empty: find_last_not_of gives npos, adding 1 wraps it to
        // 0, and erase(0) removes the whole text.
        if (page.Layout.trim_fields) expected.erase(expected.find_last_not_of(' ') + 1);
        EXPECT_EQ(e->text().toStdString(), expected) << page.Layout.class_name << " " << f.name;
    }
}

TEST_F(HeaderPageForms, Hyd93PairShowsEveryFieldAndSteps) {
    std::vector<HEADER_RECORD_SET> headers{labelled(HeaderKind::Hyd93, "A"),
                                           labelled(HeaderKind::Hyd93, "B"),
                                           labelled(HeaderKind::Hyd93, "C")};
    HeaderPagePair pair = CreateHeaderPages(HeaderKind::Hyd93, &area_);
    ASSERT_NE(dynamic_cast<TchildHYD93A*>(pair.page1), nullptr);
    ASSERT_NE(dynamic_cast<TchildHYD93B*>(pair.page2), nullptr);
    EXPECT_EQ(pair.page1->windowTitle().toStdString(), "HYD93 Header (page 1 of 2)");
    EXPECT_EQ(pair.page2->windowTitle().toStdString(), "HYD93 Header (page 2 of 2)");
    EXPECT_EQ(area_.subWindowList().size(), 2);

    // Only page 1 is told to open the file; page 2 has to follow by itself, as the checks of both
    // pages show.
    pair.page1->OpenHeaderFile(write("K.h93", headers, "\n"));  // LF line ends
    EXPECT_EQ(pair.page1->File.Count(), 3);
    expect_fields(*pair.page1, headers[0]);
    expect_fields(*pair.page2, headers[0]);
    // Labels in this header begin with the tag A, so 4 and HYD93 cannot come from the file: they
    // are fixed texts of the page.
    EXPECT_EQ(pair.page1->Field("editRecType")->text(), "4");
    EXPECT_EQ(pair.page1->Field("editFormatTag")->text(), "HYD93");
    EXPECT_EQ(pair.page2->editSeq[11]->text(), "12");
    EXPECT_TRUE(pair.page1->menuHeadStart->isChecked());
    EXPECT_FALSE(pair.page2->menuHeadPrevious->isEnabled());

    // Page Down on page 2 moves both pages.
    EXPECT_TRUE(pair.page2->FormKeyDown(Qt::Key_PageDown));
    expect_fields(*pair.page1, headers[1]);
    expect_fields(*pair.page2, headers[1]);
    // A key into a field of page 1 is taken by the page.
    QTest::keyClick(pair.page1->Field("editInst"), Qt::Key_End);
    expect_fields(*pair.page2, headers[2]);
    EXPECT_TRUE(pair.page2->menuHeadEnd->isChecked());
    // On the last of three headers there is nothing to step to: the call returns false and the
    // beep is counted on the page that took the key.
    EXPECT_FALSE(pair.page2->FormKeyDown(Qt::Key_PageDown));  // beeps
    EXPECT_EQ(pair.page2->Beeps, 1);
    pair.page2->menuHeadStart->trigger();
    expect_fields(*pair.page1, headers[0]);
    pair.page1->menuHeadNext->trigger();
    pair.page1->menuHeadPrevious->trigger();
    expect_fields(*pair.page2, headers[0]);

    // The close box minimises; the partner stays.
    pair.page1->close();
    EXPECT_TRUE(pair.page1->isMinimized());
    EXPECT_FALSE(pair.page2->isMinimized());
    EXPECT_EQ(area_.subWindowList().size(), 2);

    FreeHeaderPages(pair);
    // Delivers the deletions that are still pending, without which the area could still list the
    // two windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area_.subWindowList().size(), 0);
}

TEST_F(HeaderPageForms, Mgd77PairWithOneHeaderAndFixedTexts) {
    std::vector<HEADER_RECORD_SET> headers{labelled(HeaderKind::Mgd77, "Z")};
    HeaderPagePair pair = CreateHeaderPages(HeaderKind::Mgd77, &area_);
    pair.page1->OpenHeaderFile(write("K.h77", headers, "\r\n"));
    expect_fields(*pair.page1, headers[0]);
    expect_fields(*pair.page2, headers[0]);
    EXPECT_EQ(pair.page2->Field("editFormatDesc2")->text(), "F6.1,F5.1,A5,A6,I1)");
    // One header: Previous, Next and End are off, Page Down beeps.
    EXPECT_FALSE(pair.page1->menuHeadNext->isEnabled());
    EXPECT_FALSE(pair.page1->menuHeadEnd->isEnabled());
    EXPECT_FALSE(pair.page1->FormKeyDown(Qt::Key_PageDown));
    FreeHeaderPages(pair);
}

TEST_F(HeaderPageForms, Wyk04TrimsFieldsAndColoursThePanels) {
    HEADER_RECORD_SET c = labelled(HeaderKind::Wyk04, "C");
    c.set_field(1, 23, 4, "CDCA");
    c.set_field(1, 42, 37, "AGENCY");
    HEADER_RECORD_SET u = labelled(HeaderKind::Wyk04, "U");
    u.set_field(1, 23, 4, "UOCA");
    HeaderPagePair pair = CreateHeaderPages(HeaderKind::Wyk04, &area_);
    pair.page1->OpenHeaderFile(write("K.h04", {c, u}, "\r\n"));
    // The field is 37 columns wide and AGENCY has six letters; the Wyk page shows it without the
    // blanks that fill the rest.
    EXPECT_EQ(pair.page1->Field("editInst")->text().toStdString(), "AGENCY");
    expect_fields(*pair.page1, c);
    expect_fields(*pair.page2, c);
    EXPECT_EQ(pair.page1->panelBottom->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(pair.page2->panelBottom->palette().color(QPalette::Window), QColor(0, 255, 255));
    pair.page1->menuHeadNext->trigger();
    // Stepping on page 1 from the CDCA header to the UOCA one changes the panel on page 2 from
    // cyan to grey, so the colour follows the header shown and both pages are repainted.
    EXPECT_EQ(pair.page2->panelBottom->palette().color(QPalette::Window), QColor(192, 192, 192));
    FreeHeaderPages(pair);
}

TEST_F(HeaderPageForms, EmptyHeaderFileShowsNothing) {
    HeaderPagePair pair = CreateHeaderPages(HeaderKind::Hyd93, &area_);
    // An empty list of headers writes a file of no bytes; opening it is no error and leaves a
    // count of 0.
    pair.page1->OpenHeaderFile(write("K.h93", {}, "\r\n"));
    EXPECT_EQ(pair.page1->File.Count(), 0);
    EXPECT_EQ(pair.page1->Field("editSurvId")->text(), "");
    // Page 1 opened the file but the menu of page 2 is checked: with no header even Start is off,
    // whereas a single header turns off only the steps that lead elsewhere.
    for (QAction* a : {pair.page2->menuHeadStart, pair.page2->menuHeadPrevious,
                       pair.page2->menuHeadNext, pair.page2->menuHeadEnd}) {
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_FALSE(pair.page1->FormKeyDown(Qt::Key_Home));
    FreeHeaderPages(pair);
}

TEST_F(HeaderPageForms, Aro88PagesShowOnlyTheirFixedTexts) {
    HeaderPagePair pair = CreateHeaderPages(HeaderKind::Aro88, &area_);
    EXPECT_EQ(pair.page1->windowTitle().toStdString(), "ARO88 Header (page 1 of 2)");
    EXPECT_EQ(pair.page2->windowTitle().toStdString(), "ARO88 Header (page2 of 2)");
    // No file is opened in this test, so the format tag comes from the page itself, while the
    // survey field stays empty.
    EXPECT_EQ(pair.page1->Field("editFormatTag")->text(), "ARO88");
    EXPECT_EQ(pair.page1->Field("editSurvId")->text(), "");
    FreeHeaderPages(pair);
}

}  // namespace
}  // namespace tamvok::frontend
