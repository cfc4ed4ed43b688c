/*
 * Turns raw bytes into text of the same length, so an index in the text is also an index in the
 * bytes.
 */
#include "text/ViewText.h"

#include <algorithm>

namespace sorvel {

std::string BytesToViewText(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return {};
    std::string text(static_cast<std::size_t>(count), '\0');
    std::transform(bytes, bytes + count, text.begin(), [](std::uint8_t byte) {
        return (byte == 0 || byte == 9) ? FillerChar : static_cast<char>(byte);
    });
    return text;
}

}  // namespace sorvel
