#pragma once

#include "avfile_records.h"
#include "player/models/FileInfo.h"

namespace tv {

// The library's file information record in Qt types.
FileInfo ToFileInfo(const RecordFileInfo& record);

}  // namespace tv
