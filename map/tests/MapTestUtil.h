#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace tv::carto::test {

// Runs the event loop until pred holds or the time is up; returns pred's last answer.
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void Pump(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// A top-level window with its own X window, standing in for the program's map control.
inline std::unique_ptr<QWidget> MakeHost(int width = 640, int height = 480) {
    auto host = std::make_unique<QWidget>();
    host->setAttribute(Qt::WA_NativeWindow);
    host->resize(width, height);
    host->move(0, 0);
    return host;
}

inline std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

}  // namespace tv::carto::test
