/*
 * Runs the Wait for dialog: it starts the editor once the window is shown, then every 500 ms
 * checks /proc for the process and blinks its notice until the process is gone. Start sets result_
 * to not started on failure, Round sets it to ended, and Abort rejects with the initial wrAborted.
 * ExecuteWaitFor shows a start error and returns the result.
 */
#include "editor/ui/frmShellEditWait.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A started editor runs until its /proc entry goes, or it is a zombie no one reaps.
bool IsRunning(qint64 pid)
{
    // A missing or unreadable stat file counts as ended.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = stat.readAll();
    // The state letter is two bytes after the last ')': in "12 (a) b) S 1", that is S. When no ')'
    // is found the index is -1 + 2 = 1.
    qsizetype state = text.lastIndexOf(')') + 2; // the name in parentheses may hold anything
    // State Z is a zombie and X is a dead process; both count as ended.
    return state > 1 && state < text.size() && text[state] != 'Z' && text[state] != 'X';
}
}

TfrmShellEditWait::TfrmShellEditWait(TEditorLaunch launch, const QString& iconName, QWidget* parent)
    : QDialog(parent), launch_(std::move(launch))
{
    setWindowTitle("Wait for");
    setModal(true);
    resize(360, 130);
    auto* layout = new QVBoxLayout(this);
    QString program = QString::fromStdString(launch_.DisplayName);
    Notice = new QLabel(QString("You had chosen %1 to edit icon \"%2\", Vexilon will wait until you end %1")
                            .arg(program, iconName));
    Notice->setAlignment(Qt::AlignCenter);
    Notice->setWordWrap(true);
    layout->addWidget(Notice, 1);
    AbortButton = new QPushButton("&Abort");
    layout->addWidget(AbortButton, 0, Qt::AlignHCenter);
    connect(AbortButton, &QPushButton::clicked, this, &QDialog::reject);
    rounds_.setInterval(500);
    connect(&rounds_, &QTimer::timeout, this, &TfrmShellEditWait::Round);
}

void TfrmShellEditWait::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The editor starts once the window is up, so the notice shows while it loads.
    if (!started_) {
        started_ = true;
        // Queued so that Start runs after the show completes and the notice is painted; started_
        // stops a second show from starting another editor.
        QMetaObject::invokeMethod(this, &TfrmShellEditWait::Start, Qt::QueuedConnection);
    }
}

void TfrmShellEditWait::Start()
{
    QStringList arguments;
    for (const std::string& argument : launch_.Arguments)
        arguments << QString::fromStdString(argument);
    QString program = QString::fromStdString(launch_.Program);
    // startDetached stores the child's process id in pid_ for the rounds.
    if (!QProcess::startDetached(program, arguments, QString(), &pid_)) {
        result_ = wrNotStarted;
        errorText_ = QString("Create process [%1] failed").arg(program);
        // Closes as Rejected with wrNotStarted, so the caller can show errorText_.
        done(Rejected);
        return;
    }
    rounds_.start();
}

void TfrmShellEditWait::Round()
{
    // Once the process is gone the timer stops and the dialog closes as accepted with wrEnded.
    if (!IsRunning(pid_)) {
        rounds_.stop();
        result_ = wrEnded;
        accept();
        return;
    }
    // Each round flips the colour, so the notice blinks once a second.
    red_ = !red_;
    QPalette palette = Notice->palette();
    // Between red and the palette's own text colour, readable on light and dark desktops.
    palette.setColor(QPalette::WindowText, red_ ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    Notice->setPalette(palette);
}

TfrmShellEditWait::TResult ExecuteWaitFor(QWidget* parent, const TEditorLaunch& launch, const std::string& iconName)
{
    TfrmShellEditWait dialog(launch, QString::fromStdString(iconName), parent);
    // exec's return value is not used; result_ tells apart ended, aborted and not started.
    dialog.exec();
    if (dialog.Result() == TfrmShellEditWait::wrNotStarted)
        QMessageBox::warning(parent, "Wait for", dialog.ErrorText());
    return dialog.Result();
}
