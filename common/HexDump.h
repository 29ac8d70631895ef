#pragma once

#include <cstddef>
#include <string>

namespace tv {

// Uppercase hex pairs without separators. When the room (including the terminating NUL and one
// spare) is smaller than 2 x length + 2, only (room - 2) / 2 bytes are dumped.
std::string HexDump(const void* data, size_t length, size_t room);

}  // namespace tv
