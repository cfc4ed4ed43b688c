/*
 * Answers whether some font has a character from one merged set, built at the first question
 * beyond ASCII and kept until the program ends.
 */
#include "FontCoverage.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <unordered_map>

namespace sorvel {

namespace {

struct CharSetFree {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetFree>;

// The characters of every font fontconfig lists, in one set, made once.
CharSet AllFontsCharSet() {
    CharSet all(FcCharSetCreate());
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        // The set found belongs to the font's pattern: it is merged before FcFontSetDestroy and
        // not destroyed on its own.
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch)
            FcCharSetMerge(all.get(), chars, nullptr);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return all;
}

}  // namespace

bool AnyFontHas(char32_t c) {
    // ASCII is taken as present, so 'A' (0x41) does not cause the font listing.
    if (c < 0x80) return true;
    static const CharSet all = AllFontsCharSet();
    return FcCharSetHasChar(all.get(), static_cast<FcChar32>(c)) != FcFalse;
}

}  // namespace sorvel
