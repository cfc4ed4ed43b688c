// The code page button: WIN -> DOS -> UCODE -> WIN; a large file skips UCODE, and UTF-8 and
// KOI8-R (chosen from the menu) go back to WIN. The menu steps straight into any mode.
#include <string_view>

#include "text/Utf16Text.h"
#include "view/Viewer.h"

namespace sorvel {

namespace {

// What stepping into a mode does: the two labels, then decoding or re-opening the file.
struct ModeEntry {
    CodePageMode Mode;
    std::string_view Label4;
    bool DecodeUtf16;  // UCODE is rendered here; every other mode by reopening the file
    // The modes that convert text pages render the page on view again, of the same kind at
    // the same bar position, in place of re-opening a paged file at its first hex page.
    bool KeepsPage;
};

constexpr ModeEntry ModeEntries[] = {
    {CodePageMode::Win, "UCODE DOS", false, false}, {CodePageMode::Dos, "WIN UCODE", false, false},
    {CodePageMode::Ucode, "DOS WIN", true, false},  {CodePageMode::Utf8, "WIN DOS", false, true},
    {CodePageMode::Koi8r, "WIN DOS", false, true},
};

enum class SizeCondition { Any, Small, Large };

struct CycleStep {
    std::string_view Before;  // Label3 before the press
    SizeCondition Size;
    CodePageMode Into;
};

// The first row that matches is taken.
constexpr CycleStep CycleSteps[] = {
    {"WIN", SizeCondition::Any, CodePageMode::Dos},
    {"DOS", SizeCondition::Small, CodePageMode::Ucode},
    {"DOS", SizeCondition::Large, CodePageMode::Win},
    {"UCODE", SizeCondition::Any, CodePageMode::Win},
    {"UTF-8", SizeCondition::Any, CodePageMode::Win},
    {"KOI8-R", SizeCondition::Any, CodePageMode::Win},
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

const ModeEntry& EntryOf(CodePageMode mode) {
    for (const ModeEntry& entry : ModeEntries)
        if (entry.Mode == mode) return entry;
    return ModeEntries[0];
}

}  // namespace

CodePageMode Viewer::ActiveCodePage() const { return ActiveMode(Surface.Label3Caption()); }

bool Viewer::CanChooseCodePage(CodePageMode mode) const {
    return mode != CodePageMode::Ucode || SizeMatches(SizeCondition::Small, state_.ViewFileSize);
}

void Viewer::ChooseCodePage(CodePageMode mode) {
    if (CanChooseCodePage(mode)) StepIntoCodePage(mode);
}

void Viewer::StepIntoCodePage(CodePageMode mode) {
    const ModeEntry& entry = EntryOf(mode);
    // The labels change first, so an error while reading leaves the new mode shown.
    Surface.SetLabel3Caption(ModeCaption(mode));
    Surface.SetLabel4Caption(entry.Label4);
    if (entry.DecodeUtf16) {
        LoadUnicodeText(state_.CurrentFile, state_.CurrentFile, Memo1);
    } else if (entry.KeepsPage && !state_.WholeFileView) {
        Memo1.SetFocus();
        ShowPage();
    } else {
        Memo1.SetFocus();
        OpenCurrentFile();
    }
}

void Viewer::BitBtn1Click() {
    const std::string mode = Surface.Label3Caption();
    for (const CycleStep& step : CycleSteps) {
        if (step.Before != mode || !SizeMatches(step.Size, state_.ViewFileSize)) continue;
        StepIntoCodePage(step.Into);
        return;
    }
}

}  // namespace sorvel
