#pragma once
// What the line view holds while it is on: the file's rows, its line count running in the
// background, and the rows on view. The viewer's own; only Viewer reads it.
//
// Threading: the count runs on a thread of its own and is stopped and joined before the
// index goes; everything else is used on the thread that runs the viewer's commands.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "search/FileSearchCpu.h"
#include "search/LineIndex.h"
#include "view/LineRows.h"

namespace sorvel {

struct LineViewParts {
    LineViewParts(const std::string& path, std::int64_t size, CodePageMode mode)
        : Rows(path, size, mode), Index(std::make_unique<LineIndex>(path, size)) {}
    // Stops the count; the index stays as far as it came.
    void StopCount() {
        Count.request_stop();
        if (Count.joinable()) Count.join();
    }
    // Counts the lines in the background, on every usable core but one, which the window
    // keeps for itself; a file that cannot be read any more ends the count where it came (the
    // view says what is wrong when it reads).
    void StartCount() {
        StopCount();
        Counting = true;
        Count = std::jthread([index = Index.get()](std::stop_token stop) {
            try {
                index->Count(std::move(stop), std::max(UsableCores() - 1, 1));
            } catch (...) {
            }
        });
    }
    // The file grew with its bytes before unchanged: the rows reach the new end and the
    // count keeps what it has, going on over the new bytes only. A few of them after a count
    // that had finished are counted here, so the new lines are numbered at once. False when
    // the index cannot be kept (the count found the file shorter meanwhile).
    bool Grow(const std::string& path, std::int64_t size) {
        const bool counting = Counting;
        const bool finished = Index->Complete();
        StopCount();
        const bool grown = Index->Grow(size);
        if (grown) Rows = LineRows(path, size, Rows.Mode());
        if (counting && finished && size - Index->CountedBytes() <= InlineCountBytes)
            Index->Count({}, 1);
        else if (counting)
            StartCount();
        return grown;
    }
    ~LineViewParts() { StopCount(); }

    // What a grown file's count reads on the viewer's thread: a log's growth between two
    // looks, well under a millisecond from the page cache.
    static constexpr std::int64_t InlineCountBytes = std::int64_t{1} << 20;

    LineRows Rows;
    std::unique_ptr<LineIndex> Index;
    std::jthread Count;
    bool Counting = false;            // started: after the first page, which the count would slow
    std::vector<LineRow> Page;        // the rows on view, top first
    std::vector<LineRow> Shown;       // the rows in the pane (with word wrap, more than Page)
    std::int64_t Top = 0;             // the first row's start
    std::int64_t LastHit = -1;        // the last search hit shown, for F3 to go on after it
    std::int64_t MarginWidth = 0;     // characters before each row's text
    bool NumbersShown = false;        // the margin shows line numbers, not byte offsets
    // The file that follow reads, to see it replaced; 0 once a look found no file under the
    // name, so that any file appearing there is a new one.
    std::uint64_t FollowedInode = 0;
    // The selection in the file's bytes, which outlives the page: the end it is extended
    // from and the caret's end (-1: none). The pane shows the part on view, as the view put
    // it there last; a pane selection other than that is the user's new one.
    std::int64_t SelAnchor = -1;
    std::int64_t SelCaret = -1;
    std::int64_t PlacedAnchor = 0;
    std::int64_t PlacedCaret = 0;
};

}  // namespace sorvel
