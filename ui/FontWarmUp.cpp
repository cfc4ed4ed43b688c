#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace sorvel {

// FcInit loads the configuration Qt's font database then finds in place; a failure leaves
// Qt to report it as it would have.
FontWarmUp::FontWarmUp() : loading_([] { static_cast<void>(FcInit()); }) {}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait() {
    if (loading_.joinable()) loading_.join();
}

}  // namespace sorvel
