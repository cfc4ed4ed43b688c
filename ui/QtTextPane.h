#pragma once
// Memo1 on Qt: a read-only view of the engine's pane characters, drawn by the pane itself
// from the engine's line model. The pane lays out and paints only the rows in sight, each
// character in its cells of a fixed-pitch font, so that any text opens,
// wraps and scrolls at once, however long its lines. It owns the caret and the selection.
// Threading: a widget: GUI thread only.

#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QBasicTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QVarLengthArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ShownRows.h"
#include "text/PaneLayout.h"
#include "text/TextPane.h"

class QMenu;

namespace sorvel {

// The character shown for one Windows-1251 byte (the engine's pane character as a QChar).
QChar PaneGlyph(std::uint8_t byte);
// The text as shown: CR LF and (unless in a dump's rows) a lone LF break the
// line ("\n"), a TAB is a TAB, every other character is its glyph.
QString PaneDisplayText(std::u32string_view chars, bool loneLfBreaks = true);
QString PaneDisplayText(std::string_view bytes, bool loneLfBreaks = true);
// The text as copied, which is the text as shown: the characters themselves, a control
// character or a bidirectional control as the stand-in the reader saw.
QString PaneCopyText(std::u32string_view chars, bool loneLfBreaks = true);

class QtTextPane : public QAbstractScrollArea, public TextPane {
    Q_OBJECT
public:
    explicit QtTextPane(QWidget* parent = nullptr);
    ~QtTextPane() override;
    // On X11: whether a copy of its rows on the server came after the request numbered
    // `sequence` (an event's low 16 bits).
    bool CopiedAfter(std::uint16_t sequence) const;
    // A glyph of a plain cell: below Hebrew, or from General Punctuation to Glagolitic.
    static bool PlainGlyph(char32_t glyph) {
        return glyph < 0x0590 || (glyph >= 0x2000 && glyph < 0x2C00);
    }

    int Height() const override { return height(); }
    int FontSizePoints() const override { return font().pointSize(); }
    void SetFontSizePoints(int points) override;
    // Off: every cell drawn as text, which the cells' pictures must match pixel for pixel.
    void SetCellImages(bool on);
    int CellImageRows() const { return cellImageRows_; }  // of the last paint
    void SetScrollBars(PaneScrollBars bars) override;
    PaneScrollBars ScrollBars() const override { return scrollBars_; }

    void SetChars(std::u32string_view text) override;
    void AppendLineChars(std::u32string_view line) override;
    void SetRows(std::u32string_view rows) override;
    const std::u32string& Chars() const override { return layout_.Text(); }
    // Counts the changes of the text, so that what is made of it (the text a screen reader
    // is given) is made once per text.
    std::uint64_t TextRevision() const { return textRevision_; }

    std::int64_t LineCount() const override { return layout_.LineCount(); }
    std::u32string LineChars(std::int64_t line) const override { return layout_.LineText(line); }
    std::int64_t LineStart(std::int64_t line) const override { return layout_.LineStart(line); }

    CaretPos Caret() const override;
    std::int64_t SelStart() const override { return std::min(anchor_, caret_); }
    std::int64_t SelLength() const override;
    void SetSelStart(std::int64_t index) override;
    void SetSelLength(std::int64_t length) override;
    std::int64_t SelAnchor() const override { return anchor_; }
    void SetSelection(std::int64_t anchor, std::int64_t caret) override;

    void SetWordWrap(bool on) override;
    bool WordWrap() const override { return wordWrap_; }
    void SetWrapIndent(int columns) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    void ScrollLines(int delta) override;
    std::int64_t FirstVisibleIndex() const override { return layout_.Row(TopLine()).Start; }
    void SetFirstVisibleIndex(std::int64_t index) override;
    bool EndInView() const override;
    std::int64_t RowsInView() const override;
    std::int64_t LinesInView() const override;

