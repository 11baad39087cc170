/*
 * Offers a drag's files in a single format, text/uri-list, built from the files the drag object
 * gives.
 */
#include "views/ui/IconDragData.h"

#include <QUrl>

namespace {
const QString kUriList = QStringLiteral("text/uri-list");
}

TIconDragData::TIconDragData(std::unique_ptr<TDragFiles> files, const QObject* grid)
    : files_(std::move(files)), grid_(grid)
{
}

QStringList TIconDragData::formats() const { return {kUriList}; }

QVariant TIconDragData::retrieveData(const QString& type, QMetaType preferredType) const
{
    // Any other format, or a drag with no files object, gives an empty variant.
    if (type != kUriList || !files_)
        return {};
    QVariantList urls;
    QByteArray text;
    for (const std::filesystem::path& file : files_->Files()) {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
        urls.push_back(url);
        // Each URL ends with CRLF, as the uri-list format requires.
        text += url.toEncoded() + "\r\n";
    }
    // Qt's own targets take the list; other programs get the bytes of the format.
    if (preferredType.id() == QMetaType::QVariantList)
        return urls;
    return text;
}
