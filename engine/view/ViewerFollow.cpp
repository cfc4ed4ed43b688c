// Reload and follow: the file on view read again, once (F5) or whenever its size changes.
#include <algorithm>
#include <optional>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "text/Utf16Text.h"
#include "view/LineView.h"
#include "view/PageRender.h"
#include "view/Viewer.h"

namespace sorvel {
namespace {

// A file that is gone (or cannot be opened) is said to be so before the view changes: its
// stat alone would make it an empty file of size 0.
void RequireOpenable(const std::string& path) { const ReadOnlyFile file(path); }

}  // namespace

void Viewer::Reload() {
    if (state_.CurrentFile.empty()) return;
    StopScan();
    RequireOpenable(state_.CurrentFile);
    if (state_.WholeFileView) {
        ReloadWholeText();
        return;
    }
    if (state_.LineView) {
        const std::int64_t top = lines_->Top;
        MeasureFile();
        EnterLineView(top, false);
        return;
    }
    MeasureFile();
    SetupPageBarQuietly();  // a position past the new range drops to it, rendered once below
    ShowPage();
}

// The reader stays where they were: the selection and the first line on view. A view
// scrolled to the end follows the end, like tail -f, and so does a caret at the end, which
// leaves the view where the reader scrolled it.
void Viewer::ReloadWholeText() {
    const std::int64_t selStart = Memo1.SelStart(), selLength = Memo1.SelLength();
    const std::int64_t top = Memo1.FirstVisibleIndex();
    const bool caretAtEnd = selStart + selLength >= static_cast<std::int64_t>(Memo1.Text().size());
    const bool viewAtEnd = Memo1.EndInView();
    const CodePageMode mode = ActiveCodePage();
    // The byte at the top of the view, where each character is one byte of the file.
    std::optional<std::int64_t> topByte;
    if (!viewAtEnd && CodecOf(mode).OneBytePerChar) topByte = top;
    // The text again in the code page on view; a file grown large opens paged.
    if (!CodecOf(mode).DecodesOnOpening && GetFileSize64(state_.CurrentFile) < WholeFileLimit) {
        MeasureFile();
        LoadUnicodeText(state_.CurrentFile, state_.CurrentFile, Memo1);
    } else {
        OpenCurrentFile();
    }
    if (!state_.WholeFileView) {
        ShowGrownText(topByte);
        return;
    }
    const auto size = static_cast<std::int64_t>(Memo1.Text().size());
    Memo1.SetSelStart(caretAtEnd ? size : selStart);
    Memo1.SetSelLength(caretAtEnd ? 0 : selLength);
    // After the selection, which scrolls to its caret.
    Memo1.SetFirstVisibleIndex(viewAtEnd ? size : top);
}

// Grown past the whole-file limit (a log that is followed, most often): text pages, as the
// text was read (hex for UCODE, whose text pages would show its raw UTF-16), at the page
// that begins with the row of the byte on top, or else (a view at the end, or characters
// that are not bytes) at the last page.
void Viewer::ShowGrownText(std::optional<std::int64_t> topByte) {
    const std::int64_t before = ScrollBar1.Position();
    state_.TextView = CodecOf(ActiveCodePage()).DecodesOnOpening;
    // A text page at position p begins with row p - 1.
    ScrollBar1.SetPosition(topByte ? *topByte / PageRowBytes + 1 : EndPagePosition());
    if (ScrollBar1.Position() == before) ShowPage();  // moving the bar renders already
    if (!topByte) ShowPageEnd();
}

// The bar's Max shows a last page of LinesPerPage 16-byte rows: a text page there holds a
// third of a text page's bytes, a few lines at the top of an empty pane. The text page that
// ends at the file's end is a whole one.
std::int64_t Viewer::EndPagePosition() const {
    if (!state_.TextView) return ScrollBar1.Max();
    const std::int64_t pageBytes = TextPageBytes(state_.LinesPerPage);
    const std::int64_t firstRow =
        (std::max<std::int64_t>(state_.ViewFileSize - pageBytes, 0) + PageRowBytes - 1) /
        PageRowBytes;
    return std::clamp<std::int64_t>(firstRow + 1, 1, ScrollBar1.Max());
}

bool Viewer::PageAtEnd() const {
    const PageWindow page = PageOnView();
    return ScrollBar1.Position() >= ScrollBar1.Max() || ScrollBar1.Max() <= 1 ||
           page.Offset + page.Count >= state_.ViewFileSize;
}

// A text page of short lines holds more lines than the pane shows: at the file's end the
// newest of them are the ones to see.
void Viewer::ShowPageEnd() {
    if (state_.TextView) Memo1.SetFirstVisibleIndex(static_cast<std::int64_t>(Memo1.Text().size()));
}

void Viewer::SetFollow(bool on) {
    following_ = on && !state_.CurrentFile.empty();
    followedStamp_ = following_ ? GetFileStamp(state_.CurrentFile) : FileStamp{};
    goneSince_.reset();
}

void Viewer::FollowTick(FollowClock::time_point now) {
    if (!following_) return;
    FollowInputEnd();
    const FileStamp stamp = GetFileStamp(state_.CurrentFile);
    try {
        if (!state_.LineView || stamp.Inode != 0)
            goneSince_.reset();
        else if (!goneSince_)
            goneSince_ = now;
        else if (now - *goneSince_ >= RotationWait)
            RequireOpenable(state_.CurrentFile);
        if (stamp == followedStamp_) return;
        followedStamp_ = stamp;
        FollowChange(stamp.Size);
    } catch (const FileError&) {
        following_ = false;  // said once; the next ticks would only say it again
        throw;
    }
}

void Viewer::FollowChange(std::int64_t size) {
    if (state_.LineView) {
        FollowLines();  // waits, without an error, while the name names no file (see FollowTick)
        return;
    }
    RequireOpenable(state_.CurrentFile);
    if (state_.WholeFileView) {
        ReloadWholeText();  // grown, shrunk or rewritten in place
        return;
    }
    if (size == state_.ViewFileSize) {
        ShowPage();  // rewritten in place: the same page of the new bytes
        return;
    }
    // A file of one page is at its end wherever the bar stands.
    const bool atEnd = PageAtEnd();
    const bool shrank = size < state_.ViewFileSize;
    MeasureFile();
    SetupPageBarQuietly();
    if (atEnd || shrank) SetBarQuietly(EndPagePosition());
    ShowPage();
    if (atEnd || shrank) ShowPageEnd();
}

}  // namespace sorvel
