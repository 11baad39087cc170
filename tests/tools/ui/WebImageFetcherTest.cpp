/*
 * Tests TWebImageFetcher against TLocalWebServer. Fetch builds a fetcher on its own network
 * manager, starts it with full addresses on the local server, waits for Finished and returns the
 * kept files. The tests check which answers become pictures, their order and names, and how the
 * size limits drop pictures.
 */
#include "tools/ui/WebImageFetcher.h"

#include "LocalWebServer.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Encodes a solid square as PNG bytes.
QByteArray Png(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return bytes;
}

std::vector<std::string> Names(const std::vector<TWebImageFile>& files)
{
    std::vector<std::string> names;
    for (const TWebImageFile& file : files)
        names.push_back(file.FileName.filename().string());
    return names;
}

std::vector<TWebImageFile> Fetch(TLocalWebServer& server, const std::vector<QString>& paths, TWebImageLimits limits,
                                 const std::filesystem::path& folder)
{
    QNetworkAccessManager network;
    TWebImageFetcher fetcher(network, folder, limits);
    // The spy is set up before Start so a quick Finished is not missed.
    QSignalSpy finished(&fetcher, &TWebImageFetcher::Finished);
    std::vector<std::string> addresses;
    for (const QString& path : paths)
        addresses.push_back(server.Url(path).toString().toStdString());
    fetcher.Start(addresses, server.Url("/page.html"));
    // Up to 30 seconds for every request to end.
    EXPECT_TRUE(finished.wait(30000));
    return fetcher.Files();
}
}

TEST(WebImageFetcher, KeepsWholePicturesInPageOrder)
{
    TLocalWebServer server;
    QByteArray red = Png(16, Qt::red), blue = Png(24, Qt::blue);
    server.Serve("/red.png", red, "image/png");
    server.Serve("/b/blue", blue, "application/octet-stream");
    server.Redirect("/moved.png", "/red.png");
    server.Redirect("/loop1.png", "/loop2.png");
    server.Redirect("/loop2.png", "/loop1.png");
    server.Serve("/page.html", "<html></html>");
    TTempDir dir;
    std::vector<TWebImageFile> files =
        Fetch(server, {"/red.png", "/missing.png", "/page.html", "/loop1.png", "/moved.png", "/b/blue"}, {}, dir.Path());
    // The 404, the HTML page and the redirect loop give nothing. The redirected picture keeps the
    // name of the address asked for. /b/blue, sent as octet-stream with no extension, is named
    // .png from its bytes. Order is the order of the addresses.
    EXPECT_EQ(Names(files), (std::vector<std::string>{"red.png", "moved.png", "blue.png"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(ReadFileBytes(files[1].FileName), TBytes(red.begin(), red.end()));
    // The file decodes as a picture, and its far corner (23, 23) of the 24-pixel square is blue.
    EXPECT_EQ(QImage(QString::fromStdString(files[2].FileName.string())).pixelColor(23, 23), QColor(Qt::blue));
}

TEST(WebImageFetcher, LeavesOutPicturesPastTheLimits)
{
    TLocalWebServer server;
    QByteArray small = Png(8, Qt::green), large = Png(200, Qt::yellow);
    large += QByteArray(5000 - large.size() % 5000, '\0'); // noise after the picture, for the size
    server.Serve("/small.png", small, "image/png");
    server.Serve("/large.png", large, "image/png");
    TTempDir dir;
    // The first limit is per picture and the second is the total: 2000 bytes each, 1 MiB in all.
    TWebImageLimits each{2000, 1 << 20};
    ASSERT_LT(small.size(), 2000);
    ASSERT_GT(large.size(), 2000);
    EXPECT_EQ(Names(Fetch(server, {"/large.png", "/small.png"}, each, dir.Path())), (std::vector<std::string>{"small.png"}));

    for (int i = 0; i < 4; ++i)
        server.Serve("/s" + QByteArray::number(i) + ".png", small, "image/png");
    // The total allows two and a half small pictures, room for two whole ones but not a third; the
    // check accepts one or two kept.
    TWebImageLimits total{1 << 20, small.size() * 2 + small.size() / 2};
    TTempDir other;
    std::vector<TWebImageFile> files = Fetch(server, {"/s0.png", "/s1.png", "/s2.png", "/s3.png"}, total, other.Path());
    EXPECT_GE(files.size(), 1u);
    EXPECT_LE(files.size(), 2u);
}
