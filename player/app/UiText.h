#pragma once

#include <QString>

namespace tv {

// A text of the current language file by number (empty when the file lacks it).
QString UiText(int number);

}  // namespace tv
