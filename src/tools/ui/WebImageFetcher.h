#pragma once
// Fetches the pictures of a web page into a folder of the program's cache, all at once
// over one network manager, each and all together bounded in size.
#include "tools/WebPageImages.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <filesystem>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

struct TWebImageLimits {
    qint64 BytesEach = kMaxWebImageBytes;
    qint64 BytesTotal = kMaxWebImagesTotalBytes;
};

class TWebImageFetcher : public QObject {
    Q_OBJECT
public:
    TWebImageFetcher(QNetworkAccessManager& network, std::filesystem::path folder, TWebImageLimits limits = {},
                     QObject* parent = nullptr);
    ~TWebImageFetcher() override;

    // Fetches the addresses (as WebImageAddresses gives them) and keeps, in their order,
    // the pictures that came whole; Finished follows, also when there is nothing to fetch.
    // Pictures that fail, are too large, or would pass the total are left out.
    void Start(const std::vector<std::string>& addresses, const QUrl& page);
    // Ends the transfers still running; Finished follows with what has come.
    void Cancel();
    bool Running() const { return pending_ > 0; }
    const std::vector<TWebImageFile>& Files() const { return files_; }

signals:
    void Progress(int done, int total);
    void Finished();

private:
    // False when the picture is too large and left out.
    bool Received(int index, QNetworkReply* reply);
    void Done(int index, QNetworkReply* reply);
    void Keep();

    QNetworkAccessManager& network_;
    std::filesystem::path folder_;
    TWebImageLimits limits_;
    std::vector<std::string> addresses_;
    std::vector<QByteArray> bytes_;
    std::vector<bool> whole_;
    std::vector<QNetworkReply*> replies_;
    std::vector<TWebImageFile> files_;
    qint64 total_ = 0;
    int pending_ = 0;
};
