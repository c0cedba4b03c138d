// The worker window (TformWorker): an MDI child of the main window per running task. It
// shows the worker's output as it comes and has a line to type answers into the worker's
// questions (Enter sends the line to the worker's standard input; an empty line takes a
// box's default button). Closing it while the worker runs asks whether to stop the worker;
// after the worker has ended it closes freely.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/task_runner.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tamvok::frontend {

class TformWorker : public QWidget {
    Q_OBJECT
  public:
    TformWorker(TaskRunner& runner, TaskKind kind, QWidget* parent = nullptr);

    TaskKind Kind() const { return kind_; }
    bool Ended() const { return ended_; }
    // The whole output shown so far.
    std::string OutputText() const;

    QPlainTextEdit* memoOutput = nullptr;
    QLineEdit* editAnswer = nullptr;
    QPushButton* buttonSend = nullptr;
    QLabel* labelState = nullptr;

    // Sends the answer line to the worker.
    void buttonSendClick();
    // The task has ended: the state line says how, the answer line is disabled.
    void TaskEnded(const TaskEnd& end);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void append(const QString& text);

    TaskRunner& runner_;
    TaskKind kind_;
    bool ended_ = false;
};

}  // namespace tamvok::frontend
