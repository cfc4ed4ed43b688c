#include "text/CodePageModes.h"

#include "text/CodePages.h"
#include "text/ViewText.h"

namespace sorvel {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

struct ModeName {
    CodePageMode Mode;
    std::string_view Caption;
};
constexpr ModeName ModeNames[] = {{CodePageMode::Win, "WIN"},
                                  {CodePageMode::Dos, "DOS"},
                                  {CodePageMode::Ucode, "UCODE"},
                                  {CodePageMode::Utf8, "UTF-8"},
                                  {CodePageMode::Koi8r, "KOI8-R"}};

// The decoded modes' text: the substitutions of NUL and TAB follow decoding, so a TAB or NUL
// character of the file shows as the filler whatever its encoding.
std::string DecodedText(CodePageMode mode, std::string_view bytes, bool atFileStart) {
    std::string text;
    if (mode == CodePageMode::Utf8) {
        if (atFileStart && bytes.starts_with(Utf8ByteOrderMark))
            bytes.remove_prefix(Utf8ByteOrderMark.size());
        text = Utf8To1251(bytes);
    } else {
        text = Koi8rToAnsiText(bytes);
    }
    return BytesToViewText(reinterpret_cast<const std::uint8_t*>(text.data()),
                           static_cast<std::int64_t>(text.size()));
}

bool IsDecodedMode(CodePageMode mode) {
    return mode == CodePageMode::Utf8 || mode == CodePageMode::Koi8r;
}

std::string_view AsChars(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return {};
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)};
}

}  // namespace

std::string_view ModeCaption(CodePageMode mode) {
    for (const ModeName& name : ModeNames)
        if (name.Mode == mode) return name.Caption;
    return {};
}

std::optional<CodePageMode> ModeOfCaption(std::string_view caption) {
    for (const ModeName& name : ModeNames)
        if (name.Caption == caption) return name.Mode;
    return std::nullopt;
}

CodePageMode ActiveMode(std::string_view label3Caption) {
    return ModeOfCaption(label3Caption).value_or(CodePageMode::Win);
}

std::string WholeFileText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count) {
    if (IsDecodedMode(mode)) return DecodedText(mode, AsChars(bytes, count), true);
    std::string text = BytesToViewText(bytes, count);
    if (mode == CodePageMode::Dos) text = OemToAnsiText(text);
    return text;
}

std::string TextPageText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count,
                         std::int64_t offset) {
    if (IsDecodedMode(mode)) return DecodedText(mode, AsChars(bytes, count), offset == 0);
    return BytesToViewText(bytes, count);
}

}  // namespace sorvel
