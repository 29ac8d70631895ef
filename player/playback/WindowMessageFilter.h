#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGlobal>

namespace tv {

// Turns the window messages that the playback library posts from its threads (X11 client
// messages of the atom "TARNVIEW_WINDOW_MESSAGE": message, wParam, lParam) back into a signal on
// the GUI thread. Installs itself on the application while it lives; does nothing outside X11.
class WindowMessageFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit WindowMessageFilter(QObject* parent = nullptr);
    ~WindowMessageFilter() override;

    bool IsActive() const { return atom_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    void windowMessage(quintptr window, quint32 message, qint64 wParam, qint64 lParam);

  private:
    quint32 atom_ = 0;
};

}  // namespace tv
