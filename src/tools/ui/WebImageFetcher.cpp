/*
 * Fetches all the given addresses at once and keeps the pictures that arrived whole. Start opens
 * one reply per address. readyRead feeds Received, which appends the bytes and aborts a reply that
 * would pass either size limit. finished calls Done, which marks the picture whole only on
 * success. When the last reply ends, Keep stores the whole pictures in address order through
 * KeepWebImage and emits Finished.
 */
#include "tools/ui/WebImageFetcher.h"

#include "common/Error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
constexpr int kMaxRedirects = 5;
constexpr int kTransferTimeoutMs = 30000;
}

TWebImageFetcher::TWebImageFetcher(QNetworkAccessManager& network, std::filesystem::path folder, TWebImageLimits limits,
                                   QObject* parent)
    : QObject(parent), network_(network), folder_(std::move(folder)), limits_(limits)
{
}

TWebImageFetcher::~TWebImageFetcher()
{
    // Disconnected first, so the finished signal that abort raises does not reach Done on an
    // object being destroyed.
    for (QNetworkReply* reply : replies_)
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
}

void TWebImageFetcher::Start(const std::vector<std::string>& addresses, const QUrl& page)
{
    addresses_ = addresses;
    bytes_.assign(addresses.size(), {});
    whole_.assign(addresses.size(), false);
    replies_.assign(addresses.size(), nullptr);
    files_.clear();
    total_ = 0;
    pending_ = static_cast<int>(addresses.size());
    if (pending_ == 0) {
        // Queued so that Finished comes after Start returns, just as it does when replies are
        // pending.
        QTimer::singleShot(0, this, [this] { emit Finished(); });
        return;
    }
    for (int i = 0; i < static_cast<int>(addresses.size()); ++i) {
        QNetworkRequest request(QUrl(QString::fromStdString(addresses[i])));
        // Refuses redirects that go from https to http, and stops after kMaxRedirects.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        // Qt ends a transfer that moves no bytes for this long.
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setHeader(QNetworkRequest::UserAgentHeader, "VexilonPro/" VEXILON_VERSION);
        // The page address is sent as the referrer without user name, password or fragment.
        request.setRawHeader("Referer", page.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment));
        QNetworkReply* reply = network_.get(request);
        replies_[i] = reply;
        connect(reply, &QNetworkReply::readyRead, this, [this, i, reply] { Received(i, reply); });
        connect(reply, &QNetworkReply::finished, this, [this, i, reply] { Done(i, reply); });
    }
}

bool TWebImageFetcher::Received(int index, QNetworkReply* reply)
{
    QByteArray more = reply->readAll();
    // Example with the default limits: 15 MiB already received plus a 2 MiB chunk make 17 MiB,
    // over the 16 MiB allowed per picture, so those 15 MiB leave the total and the picture is
    // dropped.
    bool tooLarge = bytes_[index].size() + more.size() > limits_.BytesEach || total_ + more.size() > limits_.BytesTotal;
    if (tooLarge) {
        // Left out whole: a cut picture would only mislead.
        total_ -= bytes_[index].size();
        bytes_[index].clear();
        reply->abort();
        return false;
    }
    bytes_[index] += more;
    total_ += more.size();
    return true;
}

void TWebImageFetcher::Done(int index, QNetworkReply* reply)
{
    // The error test comes first; after a successful end, Received reads what readyRead left
    // unread and can still drop the picture.
    whole_[index] = reply->error() == QNetworkReply::NoError && Received(index, reply);
    replies_[index] = nullptr;
    reply->deleteLater();
    int total = static_cast<int>(addresses_.size());
    // Example with three addresses: the first reply to end takes pending_ from 3 to 2 and reports
    // 1 of 3.
    emit Progress(total - --pending_, total);
    if (pending_ == 0)
        Keep();
}

void TWebImageFetcher::Cancel()
{
    for (QNetworkReply* reply : replies_)
        if (reply)
            reply->abort(); // each reports finished, and the last keeps what came
}

void TWebImageFetcher::Keep()
{
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        if (!whole_[i])
            continue;
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bytes_[i].constData()),
                                            static_cast<std::size_t>(bytes_[i].size()));
        std::string ignored;
        // An error from one picture is swallowed, so the remaining pictures are still kept.
        CatchAtEdge(ignored, [&] {
            if (TWebImageFile file = KeepWebImage(folder_, addresses_[i], bytes); !file.FileName.empty())
                files_.push_back(file);
        });
    }
    // Frees the received bytes; files_ holds what was stored.
    bytes_.clear();
    emit Finished();
}
