#pragma once
// A plain in-memory text pane: the reference for the line model, used by the engine's
// tests and by command-line tools. It keeps the whole text as one byte string.

#include "text/TextPane.h"

namespace sorvel {

class MemoryTextPane : public TextPane {
public:
    explicit MemoryTextPane(int heightPixels = 413, int fontPoints = 10)
        : height_(heightPixels), fontPoints_(fontPoints) {}

    void SetHeight(int heightPixels) { height_ = heightPixels; }

    int Height() const override { return height_; }
    int FontSizePoints() const override { return fontPoints_; }
    void SetScrollBars(PaneScrollBars bars) override { scrollBars_ = bars; }
    PaneScrollBars ScrollBars() const override { return scrollBars_; }

    void Clear() override;
    void SetText(std::string_view text) override;
    void AppendLine(std::string_view line) override;
    std::string Text() const override { return text_; }
    bool IsEmpty() const override { return text_.empty(); }

    std::int64_t LineCount() const override;
    std::string LineText(std::int64_t line) const override;
    std::int64_t LineStart(std::int64_t line) const override;

    CaretPos Caret() const override;
    std::int64_t SelStart() const override { return selStart_; }
    std::int64_t SelLength() const override { return selLength_; }
    void SetSelStart(std::int64_t index) override;
    void SetSelLength(std::int64_t length) override;

    void SetWordWrap(bool on) override { wordWrap_ = on; }
    bool WordWrap() const override { return wordWrap_; }
    void SetFocus() override { ++focusCount_; }
    void ScrollLines(int delta) override;
    std::int64_t FirstVisibleIndex() const override { return LineStart(topLine_); }
    void SetFirstVisibleIndex(std::int64_t index) override;
    // Its view is one line high.
    bool EndInView() const override { return topLine_ >= LineCount() - 1; }

    // For tests: how often the pane was given the focus, how often its text was
    // replaced or cleared, and the first visible line.
    int FocusCount() const { return focusCount_; }
    int WriteCount() const { return writeCount_; }
    std::int64_t TopLine() const { return topLine_; }

private:
    // The line and column of a character index.
    CaretPos PosOf(std::int64_t index) const;

    int height_;
    int fontPoints_;
    PaneScrollBars scrollBars_ = PaneScrollBars::None;
    std::string text_;
    std::int64_t selStart_ = 0;
    std::int64_t selLength_ = 0;
    bool wordWrap_ = true;
    int focusCount_ = 0;
    int writeCount_ = 0;
    std::int64_t topLine_ = 0;
};

}  // namespace sorvel
