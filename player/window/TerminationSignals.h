#pragma once

#include <QObject>
#include <array>

class QSocketNotifier;

namespace tv {

// SIGTERM and SIGINT close the main window as the user would, on the GUI thread (the handler
// only writes a byte to a pipe). Installed before the sound library starts, which leaves a
// handler that is already set alone instead of swallowing the signals.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

  signals:
    void terminationRequested();

  private:
    static void Handle(int signal);
    void OnReadable();

    std::array<int, 2> pipe_{-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tv
