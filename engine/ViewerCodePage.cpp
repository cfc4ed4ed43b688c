// The code page button: WIN -> DOS -> UCODE -> WIN; a large file skips UCODE.
#include <string_view>

#include "Utf16Text.h"
#include "Viewer.h"

namespace sorvel {

namespace {

enum class SizeCondition { Any, Small, Large };

struct CycleStep {
    std::string_view Before;  // Label3 before the press
    SizeCondition Size;
    std::string_view Label3, Label4;
    bool DecodeUtf16;  // UCODE is rendered here; WIN and DOS by reopening the file
};

// The first row that matches is taken.
constexpr CycleStep CycleSteps[] = {
    {"WIN", SizeCondition::Any, "DOS", "WIN UCODE", false},
    {"DOS", SizeCondition::Small, "UCODE", "DOS WIN", true},
    {"DOS", SizeCondition::Large, "WIN", "UCODE DOS", false},
    {"UCODE", SizeCondition::Any, "WIN", "UCODE DOS", false},
};

bool SizeMatches(SizeCondition condition, std::int64_t viewFileSize) {
    switch (condition) {
        case SizeCondition::Small:
            return viewFileSize < WholeFileLimit;
        case SizeCondition::Large:
            return viewFileSize >= WholeFileLimit;
        case SizeCondition::Any:
            break;
    }
    return true;
}

}  // namespace

void Viewer::BitBtn1Click() {
    const std::string mode = Surface.Label3Caption();
    for (const CycleStep& step : CycleSteps) {
        if (step.Before != mode || !SizeMatches(step.Size, state_.ViewFileSize)) continue;
        // The labels change first, so an error while reading leaves the new mode shown.
        Surface.SetLabel3Caption(step.Label3);
        Surface.SetLabel4Caption(step.Label4);
        if (step.DecodeUtf16) {
            LoadUnicodeText(state_.CurrentFile, state_.CurrentFile, Memo1);
        } else {
            Memo1.SetFocus();
            OpenCurrentFile();
        }
        return;
    }
}

}  // namespace sorvel
