#pragma once
// TfrmShellEditWait ("Wait for"): starts the outside editor on the icon's file and
// waits, its notice blinking, until the editor ends or the user gives up waiting.
// The editor is started detached: giving up, or ending the program, never stops it.
#include "editor/IconShellEdit.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

class TfrmShellEditWait : public QDialog {
    Q_OBJECT
public:
    enum TResult { wrEnded, wrAborted, wrNotStarted };

    TfrmShellEditWait(TEditorLaunch launch, const QString& iconName, QWidget* parent = nullptr);

    QLabel* Notice;
    QPushButton* AbortButton;
    TResult Result() const { return result_; }
    // "Create process [...] failed" when the editor could not be started.
    const QString& ErrorText() const { return errorText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Start();
    void Round();

    TEditorLaunch launch_;
    QTimer rounds_;
    qint64 pid_ = 0;
    bool started_ = false, red_ = false;
    TResult result_ = wrAborted;
    QString errorText_;
};

// Runs the editor and waits for it. Ended when it ran and ended; a start that fails
// is reported in a message box.
TfrmShellEditWait::TResult ExecuteWaitFor(QWidget* parent, const TEditorLaunch& launch, const std::string& iconName);
