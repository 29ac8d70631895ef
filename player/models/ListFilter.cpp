/*
 * Turns periods into file-list rows. RowsOf gives one row per file, and Apply keeps the periods
 * that start inside the date's window and match the kind and the camera.
 */
#include "player/models/ListFilter.h"

#include <algorithm>

namespace tv {

std::vector<ListRow> RowsOf(const RecordingPtr& recording) {
    std::vector<ListRow> rows;
    rows.reserve(static_cast<size_t>(recording->files.size()));
    for (int slot = 0; slot < recording->files.size(); ++slot) {
        rows.push_back({recording, slot});
    }
    return rows;
}

std::vector<ListRow> ListFilter::Apply(const std::vector<RecordingPtr>& recordings) const {
    const QDate day = date.ToQDate();
    // Both ends become seconds comparable with recording->start. The pickers' times are cut to
    // whole seconds first.
    const qint64 from = WallSeconds(day, begin.msecsSinceStartOfDay() / 1000);
    const qint64 to = WallSeconds(day, end.msecsSinceStartOfDay() / 1000);
    std::vector<ListRow> rows;
    for (const RecordingPtr& recording : recordings) {
        // Only the start must lie in the window; a period running past the end is still kept.
        if (recording->start < from || recording->start > to) {
            continue;
        }
        // Kind is skipped for the converted list, so every kind passes there.
        if (!convertedList && kind != kAllKinds && kind != recording->kind) {
            continue;
        }
        if (camera == kAllCameras) {
            const std::vector<ListRow> own = RowsOf(recording);
            rows.insert(rows.end(), own.begin(), own.end());
            continue;
        }
        const auto file = std::find_if(recording->files.begin(), recording->files.end(),
                                       [&](const PeriodFile& f) { return f.channel == camera; });
        if (file == recording->files.end()) {
            continue;
        }
        // A copy of the period holding just the matching file, so the row's slot 0 is that file
        // and the shared period is not changed. When several files share the camera, only the
        // first is listed.
        auto single = std::make_shared<Recording>(*recording);
        single->files = {*file};
        rows.push_back({std::move(single), 0});
    }
    return rows;
}

}  // namespace tv
