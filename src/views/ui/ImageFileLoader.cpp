#include "views/ui/ImageFileLoader.h"

#include "common/Error.h"
#include "common/Parallel.h"

#include <memory>

TImageFileLoader::TImageFileLoader(TQVImageFileList& list, QObject* parent) : QObject(parent), list_(list) {}

TImageFileLoader::~TImageFileLoader() { Stop(); }

void TImageFileLoader::Stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    stopping_ = false;
}

void TImageFileLoader::Start()
{
    Stop();
    std::vector<std::filesystem::path> files = list_.PendingFiles();
    if (files.empty())
        return;
    thread_ = std::thread([this, files = std::move(files)] {
        std::string error;
        RunInParallel(files.size(), [&](std::size_t i) {
            // A failed job ends the batch: the way to stop the pictures not started.
            if (stopping_)
                Fail("Stopped.");
            auto item = std::make_shared<TQVImageFileItem>(LoadImageFileItem(files[i], {}));
            QMetaObject::invokeMethod(this, [this, item] {
                // A picture removed meanwhile, or loaded by an earlier start, is not taken.
                if (!list_.Complete(std::move(*item)))
                    return;
                emit Loaded();
                if (!Busy())
                    emit Finished();
            }, Qt::QueuedConnection);
        }, error);
    });
}
