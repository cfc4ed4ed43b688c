// The code page button: WIN -> DOS -> UCODE -> WIN; a large file skips UCODE, and UTF-8 and
// KOI8-R (chosen from the menu) go back to WIN. The menu steps straight into any mode.
#include "text/Utf16Text.h"
#include "view/LineView.h"
#include "view/Viewer.h"

namespace sorvel {

namespace {

// The mode a press of the button steps into.
CodePageMode CycleNext(CodePageMode mode, std::int64_t viewFileSize) {
    switch (mode) {
        case CodePageMode::Win:
            return CodePageMode::Dos;
        case CodePageMode::Dos:
            return viewFileSize < WholeFileLimit ? CodePageMode::Ucode : CodePageMode::Win;
        case CodePageMode::Ucode:
        case CodePageMode::Utf8:
        case CodePageMode::Koi8r:
            break;
    }
    return CodePageMode::Win;
}

}  // namespace

CodePageMode Viewer::ActiveCodePage() const { return state_.Mode; }

bool Viewer::CanChooseCodePage(CodePageMode mode) const {
    // A mode that decodes the whole file by itself needs a file the whole-file view holds.
    return CodecOf(mode).DecodesOnOpening || state_.ViewFileSize < WholeFileLimit;
}

void Viewer::ChooseCodePage(CodePageMode mode) {
    if (CanChooseCodePage(mode)) StepIntoCodePage(mode);
}

void Viewer::StepIntoCodePage(CodePageMode mode) {
    const ModeCodec& codec = CodecOf(mode);
    // The mode and its labels change first, so an error while reading leaves it shown.
    state_.Mode = mode;
    Surface.SetLabel3Caption(codec.Caption);
    Surface.SetLabel4Caption(codec.Label4);
    Surface.ShowNote({});  // a note of the encoding found is moot once a mode is chosen
    // UCODE is decoded here; a mode that decodes text pages renders the page on view again, of
    // the same kind at the same bar position, in place of re-opening a paged file at its first
    // hex page; every other mode re-opens the file.
    if (state_.LineView) {
        TakeLineSelection();  // read in the mode it was made in
        lines_->Rows = LineRows(state_.CurrentFile, state_.ViewFileSize, mode);
        Memo1.SetFocus();
        ShowLinePage();
    } else if (!codec.DecodesOnOpening) {
        LoadUnicodeText(state_.CurrentFile, state_.CurrentFile, Memo1);
    } else if (codec.DecodesTextPages && !state_.WholeFileView) {
        Memo1.SetFocus();
        ShowPage();
    } else {
        Memo1.SetFocus();
        OpenCurrentFile();
    }
}

void Viewer::BitBtn1Click() { StepIntoCodePage(CycleNext(state_.Mode, state_.ViewFileSize)); }

}  // namespace sorvel
