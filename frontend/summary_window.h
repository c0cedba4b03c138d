// The summary listing window (TFormSummary): an MDI child that shows one of the two
// listings a search worker writes into the search folder, the complete <key>.lsl (by
// survey) or the concise <key>.lss (by source), as plain Latin-1 text in a fixed-pitch font
// without wrapping. The main window's "Summary" menu switches between them. Closing this
// window closes the search (which asks whether to keep its files).
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace tamvok::frontend {

class TformSearchMain;

inline constexpr const char* kSummaryHelpKeyword = "h_summ";

class TFormSummary : public QWidget {
    Q_OBJECT
  public:
    explicit TFormSummary(TformSearchMain& main, QWidget* parent = nullptr);

    QPlainTextEdit* RichEditSummary = nullptr;

    // Shows the listing file; a missing file shows "ERROR, Cannot find listing file:" and
    // leaves the window empty.
    void LoadListing(const std::string& path);
    std::string Text() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TformSearchMain& main_;
};

}  // namespace tamvok::frontend
