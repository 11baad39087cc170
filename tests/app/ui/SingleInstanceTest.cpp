#include "app/ui/SingleInstance.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Run by the test below in a second process: a later start with two arguments.
TEST(SingleInstance, SecondStart)
{
    QByteArray name = qgetenv("VEXILON_SECOND_START");
    if (name.isEmpty())
        GTEST_SKIP() << "run as the second process of HandsArgumentsToTheFirstStart";
    TSingleInstance instance(QString::fromLocal8Bit(name));
    ASSERT_FALSE(instance.Start());
    ASSERT_TRUE(TSingleInstance::HandOver(QString::fromLocal8Bit(name), {"/tmp/first.icl", "/tmp/sec ond.ico"}));
}

TEST(SingleInstance, HandsArgumentsToTheFirstStart)
{
    TTempDir dir;
    QString name = QString::fromStdString((dir / "instance").string());
    TSingleInstance first(name);
    ASSERT_TRUE(first.Start());
    QSignalSpy received(&first, &TSingleInstance::ArgumentsReceived);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXILON_SECOND_START", name);
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstance.SecondStart"});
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
