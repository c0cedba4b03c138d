/*
 * Shows lines of debug text in a small window that stays on top. The constructor builds the text
 * box and places the window once, while add_line() appends to it and brings the window up only if
 * it is hidden.
 */
#include "windowed_common/my_debug.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tamvok::windowed {

namespace {
constexpr int kWidth = 160;
constexpr int kHeight = 550;
constexpr int kBottomGap = 50;
}  // namespace

// A 1920 x 1040 area at 0,0 gives left 1760, top 440 and size 160 x 550. With a height of 400 the
// window shrinks to 350 and its top becomes 0.
QRect debug_window_place(const QRect& screen) {
    const int width = std::min(kWidth, screen.width());
    const int height = std::min(kHeight, std::max(0, screen.height() - kBottomGap));
    const int left = screen.left() + screen.width() - width;
    const int top = std::max(screen.top(), screen.top() + screen.height() - height - kBottomGap);
    return QRect(left, top, width, height);
}

TformMyDebug::TformMyDebug(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("formMyDebug"));
    setWindowTitle(QStringLiteral("Debug "));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    memoDebug = new QPlainTextEdit(this);
    memoDebug->setObjectName(QStringLiteral("memoDebug"));
    memoDebug->setReadOnly(true);
    memoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memoDebug);
    FormCreate();
}

void TformMyDebug::FormCreate() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen there is nothing to place against, so only the size is set.
    if (screen == nullptr) {
        resize(kWidth, kHeight);
        return;
    }
    setGeometry(debug_window_place(screen->availableGeometry()));
}

TformMyDebug& TformMyDebug::instance() {
    // The form is held by pointer and never deleted, so no widget destructor runs during static
    // destruction.
    static TformMyDebug* form = new TformMyDebug();
    return *form;
}

void TformMyDebug::add_line(std::string_view line) {
    memoDebug->appendPlainText(
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (!isVisible()) show();
}

}  // namespace tamvok::windowed