    // The first row on view (a row of a wrapped line counts); for tests and the wheel.
    std::int64_t TopLine() const;
    // Where the character at `index` is drawn, in the viewport's coordinates (a wide one two
    // cells, a line's end one); empty when its row is out of sight. For screen readers.
    QRect CharacterRect(std::int64_t index) const;
    // The character under a point of the viewport, as a click there takes it.
    std::int64_t IndexAtPoint(QPoint point) const { return IndexAt(point); }
    // The rows as laid out now, and the text each shows (a TAB as a TAB); for tests.
    std::int64_t RowCount() const { return layout_.RowCount(); }
    QString RowText(std::int64_t row) const;
    // The selection's text as copying puts it (PaneCopyText, or the CopySource's).
    QString SelectedText(bool quiet = false) const;
    void Copy() const;
    // Selects the whole text, and offers it as the primary selection, as a mouse selection.
    void SelectAll();

    // Memo1KeyDown: runs before the pane's own handling of every key pressed in it.
    std::function<void(QKeyEvent*)> OnKeyDown;
    // The text copying takes, when the pane's selection is not it (the line view's, which
    // reaches beyond the page and leaves out the margin), in UTF-8: nothing for the pane's
    // own, an empty text for nothing to copy. `quiet`: for the selection clipboard, which
    // says nothing of a selection too large to copy.
    std::function<std::optional<std::string>(bool quiet)> CopySource;
    // The selection clipboard's text where the pane's selection is not it (CopySource's), as
    // a reader run only when another program asks for it, so that a selection of megabytes
    // costs nothing when made: nullopt for the pane's own, an empty reader for none to offer.
    using TextReader = std::function<std::string()>;
    std::function<std::optional<TextReader>()> OfferSource;
    // Whether CopySource has a selection to give, where the pane may show none of it.
    std::function<bool()> SourceSelected;
    // Told when a selection dragged past the top or bottom would scroll the text by a row
    // (-1 or 1); true: the window moved the view itself (the line view, a page of a file).
    std::function<bool(int rows)> OnDragScroll;
    // Set by OnKeyDown when it has done all the key does: the pane's own handling is skipped.
    bool KeyTaken = false;
    // Lets the window add its own entries to the context menu, after the pane's own.
    std::function<void(QMenu& menu)> ExtendContextMenu;
    // Told after the pane's size or font changed: its rows and wrapping are new.
    std::function<void()> OnMetricsChanged;
    // The context menu as a right-click shows it (the pane's entries, then the window's).
    std::unique_ptr<QMenu> CreateContextMenu();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TextChanged();
    void Relayout(bool keepTop = true);
    void UpdateScrollBars();
    int FullRows() const;
    double RowX() const;  // x of a row's first character on the viewport
    std::int64_t IndexAt(QPoint point) const;
    // Moves the caret (keeping the anchor when extending), shows it, repaints.
    void MoveCaret(std::int64_t index, bool extend);
    void MoveRows(std::int64_t rows, bool extend);
    bool HandleNavigationKey(const QKeyEvent& event);
    void EnsureCaretVisible();
    void RestartBlink();
    QRectF CaretRect() const;
    // Repaints what the last change altered on screen: the rows whose look changed, the
    // caret's two places when only it moved; rows the text moved by are moved, not drawn.
    // Every change of what the rows show goes through it.
    void RepaintChanged();
    std::vector<ShownRow> CurrentRows() const;
    // Whether row r's line break (a row that ends before the next starts) lies in the
    // selection [selStart, selEnd): drawn as one selected cell after the row.
    bool BreakSelected(std::int64_t r, std::int64_t selStart, std::int64_t selEnd) const;
    int ViewRows() const;  // the rows that reach into the viewport, the last maybe in part
    // The rows (and the margins) in `area`, as paintEvent draws them on any painter.
    void PaintRows(QPainter& painter, const QRegion& area);
    void DrawPlainRun(QPainter& painter, QPointF origin, const QString& glyphs) const;
    // The glyphs of a paint's rows drawn as text, drawn in one run after the rows: a run's
    // setting up costs more than a few glyphs. Only glyphs whose ink stays in their rows.
    struct TextCells {
        QVarLengthArray<quint32, 256> indexes;
        QVarLengthArray<QPointF, 256> positions;
    };
    // `needed`: the part of the row's band to be painted.
    bool DrawRowFromCellImages(QPainter& painter, const std::u32string& text,
                               const std::vector<PaneCell>& cells, int y, const QRect& needed,
                               TextCells& later);
    void DrawTextCells(QPainter& painter, TextCells& cells) const;
    struct CellPicture {
        // The cell's pixels, a line after another, each a whole stride; null: the glyph's ink
        // goes further than a few pixels out of the cell (it is drawn as text).
        const QRgb* pixels = nullptr;
        // The pixels its ink takes beside the cell, left and right, lines after another: the
        // glyph over the background there. Written where the neighbour has no ink.
        const QRgb* spills = nullptr;
        int spillLeft = 0, spillRight = 0;
        std::uint64_t inkColumns = 0;  // the cell's columns that hold ink, the first lowest
        int span = 0;                  // the cell's width in pixels; 0: the font lacks the glyph
        int inkRight = 0;              // where its ink ends, from the cell's left edge
        quint32 glyphIndex = 0;        // in the pane's font
        bool inBand = false;           // its ink lies within the row's band, a pixel to spare
    };
    // Where the k-th cell of a row stands: its glyph's x, its left edge and width in pixels,
    // and the index of its place (phase class, width) in cellPlaces_, -1 for none.
    struct CellPlace {
        double X;
        int Edge;
        int Span;
        int Place;
    };
    // A cell of a row drawn from pictures: drawn as text, its copy is the background.
    struct PlacedCell {
        const CellPicture* picture;
        const CellPlace* place;
        bool asText;
    };
    using PlacedCells = QVarLengthArray<PlacedCell, 256>;
    // Where a row's pixels are written: the window's own (direct), or the row's image.
    struct RowCanvas {
        QRgb* first;
        std::size_t lineStride;
        QImage* direct;
        int width;  // of each line, what may be written
        QRgb* Line(int line) const { return first + static_cast<std::size_t>(line) * lineStride; }
    };
    // The window's store, where it shares its pixels with the server and a paint may begin on
    // it: none while a frame asked for is not yet painted, or the pane is hidden.
    QBackingStore* SharedStore() const;
    bool CellImagesReady();
    void CheckCellImages(QPainter& painter, const std::u32string& text,
                         const std::vector<PaneCell>& cells, int y);
    RowCanvas RowImageCanvas();
    bool PlaceRowCells(const std::u32string& text, const std::vector<PaneCell>& cells,
                       PlacedCells& placed, double& left);
    void MarkCellsDrawnAsText(PlacedCells& placed);
    // Direct when the paint covers the band as far right as the placed cells write.
    RowCanvas RowCanvasAt(QPainter& painter, int y, const PlacedCells& placed);
    void CopyRowCells(const RowCanvas& canvas, const PlacedCells& placed) const;
    int CellPlaceOf(double phase, int span);
    void FindPhaseClasses();
    int CellPad() const;
    int CellStride() const;
    QPainter& CellPainter();
    QRgb* CellPixels(int count);
    const CellPicture* CellImage(char16_t glyph, const CellPlace& at);
    void DragScroll();
    void SelectShownLine(std::int64_t index);
    // Where the platform has a selection clipboard (X11's PRIMARY), the selection goes there.
    void OfferSelection() const;

