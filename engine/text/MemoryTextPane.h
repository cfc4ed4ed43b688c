#pragma once
// A plain in-memory text pane on the pane's line model, used by the engine's tests and by
// command-line tools. Its view is one line high and never wraps.

#include "text/PaneLayout.h"
#include "text/TextPane.h"

namespace sorvel {

class MemoryTextPane : public TextPane {
public:
    explicit MemoryTextPane(int heightPixels = 413, int fontPoints = 10)
        : height_(heightPixels), fontPoints_(fontPoints) {}

    void SetHeight(int heightPixels) { height_ = heightPixels; }

    int Height() const override { return height_; }
    int FontSizePoints() const override { return fontPoints_; }
    void SetFontSizePoints(int points) override { fontPoints_ = points; }
    void SetScrollBars(PaneScrollBars bars) override { scrollBars_ = bars; }
    PaneScrollBars ScrollBars() const override { return scrollBars_; }

    void SetChars(std::u32string_view text) override;
    void AppendLineChars(std::u32string_view line) override;
    void SetRows(std::u32string_view rows) override;
    const std::u32string& Chars() const override { return layout_.Text(); }

    std::int64_t LineCount() const override { return layout_.LineCount(); }
    std::u32string LineChars(std::int64_t line) const override { return layout_.LineText(line); }
    std::int64_t LineStart(std::int64_t line) const override { return layout_.LineStart(line); }

    CaretPos Caret() const override { return layout_.PosOf(selStart_ + selLength_); }
    std::int64_t SelStart() const override { return selStart_; }
    std::int64_t SelLength() const override { return selLength_; }
    void SetSelStart(std::int64_t index) override;
    void SetSelLength(std::int64_t length) override;
    std::int64_t SelAnchor() const override {
        return backward_ ? selStart_ + selLength_ : selStart_;
    }
    void SetSelection(std::int64_t anchor, std::int64_t caret) override;

    void SetWordWrap(bool on) override { wordWrap_ = on; }
    bool WordWrap() const override { return wordWrap_; }
    void SetWrapIndent(int columns) override { layout_.SetWrapIndent(columns); }
    int WrapIndent() const { return layout_.WrapIndent(); }
    void SetFocus() override { ++focusCount_; }
    void ScrollLines(int delta) override;
    std::int64_t FirstVisibleIndex() const override { return LineStart(topLine_); }
    void SetFirstVisibleIndex(std::int64_t index) override;
    bool EndInView() const override { return topLine_ >= LineCount() - 1; }

    // For tests: how often the pane was given the focus, how often its text was
    // replaced or cleared, and the first visible line.
    int FocusCount() const { return focusCount_; }
    int WriteCount() const { return writeCount_; }
    std::int64_t TopLine() const { return topLine_; }
    // Whether a lone LF breaks the row on screen: a text set whole, not a dump's rows.
    bool LoneLfBreaks() const { return layout_.LoneLfBreaks(); }

private:
    // A whole new text: caret, selection and view at its start.
    void NewText();
    int height_;
    int fontPoints_;
    PaneScrollBars scrollBars_ = PaneScrollBars::None;
    PaneLayout layout_;
    std::int64_t selStart_ = 0;
    std::int64_t selLength_ = 0;
    bool backward_ = false;  // the caret at the selection's start
    bool wordWrap_ = true;
    int focusCount_ = 0;
    int writeCount_ = 0;
    std::int64_t topLine_ = 0;
};

}  // namespace sorvel
