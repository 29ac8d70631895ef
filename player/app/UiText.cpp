/*
 * Looks a text number up in the shared CLanguage instance.
 */
#include "player/app/UiText.h"

#include "player/app/CLanguage.h"

namespace tv {

QString UiText(int number) {
    return CLanguage::Instance().GetText(number);
}

}  // namespace tv
