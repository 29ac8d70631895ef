#pragma once

#include <string>

namespace tv {

// A number with a fixed count of decimals, as "%.*f" prints it in the C locale, whatever
// locale the host program has set (a decimal comma would break both file kinds).
std::string FixedNumber(double value, int decimals);

}  // namespace tv
