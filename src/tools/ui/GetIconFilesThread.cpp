/*
 * Runs ScanIconFiles on a worker thread and posts one row for each matching file, followed by an
 * end notice, to the pane's thread; each is tagged with the scan's number.
 */
#include "tools/ui/GetIconFilesThread.h"

#include "tools/IconFileList.h"
#include "tools/ui/frmFile.h"

#include <QFile>
#include <QMimeDatabase>

TGetIconFilesThread::TGetIconFilesThread(std::string patterns, std::filesystem::path folder, TfrmFile* pane, int scan)
    : patterns_(std::move(patterns)), folder_(std::move(folder)), pane_(pane), scan_(scan)
{
    // The thread starts from the constructor, after all members are set, so run sees them filled
    // in.
    start();
}

TGetIconFilesThread::~TGetIconFilesThread()
{
    // The scan polls isInterruptionRequested, so wait returns once the scan notices the request.
    requestInterruption();
    wait();
}

void TGetIconFilesThread::run()
{
    // Made inside run so the database is used only on the worker thread.
    QMimeDatabase types;
    ScanIconFiles(
        folder_, patterns_, [this] { return isInterruptionRequested(); },
        [this, &types](const std::filesystem::path& file) {
            QString path = QFile::decodeName(file.c_str());
            QMimeType type = types.mimeTypeForFile(path);
            // A type the desktop does not know is named after the extension.
            QString typeName = type.isDefault() || type.comment().isEmpty()
                                   ? QFile::decodeName(file.extension().c_str()).mid(1).toUpper() + " File"
                                   : type.comment();
            TIconFileRow row{QFile::decodeName(file.filename().c_str()), typeName, type.name(), ShownIconCount(file)};
            // Queued to the pane's thread; dropped there when the pane has gone.
            QMetaObject::invokeMethod(pane_, [pane = pane_, scan = scan_, row] { pane->AddRow(scan, row); },
                                      Qt::QueuedConnection);
        });
    // Posted also when the scan was interrupted, so the pane learns that this scan ended.
    QMetaObject::invokeMethod(pane_, [pane = pane_, scan = scan_] { pane->ScanEnded(scan); }, Qt::QueuedConnection);
}
