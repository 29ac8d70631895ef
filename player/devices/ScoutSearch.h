#pragma once

#include <QObject>

#include "scoutlink.h"

namespace tv {

// The recorder search of libscoutlink for one owner. Reports arrive on the search's thread;
// each is copied and handed to the GUI thread as a queued call. Once this object is gone, no
// report reaches anyone. One at a time per process: the library has one result function.
class ScoutSearch : public QObject {
    Q_OBJECT
  public:
    explicit ScoutSearch(QObject* parent = nullptr);
    ~ScoutSearch() override;
    ScoutSearch(const ScoutSearch&) = delete;
    ScoutSearch& operator=(const ScoutSearch&) = delete;

    // Stops a running search and starts a new one on port; false when it did not start.
    bool Start(int port);

  signals:
    void recorderFound(const DeviceRecord& record);
    void searchEnded(int status);

  private:
    static void OnReport(DeviceRecord* record, int32_t status, void* user);
};

}  // namespace tv
