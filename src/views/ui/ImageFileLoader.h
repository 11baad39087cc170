#pragma once
// TImageFileLoader: decodes the pending pictures of a file list on worker threads and
// hands each result to the list on the UI thread, as it comes, so that a page of
// hundreds of pictures shows at once and fills in while the window stays responsive.
#include "views/QVImageFileList.h"

#include <QObject>

#include <atomic>
#include <thread>

class TImageFileLoader : public QObject {
    Q_OBJECT
public:
    // The list must outlive the loader.
    explicit TImageFileLoader(TQVImageFileList& list, QObject* parent = nullptr);
    // Stops the pictures not started yet and waits for those being decoded.
    ~TImageFileLoader() override;

    // Starts on the pictures pending in the list now (after any earlier start ends).
    void Start();
    // Pictures of the list wait to be loaded.
    bool Busy() const { return list_.HasPending(); }

signals:
    // One picture of the list was loaded, or failed: the list has changed.
    void Loaded();
    // No picture of the list waits any more.
    void Finished();

private:
    void Stop();

    TQVImageFileList& list_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};
