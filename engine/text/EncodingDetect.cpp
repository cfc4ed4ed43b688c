#include "text/EncodingDetect.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "files/FileAccess.h"
#include "text/CodePages.h"

namespace sorvel {
namespace {

struct EncodingName {
    FoundEncoding Encoding;
    std::string_view Name;
};
constexpr EncodingName EncodingNames[] = {
    {FoundEncoding::Ascii, "ASCII"},  {FoundEncoding::Utf8, "UTF-8"},
    {FoundEncoding::Ucode, "UCODE"},  {FoundEncoding::Win, "WIN"},
    {FoundEncoding::Dos, "DOS"},      {FoundEncoding::Koi8r, "KOI8-R"},
    {FoundEncoding::Binary, "binary"}};

// uchardet's names of the encodings a mode reads.
constexpr EncodingName CharsetNames[] = {
    {FoundEncoding::Win, "WINDOWS-1251"}, {FoundEncoding::Dos, "IBM866"},
    {FoundEncoding::Koi8r, "KOI8-R"},     {FoundEncoding::Ucode, "UTF-16LE"},
    {FoundEncoding::Ucode, "UTF-16BE"},   {FoundEncoding::Utf8, "UTF-8"}};

// Whether the bytes are well-formed UTF-8 (a sequence cut by their end allowed unless whole).
bool IsUtf8(std::string_view bytes, bool whole) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= n) return !whole;
            const unsigned char next = p[i + k];
            if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// UTF-16 without a mark: in one of the two byte lanes nearly every byte is the high byte of
// a Latin or Cyrillic character (0x00 or 0x04), in the other few are.
bool LooksLikeUtf16(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    std::array<std::size_t, 2> high{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0' || bytes[i] == '\x04') ++high[i % 2];
    const std::size_t lane = bytes.size() / 2;
    const auto mostly = [lane](std::size_t count) { return count * 10 >= lane * 9; };
    const auto few = [lane](std::size_t count) { return count * 2 < lane; };
    return (mostly(high[0]) && few(high[1])) || (mostly(high[1]) && few(high[0]));
}

bool IsBinaryByte(unsigned char byte) {
    return byte == 0 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' &&
                         byte != '\f' && byte != '\v' && byte != 0x1B);
}

// Russian letters in the Windows-1251 reading: small ones count twice, as running text has
// far more of them than capitals.
int LetterScore(std::string_view ansi) {
    int score = 0;
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE0 || byte == 0xB8)
            score += 2;
        else if (byte >= 0xC0 || byte == 0xA8)
            score += 1;
    }
    return score;
}

// Where uchardet names none of the three pages (it errs on short texts): the page whose
// reading holds the most Russian letters, for a text whose letters are mostly not ASCII;
// otherwise a Latin text, which WIN reads as well as any.
FoundEncoding BestCyrillicPage(std::string_view bytes) {
    std::size_t high = 0, latin = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            ++high;
        else if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
            ++latin;
    }
    if (high <= latin) return FoundEncoding::Win;
    std::string highBytes;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) highBytes += c;
    const int win = LetterScore(highBytes);
    const int dos = LetterScore(OemToAnsiText(highBytes));
    const int koi = LetterScore(Koi8rToAnsiText(highBytes));
    if (dos > win && dos >= koi) return FoundEncoding::Dos;
    if (koi > win && koi > dos) return FoundEncoding::Koi8r;
    return FoundEncoding::Win;
}

FoundEncoding AskUchardet(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (detector && uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) == 0) {
        uchardet_data_end(detector.get());
        const std::string_view charset = uchardet_get_charset(detector.get());
        for (const EncodingName& name : CharsetNames)
            if (name.Name == charset) return name.Encoding;
    }
    return BestCyrillicPage(bytes);
}

}  // namespace

std::string_view FoundEncodingName(FoundEncoding encoding) {
    for (const EncodingName& name : EncodingNames)
        if (name.Encoding == encoding) return name.Name;
    return {};
}

std::optional<CodePageMode> ModeOfEncoding(FoundEncoding encoding) {
    switch (encoding) {
        case FoundEncoding::Utf8:
            return CodePageMode::Utf8;
        case FoundEncoding::Ucode:
            return CodePageMode::Ucode;
        case FoundEncoding::Win:
            return CodePageMode::Win;
        case FoundEncoding::Dos:
            return CodePageMode::Dos;
        case FoundEncoding::Koi8r:
            return CodePageMode::Koi8r;
        case FoundEncoding::Ascii:
        case FoundEncoding::Binary:
            break;
    }
    return std::nullopt;
}

FoundEncoding DetectEncoding(std::string_view bytes, bool whole) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return FoundEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return FoundEncoding::Ucode;
    if (LooksLikeUtf16(bytes)) return FoundEncoding::Ucode;
    // A few control bytes are text (a form feed, an escape of a coloured log); more are not.
    const auto binary = std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return IsBinaryByte(static_cast<unsigned char>(c));
    });
    if (std::find(bytes.begin(), bytes.end(), '\0') != bytes.end() ||
        static_cast<std::size_t>(binary) * 100 > bytes.size())
        return FoundEncoding::Binary;
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return FoundEncoding::Ascii;
    if (IsUtf8(bytes, whole)) return FoundEncoding::Utf8;
    return AskUchardet(bytes);
}

FoundEncoding DetectFileEncoding(const std::string& path) {
    const ReadOnlyFile file(path);
    std::string bytes(static_cast<std::size_t>(DetectBytes), '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return DetectEncoding(bytes, bytes.size() < static_cast<std::size_t>(DetectBytes));
}

}  // namespace sorvel
