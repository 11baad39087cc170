#include "app/ui/SingleInstance.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(SingleInstance, HandsArgumentsToTheFirstStart)
{
    TTempDir dir;
    QString name = QString::fromStdString((dir / "instance").string());
    TSingleInstance first(name);
    ASSERT_TRUE(first.Start());
    QSignalSpy received(&first, &TSingleInstance::ArgumentsReceived);

    QProcess second;
    second.start(QString(VEXILON_HANDOVER_PROBE), {name, "/tmp/first.icl", "/tmp/sec ond.ico"});
    ASSERT_TRUE(second.waitForStarted());
    // The first start keeps serving while the second runs.
    for (int i = 0; i < 100 && second.state() != QProcess::NotRunning; ++i) {
        QCoreApplication::processEvents();
        second.waitForFinished(50);
    }
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    for (int i = 0; i < 50 && received.isEmpty(); ++i)
        received.wait(50);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toStringList(), (QStringList{"/tmp/first.icl", "/tmp/sec ond.ico"}));

    EXPECT_FALSE(TSingleInstance::HandOver(QString::fromStdString((dir / "nobody").string()), {"x"}));
}

TEST(SingleInstance, TestsListenAndWriteOnlyInATemporaryFolder)
{
    // A test run never meets the user's running program nor writes into the user's folders.
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
    QString temp = QDir::tempPath() + "/";
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"), home = qEnvironmentVariable("HOME");
    ASSERT_TRUE(runtime.startsWith(temp)) << runtime.toStdString();
    ASSERT_TRUE(home.startsWith(temp)) << home.toStdString();
    EXPECT_TRUE(TSingleInstance::DefaultName().startsWith(runtime + "/"));
    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation})
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(home + "/"))
            << QStandardPaths::writableLocation(location).toStdString();
}
