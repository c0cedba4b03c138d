// The debug window (TformMyDebug): a small always-on-top window at the right edge of the
// screen with one read-only text of lines. Programs add lines through debug_line()
// (windowed_common/prompter.h), which the production prompter sends here.
#pragma once

#include <QRect>
#include <QWidget>
#include <string_view>

class QPlainTextEdit;

namespace tamvok::windowed {

// Where the debug window goes on a screen's available area: 160 wide and 550 high, at the
// right edge with its bottom 50 pixels above the screen's bottom; on a screen too small for
// that it is shrunk and moved so that all of it stays on the screen.
QRect debug_window_place(const QRect& screen);

class TformMyDebug : public QWidget {
    Q_OBJECT
public:
    explicit TformMyDebug(QWidget* parent = nullptr);

    // The program's debug window, created on first use.
    static TformMyDebug& instance();

    // Appends a line and shows the window.
    void add_line(std::string_view line);

    QPlainTextEdit* memoDebug = nullptr;

    // Places the window on the screen it is on (FormCreate).
    void FormCreate();
};

}  // namespace tamvok::windowed
