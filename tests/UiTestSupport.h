#pragma once
// Helpers of the widget tests: answering modal windows and saving screenshots.
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs handle on the next modal window of type T once it is the active one.
template <class T>
void WhenModal(std::function<void(T&)> handle)
{
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, handle] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            watch->stop();
            watch->deleteLater();
            handle(*window);
        }
    });
    watch->start();
}

// Runs action while a watch answers the message boxes it shows; their texts.
QStringList MessagesOf(const std::function<void()>& action);

// With VEXILON_SCREENSHOT_DIR set, the window as it shows is saved there as NAME.png.
void SaveWindowShot(QWidget& window, const char* name);
