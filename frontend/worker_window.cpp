/*
 * Carries text both ways between the user and one running task: the runner's output signal fills a
 * read-only memo, and typed lines go back through WriteInput. The constructor takes name and
 * search key from the runner's task entry, so that entry must be filled in before the window is
 * made. TaskEnded sets ended_, which stops output, sending and the closing question; nothing here
 * connects it to the runner, so the owner has to call it. The runner is held by reference and must
 * outlive the window.
 */
#include "frontend/worker_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "windowed_common/prompter.h"

namespace tamvok::frontend {

TformWorker::TformWorker(TaskRunner& runner, TaskKind kind, QWidget* parent)
    : QWidget(parent), runner_(runner), kind_(kind) {
    setObjectName("formWorker");
    const Tprogram& t = runner.task(kind);
    setWindowTitle(QString::fromStdString(t.name + " - " + t.search_key));
    memoOutput = new QPlainTextEdit(this);
    memoOutput->setObjectName("memoOutput");
    memoOutput->setReadOnly(true);
    memoOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editAnswer = new QLineEdit(this);
    editAnswer->setObjectName("editAnswer");
    editAnswer->setPlaceholderText("Answer (Enter sends it to the program)");
    buttonSend = new QPushButton("&Send", this);
    buttonSend->setObjectName("buttonSend");
    labelState = new QLabel(QString::fromStdString(t.name + " running"), this);
    labelState->setObjectName("labelState");

    auto* answer_row = new QHBoxLayout;
    answer_row->addWidget(editAnswer, 1);
    answer_row->addWidget(buttonSend);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memoOutput, 1);
    layout->addLayout(answer_row);
    layout->addWidget(labelState);
    resize(640, 360);

    connect(editAnswer, &QLineEdit::returnPressed, this, &TformWorker::buttonSendClick);
    connect(buttonSend, &QPushButton::clicked, this, &TformWorker::buttonSendClick);
    // The signal carries the output of all tasks, hence the test of the kind. Without ended_, a
    // later task of the same kind would write into this window too.
    connect(&runner, &TaskRunner::output, this, [this](TaskKind k, const QString& text) {
        if (k == kind_ && !ended_) append(text);
    });
}

std::string TformWorker::OutputText() const {
    return memoOutput->toPlainText().toStdString();
}

void TformWorker::append(const QString& text) {
    // textCursor returns a copy, so the user's own selection is not moved. Output arrives in
    // pieces that may break within a line; appendPlainText would start a new paragraph for each
    // piece.
    QTextCursor cursor = memoOutput->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    memoOutput->verticalScrollBar()->setValue(memoOutput->verticalScrollBar()->maximum());
}

void TformWorker::buttonSendClick() {
    // Both tests are needed: the process may be gone before TaskEnded has been called.
    if (ended_ || !runner_.Running(kind_)) return;
    const QString line = editAnswer->text();
    // The worker's input is not echoed by a terminal, so the sent line is added to the memo here.
    append(line + "\n");
    // The worker gets one byte per character; characters outside Latin-1 cannot be passed on.
    runner_.WriteInput(kind_, line.toLatin1().toStdString());
    editAnswer->clear();
}

void TformWorker::TaskEnded(const TaskEnd& end) {
    ended_ = true;
    editAnswer->setEnabled(false);
    buttonSend->setEnabled(false);
    std::string state = end.program;
    // After a crash or a stop the exit status says nothing useful, so it is left out.
    if (end.crashed) {
        state += " crashed or was stopped";
    } else {
        state += " ended (exit status " + std::to_string(end.exit_code) + ")";
    }
    labelState->setText(QString::fromStdString(state));
}

void TformWorker::closeEvent(QCloseEvent* event) {
    if (!ended_ && runner_.Running(kind_)) {
        const std::string name = runner_.task(kind_).name;
        const windowed::Answer answer =
            windowed::ask_yes_no(name + " is still running." + std::string(windowed::CRLF) +
                                     "Stop it? (Its task ends without results.)",
                                 windowed::Answer::kNo, windowed::Answer::kNo);
        // Anything but a clear Yes keeps both the window and the worker.
        if (answer != windowed::Answer::kYes) {
            event->ignore();
            return;
        }
        runner_.Stop(kind_);
    }
    event->accept();
}

}  // namespace tamvok::frontend
