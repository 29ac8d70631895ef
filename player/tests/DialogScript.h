#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace tv::test {

// Answers the modal dialogs that an action opens, one step per dialog, in order: each step gets
// the dialog when it is the active modal widget. Runs from the event loop of the dialog itself.
class DialogScript : public QObject {
    Q_OBJECT
  public:
    using Step = std::function<void(QWidget* dialog)>;

    explicit DialogScript(std::vector<Step> steps);
    // Steps not taken yet.
    size_t Remaining() const { return steps_.size() - next_; }
    // The accessible names of the dialogs met, in order.
    const QStringList& Seen() const { return seen_; }

    // Common steps.
    static Step EnterPassword(const QString& password, bool save);
    static Step Cancel();
    static Step PressOk();

  private:
    void Poll();

    std::vector<Step> steps_;
    size_t next_ = 0;
    QWidget* last_ = nullptr;
    QStringList seen_;
    QTimer timer_;
};

}  // namespace tv::test
