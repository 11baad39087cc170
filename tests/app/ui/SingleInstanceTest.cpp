/*
 * Checks that a second start hands its file arguments over to the first. The first TSingleInstance
 * listens under a name inside a temporary folder. A helper probe program, run as a separate
 * process, passes three paths to it. The first start then emits ArgumentsReceived once, with
 * relative paths made absolute against the probe's working directory. A second test checks that
 * the test environment points the runtime and home folders into the temporary folder, so that
 * neither the default instance name nor the writable standard locations can reach a user's running
 * program or folders.
 */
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
    // The name is a path inside the temporary folder, so this instance cannot meet any other one
    // listening under the default name.
    QString name = QString::fromStdString((dir / "instance").string());
    TSingleInstance first(name);
    ASSERT_TRUE(first.Start());
    QSignalSpy received(&first, &TSingleInstance::ArgumentsReceived);

    // The second start runs in another folder: its relative names mean files there.
    std::filesystem::create_directories(dir / "elsewhere" / "Sub");
    QString elsewhere = QString::fromStdString((dir / "elsewhere").string());
    QProcess second;
    second.setWorkingDirectory(elsewhere);
    // The arguments cover an absolute path, a relative name with a space, and a relative path with
    // '..' in it. The expected list shows the last one folded to elsewhere/Sub/Lib.ICL with its
    // case kept.
    second.start(QString(VEXILON_HANDOVER_PROBE), {name, "/tmp/first.icl", "sec ond.ico", "./Sub/../Sub/Lib.ICL"});
    ASSERT_TRUE(second.waitForStarted());
    // The first start keeps serving while the second runs.
    for (int i = 0; i < 100 && second.state() != QProcess::NotRunning; ++i) {
        QCoreApplication::processEvents();
        second.waitForFinished(50);
    }
    // On failure, the probe's standard output is printed with the exit code to show what went
    // wrong on its side.
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    for (int i = 0; i < 50 && received.isEmpty(); ++i)
        received.wait(50);
    ASSERT_EQ(received.count(), 1);
    // Relative names are resolved against the probe's working directory, not the test's; the
    // absolute one passes unchanged.
    QStringList expected{"/tmp/first.icl", elsewhere + "/sec ond.ico", elsewhere + "/Sub/Lib.ICL"};
    EXPECT_EQ(received[0][0].toStringList().join('\n').toStdString(), expected.join('\n').toStdString());

    // With nobody listening under the name, HandOver returns false.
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
