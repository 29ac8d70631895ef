#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <thread>
#include <type_traits>
#include <utility>

namespace tv {

// Runs work on a thread of its own and returns its result. Meanwhile the GUI thread goes on
// painting and taking its timers and queued calls; the user's input waits until the work is
// done, so that nothing the user does can reach the object being worked on. For library calls
// that read files or open devices and would otherwise freeze the window.
template <class Work>
std::invoke_result_t<Work&> BesideGui(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    QEventLoop loop;
    auto finish = [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    if constexpr (std::is_void_v<Result>) {
        std::thread worker([&] {
            work();
            finish();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop may have been left early (the application quits): the work still ends first.
        worker.join();
    } else {
        Result result{};
        std::thread worker([&] {
            result = work();
            finish();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        return result;
    }
}

}  // namespace tv
