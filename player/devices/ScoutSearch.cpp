#include "ScoutSearch.h"

#include <QMetaObject>

namespace tv {

ScoutSearch::ScoutSearch(QObject* parent) : QObject(parent) {
    SCOUTLINK_SetSearchCallBack(this, &ScoutSearch::OnReport);
}

ScoutSearch::~ScoutSearch() {
    // After both calls the library holds no pointer to this object and reports nothing more;
    // calls already queued to it are dropped with it.
    SCOUTLINK_SetSearchCallBack(nullptr, nullptr);
    SCOUTLINK_StopSearchDevice();
}

bool ScoutSearch::Start(int port) {
    SCOUTLINK_StopSearchDevice();
    return SCOUTLINK_StartSearchDevice(port) == 0;
}

void ScoutSearch::OnReport(DeviceRecord* record, int32_t status, void* user) {
    auto* self = static_cast<ScoutSearch*>(user);
    if (self == nullptr) {
        return;
    }
    if (status < 0 || record == nullptr) {
        QMetaObject::invokeMethod(
            self, [self, status] { emit self->searchEnded(status); }, Qt::QueuedConnection);
        return;
    }
    // The record lives only during this call: the queued call carries a copy.
    DeviceRecord copy = *record;
    copy.name[sizeof(copy.name) - 1] = '\0';
    copy.ip[sizeof(copy.ip) - 1] = '\0';
    QMetaObject::invokeMethod(
        self, [self, copy] { emit self->recorderFound(copy); }, Qt::QueuedConnection);
}

}  // namespace tv
