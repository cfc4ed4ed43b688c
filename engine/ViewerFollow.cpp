// Reload and follow: the file on view read again, once (F5) or whenever its size changes.
#include "FileAccess.h"
#include "Utf16Text.h"
#include "Viewer.h"

namespace sorvel {

void Viewer::Reload() {
    if (state_.CurrentFile.empty()) return;
    if (state_.WholeFileView) {
        // The text again in the code page on view; a file grown large opens paged.
        if (ActiveCodePage() == CodePageMode::Ucode &&
            GetFileSize64(state_.CurrentFile) < WholeFileLimit) {
            MeasureFile();
            LoadUnicodeText(state_.CurrentFile, state_.CurrentFile, Memo1);
        } else {
            OpenCurrentFile();
        }
        return;
    }
    MeasureFile();
    SetupPageBar();  // a position past the new range drops to it and renders
    ShowPage();
}

void Viewer::SetFollow(bool on) {
    following_ = on && !state_.CurrentFile.empty();
    followed_ = following_ ? state_.CurrentFile : std::string();
    followedStamp_ = GetFileStamp(followed_);
}

void Viewer::FollowTick() {
    if (!following_ || state_.CurrentFile != followed_) {
        following_ = false;
        return;
    }
    const FileStamp stamp = GetFileStamp(state_.CurrentFile);
    if (stamp == followedStamp_) return;
    followedStamp_ = stamp;
    const std::int64_t size = stamp.Size;
    if (size == state_.ViewFileSize) {
        // Rewritten in place: the same view of the new bytes.
        if (state_.WholeFileView) {
            const std::int64_t selStart = Memo1.SelStart(), selLength = Memo1.SelLength();
            Reload();
            Memo1.SetSelStart(selStart);
            Memo1.SetSelLength(selLength);
        } else {
            ShowPage();
        }
        return;
    }
    if (state_.WholeFileView) {
        // Like tail -f: a caret at the end of the text stays at its end.
        const bool atEnd =
            Memo1.SelStart() + Memo1.SelLength() >= static_cast<std::int64_t>(Memo1.Text().size());
        Reload();
        if (!atEnd) return;
        if (state_.WholeFileView) {
            Memo1.SetSelStart(static_cast<std::int64_t>(Memo1.Text().size()));
            Memo1.SetSelLength(0);
        } else {
            ScrollBar1.SetPosition(ScrollBar1.Max());  // grown large: its last page
        }
        return;
    }
    // A file of one page is at its end wherever the bar stands.
    const bool atEnd = ScrollBar1.Position() >= ScrollBar1.Max() || ScrollBar1.Max() <= 1;
    const bool shrank = size < state_.ViewFileSize;
    const std::int64_t before = ScrollBar1.Position();
    MeasureFile();
    SetupPageBar();
    if (atEnd || shrank) ScrollBar1.SetPosition(ScrollBar1.Max());
    // The page on view reads the file again unless moving the bar did so already.
    if (ScrollBar1.Position() == before) ShowPage();
}

}  // namespace sorvel