    PaneLayout layout_;
    std::int64_t anchor_ = 0;
    std::int64_t caret_ = 0;
    double goalX_ = -1;  // the column Up and Down keep to, in pixels; -1: the caret's own
    bool wordWrap_ = true;
    PaneScrollBars scrollBars_ = PaneScrollBars::None;
    double charWidth_ = 1;
    QFont shapedFont_;  // the pane's font with shaping, for clusters other than plain ones
    // The pane's font itself, to draw a run of plain cells as glyphs set in their cells with
    // no layout of the text on the way (which cost most of a paint).
    QRawFont rawFont_;
    const QPixmap& ClusterPixmap(const QString& glyphs, int columns, const QColor& colour);
    std::unordered_map<QString, QPixmap> clusterPixmaps_;
    // A plain cell's background and glyph as its own pixels, by glyph, the glyph's place
    // within the first pixel (a class of 64ths the font sets alike) and the cell's width in
    // pixels: a copy of them is what drawing the glyph over the filled cell gives, for a
    // fraction of the blend's cost.
    // Each place (class and width) that has pictures: its index in cellPlaces_, by
    // class * 256 + width (-1: none yet), and there its table of pictures by glyph.
    std::vector<std::int16_t> cellPlaceOf_;
    std::vector<int> cellPhaseClass_;  // by 64th of a pixel: the first 64th set alike
    std::vector<std::vector<const CellPicture*>> cellPlaces_;
    std::vector<std::unique_ptr<QRgb[]>> cellPixelBlocks_;  // the pictures' pixels
    std::size_t cellPixelsUsed_ = 0;                        // of the last block
    std::deque<CellPicture> cellPictures_;  // deque: a row holds pointers while it adds some
    void ClearCellImages();
    std::vector<CellPlace> cellPlacesAt_;  // the cells of rows whose first glyph is at cellsLeft_
    double cellsLeft_ = 0;
    QRgb cellText_ = 0, cellBase_ = 0;  // the colours the pictures were drawn in
    bool cellImagesOn_ = true;
    // Whether the pictures give what the text gives, for this font and these colours.
    enum class CellTrust { Unknown, Shown, Refused } cellTrust_ = CellTrust::Unknown;
    int cellImageRows_ = 0;
    QImage rowImage_;    // a row's band put together, where it cannot be written in place
    QImage cellCanvas_;  // where a cell's picture is drawn, with room around it
    std::unique_ptr<QPainter> cellPainter_;
    int rowHeight_ = 1;
    int ascent_ = 0;
    bool caretShown_ = true;
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer blinkTimer_;
    QBasicTimer dragTimer_;
    QBasicTimer tripleClickTimer_;  // runs for a double-click interval after a double click
    QPoint tripleClickPoint_;
    // What the viewport shows once the paints asked for are done, and all else the pixels
    // depend on; a change of the latter repaints everything.
    struct Frame {
        double X0 = 0;
        QSize Size;
        qint64 Palette = 0;
        int ColourGroup = 0;
        int FontChanges = 0;  // the font, and with it the cells' width and the rows' height
        bool operator==(const Frame&) const = default;
    };
    Frame CurrentFrame() const;
    std::vector<ShownRow> shown_;
    Frame shownFrame_;
    bool shownKnown_ = false;
    int fontChanges_ = 0;
    std::uint64_t textRevision_ = 0;
    bool changingText_ = false;  // a new text: its scrolls to the top are not moves of rows
    // X11's backing store shares its image with the server. Before painting over what it
    // put since its last round trip it waits for one, so that the server has read it; and a
    // scroll first uploads what was painted since into the server's copy, which the next
    // paint waits for too. A key's frame would wait for the server twice over. So, a moment
    // after each frame, the rows it painted are uploaded (a scroll by nothing) and the round
    // trip is made through a pixel of the top margin that every frame repaints, outside the
    // rows that scroll: the next paint has nothing shared to wait for.
    void PrepareNextFrame(const QRegion& painted);
    // How far right (in the viewport's pixels) a row may draw that looks as `was` or as `is`:
    // their columns, and a few cells more for a caret, a selected break or a glyph's overhang.
    int RowReach(const ShownRow& was, const ShownRow& is) const;
    QRect SettlePixel() const { return {0, 0, 1, 1}; }
    bool prepareFrames_ = false;  // on X11
    bool ScrollOnServer(const QRect& rows, int dy);
    // Where the backing store still holds the rows as they were before the server moved
    // them: drawn again in the store once the key's frame is flushed, off the key's way.
    QRegion staleRows_;
    // `clean`: nothing but the pane's rows was painted since the server's copy.
    void DrawStaleRows(bool clean);
    bool keyFrameClean_ = false;  // in a key's handling, nothing but the pane's rows to paint
    std::uint16_t lastCopy_ = 0;  // the last copy's request number, as events carry it
    std::uint64_t copies_ = 0;
    int cellsCompared_ = 0;  // by CheckCellImages, for this font and these colours
    std::uint32_t copyGc_ = 0, copyGcWindow_ = 0;  // the server's copies' graphics context
    bool preparePending_ = false;
    QRegion paintedUnprepared_;
    std::uint64_t repaints_ = 0;         // RepaintChanged's calls that asked for paint
    std::uint64_t paintedRepaints_ = 0;  // repaints_ at the last paint
};

}  // namespace sorvel
