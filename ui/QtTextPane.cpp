#include "QtTextPane.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVarLengthArray>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

#include "DisplayWake.h"
#include "FontCoverage.h"
#include "LaterText.h"
#include "PaneAccessible.h"
#include "WheelFilter.h"
#include "text/PaneGlyphs.h"

namespace sorvel {

namespace {

// Space around the text inside the frame, as Qt's own text views leave.
constexpr int Margin = 4;
constexpr int DragScrollMilliseconds = 50;

void AppendGlyph(QString& out, char32_t c) {
    const char32_t glyph = PaneGlyphOf(c);
    if (QChar::requiresSurrogates(glyph)) {
        out += QChar(QChar::highSurrogate(glyph));
        out += QChar(QChar::lowSurrogate(glyph));
    } else {
        out += QChar(static_cast<char16_t>(glyph));
    }
}

// The glyphs of text[from, to) (breaks are not in a row's run).
QString Glyphs(const std::u32string& text, std::int64_t from, std::int64_t to) {
    QString glyphs;
    glyphs.reserve(static_cast<qsizetype>(std::max<std::int64_t>(0, to - from)));
    for (std::int64_t i = from; i < to; ++i) AppendGlyph(glyphs, text[static_cast<std::size_t>(i)]);
    return glyphs;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

bool IsWordChar(char32_t c) {
    return c == '_' || QChar::isLetterOrNumber(PaneGlyphOf(c)) || QChar::isMark(c);
}

bool IsWordAt(const std::u32string& text, std::int64_t index) {
    return index >= 0 && index < static_cast<std::int64_t>(text.size()) &&
           IsWordChar(text[static_cast<std::size_t>(index)]);
}

// Ctrl+Left and Ctrl+Right: to the start of the word before or after the caret.
std::int64_t WordStartBefore(const std::u32string& text, std::int64_t index) {
    while (index > 0 && !IsWordAt(text, index - 1)) --index;
    while (index > 0 && IsWordAt(text, index - 1)) --index;
    return index;
}

std::int64_t WordStartAfter(const std::u32string& text, std::int64_t index) {
    const auto size = static_cast<std::int64_t>(text.size());
    while (index < size && IsWordAt(text, index)) ++index;
    while (index < size && !IsWordAt(text, index)) ++index;
    return index;
}

bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            return true;
        default:
            return false;
    }
}

}  // namespace

QChar PaneGlyph(std::uint8_t byte) { return QChar(PaneChar(byte)); }

QString PaneDisplayText(std::u32string_view chars, bool loneLfBreaks) {
    QString text;
    text.reserve(static_cast<qsizetype>(chars.size()));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') {
            text += QChar('\n');
            ++i;
        } else if ((c == '\n' && loneLfBreaks) || c == '\t') {
            text += QChar(static_cast<char16_t>(c));  // a TAB shows as the run to its stop
        } else {
            AppendGlyph(text, c);
        }
    }
    return text;
}

QString PaneDisplayText(std::string_view bytes, bool loneLfBreaks) {
    return PaneDisplayText(From1251(bytes), loneLfBreaks);
}

QString PaneCopyText(std::u32string_view chars, bool loneLfBreaks) {
    return PaneDisplayText(chars, loneLfBreaks);
}

QtTextPane::QtTextPane(QWidget* parent)
    : QAbstractScrollArea(parent),
      prepareFrames_(QGuiApplication::platformName() == QStringLiteral("xcb")) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The paint fills the background itself, most of it by the cells' images.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSize(10);
    mono.setStretch(QFont::Unstretched);  // not the window's condensed sans-serif
    mono.setStyleStrategy(QFont::PreferNoShaping);
    setFont(mono);
    SetScrollBars(PaneScrollBars::None);
    InstallPaneAccessibility();
    // A loop run inside a key's handling (a message box) lets anything happen before the
    // key's rows move: they are then moved as Qt moves them.
    if (prepareFrames_) WakeOnDisplayInput();
    if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && prepareFrames_)
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            keyFrameClean_ = false;
            // A loop run before the key's frame was painted: what the store holds
            // of the moved rows is painted and flushed as anything else.
            if (!staleRows_.isEmpty()) viewport()->update(std::exchange(staleRows_, {}));
        });
}

void QtTextPane::SetFontSizePoints(int points) {
    QFont sized = font();
    sized.setPointSize(points);
    setFont(sized);  // the font change lays the text out again
}

// A bar that is set is always shown, and greyed while there is nothing to scroll.
void QtTextPane::SetScrollBars(PaneScrollBars bars) {
    scrollBars_ = bars;
    const auto policy = [](bool shown) {
        return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    };
    setVerticalScrollBarPolicy(policy(bars != PaneScrollBars::None));
    setHorizontalScrollBarPolicy(policy(bars == PaneScrollBars::Both));
    Relayout();
}

void QtTextPane::SetChars(std::u32string_view text) {
    ++textRevision_;
    layout_.SetText(text);
    TextChanged();
}

void QtTextPane::SetRows(std::u32string_view rows) {
    ++textRevision_;
    layout_.SetRows(rows);
    TextChanged();
}

void QtTextPane::AppendLineChars(std::u32string_view line) {
    // The caret stays where it was; only the rows and the bars' ranges grow.
    ++textRevision_;
    layout_.AppendLine(line);
    Relayout();
    AnnounceText(*this);
}

void QtTextPane::TextChanged() {
    anchor_ = caret_ = 0;
    goalX_ = -1;
    changingText_ = true;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    changingText_ = false;
    RestartBlink();
    Relayout(false);
    AnnounceText(*this);
}

// Breaks the rows for the current width and wrap, keeping the first character on view (a new
// text starts at the top, and is broken once).
void QtTextPane::Relayout(bool keepTop) {
    const std::int64_t topIndex = keepTop ? layout_.Row(verticalScrollBar()->value()).Start : 0;
    const int columns =
        static_cast<int>(std::floor((viewport()->width() - 2 * Margin) / charWidth_));
    layout_.SetColumns(wordWrap_ ? std::max(columns, 1) : 0);
    UpdateScrollBars();
    verticalScrollBar()->setValue(ClampToInt(layout_.RowOf(topIndex)));
    RepaintChanged();
}

void QtTextPane::UpdateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    const std::int64_t lastTop = std::max<std::int64_t>(0, layout_.RowCount() - FullRows());
    vertical->setRange(0, ClampToInt(lastTop));
    vertical->setPageStep(FullRows());
    vertical->setSingleStep(1);
    vertical->setEnabled(lastTop > 0);

    QScrollBar* horizontal = horizontalScrollBar();
    const double width = static_cast<double>(layout_.LongestRow()) * charWidth_ + 2 * Margin;
    const int lastLeft =
        wordWrap_ ? 0 : std::max(0, static_cast<int>(std::ceil(width)) - viewport()->width());
    horizontal->setRange(0, lastLeft);
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
    horizontal->setEnabled(lastLeft > 0);
}

int QtTextPane::FullRows() const {
    return std::max(1, (viewport()->height() - 2 * Margin) / rowHeight_);
}

// From the pane's own height, which a resize sets at once, where the viewport of a window not
// yet shown keeps its old size until it is; the line view has no horizontal bar.
std::int64_t QtTextPane::RowsInView() const {
    return std::max(1, (height() - 2 * frameWidth() - 2 * Margin) / rowHeight_);
}

std::int64_t QtTextPane::LinesInView() const {
    const std::int64_t rows = RowsInView(), lines = layout_.LineCount();
    std::int64_t whole = 0;
    // A line is whole in sight when the row where the next one starts is still in sight.
    while (whole < lines && (whole + 1 < lines ? layout_.RowOf(layout_.LineStart(whole + 1))
                                               : layout_.RowCount()) <= rows)
        ++whole;
    return std::max<std::int64_t>(whole, 1);
}

double QtTextPane::RowX() const { return Margin - horizontalScrollBar()->value(); }

CaretPos QtTextPane::Caret() const { return layout_.PosOf(SelStart() + SelLength()); }

std::int64_t QtTextPane::SelLength() const { return std::abs(caret_ - anchor_); }

void QtTextPane::SetSelStart(std::int64_t index) { SetSelection(index, index); }

void QtTextPane::SetSelection(std::int64_t anchor, std::int64_t caret) {
    anchor_ = layout_.Normalized(anchor);
    caret_ = layout_.Normalized(caret);
    goalX_ = -1;
    RepaintChanged();
    AnnounceCaret(*this);
}

void QtTextPane::SetSelLength(std::int64_t length) {
    const std::int64_t start = SelStart();
    anchor_ = start;
    caret_ = layout_.Normalized(start + std::max<std::int64_t>(length, 0));
    goalX_ = -1;
    EnsureCaretVisible();
    RepaintChanged();
    AnnounceCaret(*this);
}

void QtTextPane::SetWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    if (on) horizontalScrollBar()->setValue(0);
    Relayout();
}

void QtTextPane::SetWrapIndent(int columns) {
    if (columns == layout_.WrapIndent()) return;
    layout_.SetWrapIndent(columns);
    Relayout();
}

void QtTextPane::ScrollLines(int delta) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + delta);
}

void QtTextPane::SetFirstVisibleIndex(std::int64_t index) {
    verticalScrollBar()->setValue(ClampToInt(layout_.RowOf(layout_.Normalized(index))));
}

bool QtTextPane::EndInView() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

std::int64_t QtTextPane::TopLine() const { return verticalScrollBar()->value(); }

QString QtTextPane::RowText(std::int64_t row) const {
    const PaneRow shown = layout_.Row(row);
    // A TAB shows as the blank run to its stop.
    return PaneDisplayText(std::u32string_view(layout_.Text())
                               .substr(static_cast<std::size_t>(shown.Start),
                                       static_cast<std::size_t>(shown.Length())),
                           false);
}

QString QtTextPane::SelectedText(bool quiet) const {
    if (CopySource) {
        if (const std::optional<std::string> text = CopySource(quiet))
            return QString::fromStdString(*text);
    }
    return PaneCopyText(
        std::u32string_view(layout_.Text())
            .substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength())),
        layout_.LoneLfBreaks());
}

void QtTextPane::Copy() const {
    // The source's selection may lie off the page, where the pane shows none of it.
    if (SelLength() == 0 && !CopySource) return;
    if (const QString text = SelectedText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void QtTextPane::SelectAll() {
    anchor_ = 0;
    caret_ = layout_.Size();
    goalX_ = -1;
    RepaintChanged();
    OfferSelection();
    AnnounceCaret(*this);
}

void QtTextPane::OfferSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (SelLength() == 0 || !clipboard->supportsSelection()) return;
    if (std::optional<TextReader> reader = OfferSource ? OfferSource() : std::nullopt) {
        if (*reader)
            clipboard->setMimeData(new LaterText(std::move(*reader)), QClipboard::Selection);
        return;
    }
    if (const QString text = SelectedText(true); !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

// The last index a row's caret may take: past its last character, except on a wrapped row,
// whose end is where the next row starts.
static std::int64_t LastIndex(const PaneLayout& layout, std::int64_t row) {
    const PaneRow shown = layout.Row(row);
    const bool wrapped = row + 1 < layout.RowCount() && layout.Row(row + 1).Start == shown.End;
    return wrapped && shown.Length() > 0 ? std::max(shown.Start, layout.Previous(shown.End))
                                         : shown.End;
}

std::int64_t QtTextPane::IndexAt(QPoint point) const {
    const std::int64_t row = std::clamp<std::int64_t>(
        TopLine() + static_cast<std::int64_t>(std::floor(double(point.y() - Margin) / rowHeight_)),
        0, layout_.RowCount() - 1);
    return std::min(layout_.IndexAtColumn(row, (point.x() - RowX()) / charWidth_),
                    LastIndex(layout_, row));
}

void QtTextPane::MoveCaret(std::int64_t index, bool extend) {
    caret_ = index;
    if (!extend) anchor_ = index;
    goalX_ = -1;
    EnsureCaretVisible();
    RestartBlink();
    RepaintChanged();
    AnnounceCaret(*this);
}

// Up and Down keep to the column where the caret was when they began.
void QtTextPane::MoveRows(std::int64_t rows, bool extend) {
    const std::int64_t row = layout_.RowOf(caret_);
    const double x = goalX_ >= 0 ? goalX_ : layout_.CaretColumn(caret_) * charWidth_;
    const std::int64_t target = std::clamp<std::int64_t>(row + rows, 0, layout_.RowCount() - 1);
    MoveCaret(std::min(layout_.IndexAtColumn(target, x / charWidth_), LastIndex(layout_, target)),
              extend);
    goalX_ = x;
}

void QtTextPane::EnsureCaretVisible() {
    QScrollBar* vertical = verticalScrollBar();
    const std::int64_t row = layout_.RowOf(caret_);
    if (row < vertical->value())
        vertical->setValue(ClampToInt(row));
    else if (row >= vertical->value() + FullRows())
        vertical->setValue(ClampToInt(row - FullRows() + 1));
    if (wordWrap_) return;
    QScrollBar* horizontal = horizontalScrollBar();
    const double x = layout_.CaretColumn(caret_) * charWidth_;
    const int width = viewport()->width() - 2 * Margin;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::floor(x)));
    else if (x + charWidth_ > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(std::ceil(x + charWidth_)) - width);
}

bool QtTextPane::HandleNavigationKey(const QKeyEvent& event) {
    const bool extend = event.modifiers() & Qt::ShiftModifier;
    const bool wholeText = event.modifiers() & Qt::ControlModifier;
    const std::int64_t row = layout_.RowOf(caret_);
    switch (event.key()) {
        case Qt::Key_Left:
            // Without Shift, a selection collapses to its start first.
            if (wholeText)
                MoveCaret(WordStartBefore(layout_.Text(), caret_), extend);
            else
                MoveCaret(!extend && anchor_ != caret_ ? SelStart() : layout_.Previous(caret_),
                          extend);
            return true;
        case Qt::Key_Right:
            if (wholeText)
                MoveCaret(WordStartAfter(layout_.Text(), caret_), extend);
            else
                MoveCaret(
                    !extend && anchor_ != caret_ ? SelStart() + SelLength() : layout_.Next(caret_),
                    extend);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int step = event.key() == Qt::Key_Up ? -1 : 1;
            // With Ctrl the view moves a row and the caret stays, as in other text views.
            if (wholeText)
                ScrollLines(step);
            else
                MoveRows(step, extend);
            return true;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int page = event.key() == Qt::Key_PageUp ? -FullRows() : FullRows();
            ScrollLines(page);
            MoveRows(page, extend);
            return true;
        }
        case Qt::Key_Space:
            // A page on, or back with Shift, as readers do; the caret stays.
            ScrollLines(extend ? -FullRows() : FullRows());
            return true;
        case Qt::Key_Home:
            MoveCaret(wholeText ? 0 : layout_.Row(row).Start, extend);
            return true;
        case Qt::Key_End:
            MoveCaret(wholeText ? layout_.Size() : LastIndex(layout_, row), extend);
            return true;
        default:
            return false;
    }
}

// Keys the pane handles itself are not taken by the window's shortcuts while it has the focus.
bool QtTextPane::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space is left to the window's page command where it is on (the paged views); the
        // whole text scrolls by it here.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            (!(key->modifiers() & Qt::AltModifier) && IsNavigationKey(key->key()) &&
             key->key() != Qt::Key_Space))
            event->accept();
    }
    return QAbstractScrollArea::event(event);
}

void QtTextPane::keyPressEvent(QKeyEvent* event) {
    // On X11 the key's rows may be moved on the server (ScrollOnServer); what waits to be
    // painted (a note the key hid) is painted first, while the text is as it shows.
    // Whichever way the key leaves, the rows the server moved are drawn in the store after
    // its frame, which is painted first if it has not been.
    struct Clean {
        QtTextPane& pane;
        ~Clean() {
            const bool clean = pane.keyFrameClean_;
            pane.keyFrameClean_ = false;
            if (pane.staleRows_.isEmpty()) return;
            QCoreApplication::sendPostedEvents(pane.window(), QEvent::UpdateRequest);
            pane.DrawStaleRows(clean);
        }
    } clean{*this};
    if (prepareFrames_ && !event->isAutoRepeat()) {
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
        keyFrameClean_ = true;
    }
    KeyTaken = false;
    if (OnKeyDown) OnKeyDown(event);
    // The keyboard's ways to the context menu, at the caret.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QPoint at = CaretRect().center().toPoint();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    if (KeyTaken) {
        event->accept();
    } else if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (!HandleNavigationKey(*event)) {
        event->ignore();  // the pane types nothing: other keys go on to the window
        return;
    }
    event->accept();
    // The key's frame is painted and flushed now, not after the rest of the queue (the key's
    // release among it). A held key's repeats are painted together, as they queue, so that
    // a page slow to draw does not fall behind the key.
    if (!event->isAutoRepeat()) QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

// A widget over the pane (a note) that hides, shows or moves leaves its place to be painted,
// which rows moved on the server would leave behind.
void QtTextPane::childEvent(QChildEvent* event) {
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    if (event->removed()) keyFrameClean_ = false;
    QAbstractScrollArea::childEvent(event);
}

bool QtTextPane::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != viewport() && (type == QEvent::Hide || type == QEvent::Show ||
                                  type == QEvent::Move || type == QEvent::Resize))
        keyFrameClean_ = false;
    return QAbstractScrollArea::eventFilter(watched, event);
}

void QtTextPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (tripleClickTimer_.isActive() &&
        (event->position().toPoint() - tripleClickPoint_).manhattanLength() <
            QApplication::startDragDistance()) {
        SelectShownLine(IndexAt(event->position().toPoint()));
        tripleClickTimer_.stop();
        return;
    }
    MoveCaret(IndexAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
}

void QtTextPane::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    MoveCaret(IndexAt(dragPoint_), true);
    // Held outside the text, the selection goes on growing as the view scrolls.
    if (viewport()->rect().contains(dragPoint_))
        dragTimer_.stop();
    else if (!dragTimer_.isActive())
        dragTimer_.start(DragScrollMilliseconds, this);
}

void QtTextPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragTimer_.stop();
    OfferSelection();
}

void QtTextPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::u32string& text = layout_.Text();
    const std::int64_t at = IndexAt(event->position().toPoint());
    const auto isWord = [&](std::int64_t i) { return IsWordAt(text, i); };
    std::int64_t start = at;
    std::int64_t end = at;
    if (isWord(at) || isWord(at - 1)) {
        while (isWord(start - 1)) --start;
        while (isWord(end)) ++end;
    } else if (at < layout_.Size()) {
        end = layout_.Next(at);
    }
    MoveCaret(start, false);
    MoveCaret(end, true);
    dragging_ = false;
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    tripleClickPoint_ = event->position().toPoint();
}

// A triple click: the line as shown, from break to break, whatever rows it wraps into.
void QtTextPane::SelectShownLine(std::int64_t index) {
    std::int64_t first = layout_.RowOf(index);
    std::int64_t last = first;
    while (first > 0 && layout_.Row(first - 1).End == layout_.Row(first).Start) --first;
    while (last + 1 < layout_.RowCount() && layout_.Row(last).End == layout_.Row(last + 1).Start)
        ++last;
    MoveCaret(layout_.Row(first).Start, false);
    MoveCaret(layout_.Row(last).End, true);
}

void QtTextPane::DragScroll() {
    const QRect area = viewport()->rect();
    const int rows = dragPoint_.y() < area.top() ? -1 : dragPoint_.y() > area.bottom() ? 1 : 0;
    if (rows != 0 && !(OnDragScroll && OnDragScroll(rows))) ScrollLines(rows);
    QScrollBar* horizontal = horizontalScrollBar();
    if (dragPoint_.x() < area.left())
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (dragPoint_.x() > area.right())
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    caret_ = IndexAt(dragPoint_);
    RepaintChanged();
    AnnounceCaret(*this);
}

// The application's wheel hook decides what a vertical notch does; the pane never
// scrolls by it on its own. Sideways motion still pans a text that does not wrap.
void QtTextPane::wheelEvent(QWheelEvent* event) {
    if (NotchOf(*event) != WheelNotch::None) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

std::unique_ptr<QMenu> QtTextPane::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction* copy = menu->addAction(QStringLiteral("Копировать"), this, [this] { Copy(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(SelLength() > 0 || (SourceSelected && SourceSelected()));
    menu->addSeparator();
    QAction* all = menu->addAction(QStringLiteral("Выделить всё"), this, [this] { SelectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!IsEmpty());
    // The keys are the pane's own; the entries only show them.
    for (QAction* action : {copy, all}) action->setShortcutContext(Qt::WidgetShortcut);
    if (ExtendContextMenu) ExtendContextMenu(*menu);
    return menu;
}

void QtTextPane::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
}

namespace {

// A cluster the pane's own font draws in one cell, so that a run of them is drawn as one
// string: Latin, Greek, Cyrillic, the punctuation, arrows, box drawing and the stand-ins.
bool IsPlainCell(const std::u32string& text, const PaneCell& cell) {
    if (cell.Width != 1 || cell.End != cell.Start + 1 || cell.RightToLeft) return false;
    const char32_t glyph = PaneGlyphOf(text[static_cast<std::size_t>(cell.Start)]);
    return text[static_cast<std::size_t>(cell.Start)] != '\t' && QtTextPane::PlainGlyph(glyph) &&
           AnyFontHas(glyph);
}

}  // namespace

// Each cluster in its cells of the grid: runs of plain cells as one string, a right-to-left
// run as one string set in its cells from the right (so that its letters join as they do),
// every other cluster by itself, which lets the font fall back for it.
void QtTextPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    PaintRows(painter, event->region());
    PrepareNextFrame(event->region());
}

void QtTextPane::PaintRows(QPainter& painter, const QRegion& area) {
    const QPalette& colours = palette();
    const std::u32string& text = layout_.Text();
    const std::int64_t selStart = SelStart();
    const std::int64_t selEnd = selStart + SelLength();
    const double x0 = RowX();
    const double width = viewport()->width();
    const std::int64_t rows = layout_.RowCount();
    const auto xOf = [&](std::int64_t column) {
        return x0 + static_cast<double>(column) * charWidth_;
    };
    const auto selected = [&](const PaneCell& cell) {
        return cell.Start < selEnd && cell.End > selStart;
    };
    // The columns in sight, a cell more each side: without wrapping a row may be far wider
    // than the view, and only its cells there are laid out.
    const auto firstColumn = static_cast<std::int64_t>(std::floor(-x0 / charWidth_)) - 1;
    const auto endColumn = static_cast<std::int64_t>(std::ceil((width - x0) / charWidth_)) + 1;
    const QBrush& base = colours.brush(QPalette::Base);
    cellImageRows_ = 0;
    painter.fillRect(QRect(0, 0, static_cast<int>(width), Margin), base);
    int below = Margin;  // where the rows end
    TextCells textCells;
    for (std::int64_t r = TopLine(); r < rows; ++r) {
        const int y = Margin + static_cast<int>(r - TopLine()) * rowHeight_;
        if (y >= viewport()->height()) break;
        below = y + rowHeight_;
        const QRect band(0, y, static_cast<int>(width), rowHeight_);
        if (!area.intersects(band)) continue;  // only what changed is drawn again
        // A row draws inside its own band, so that it can be drawn again by itself.
        painter.setClipRect(band);
        const std::vector<PaneCell> cells = layout_.Cells(r, firstColumn, endColumn);
        const bool breakSelected = BreakSelected(r, selStart, selEnd);
        // (Plain cells lie in the text's order, so none is selected when the ends are not.)
        const bool unselected =
            !breakSelected && !cells.empty() &&
            (selEnd <= selStart || selEnd <= cells.front().Start || selStart >= cells.back().End);
        if (unselected && DrawRowFromCellImages(painter, text, cells, y,
                                                (area & band).boundingRect(), textCells)) {
            ++cellImageRows_;
            continue;
        }
        painter.fillRect(band, base);
        for (const PaneCell& cell : cells) {
            if (selected(cell))
                painter.fillRect(QRectF(xOf(cell.Column), y, cell.Width * charWidth_, rowHeight_),
                                 colours.brush(QPalette::Highlight));
        }
        // A selected line break shows as one selected cell after the row.
        if (breakSelected)
            painter.fillRect(QRectF(xOf(layout_.RowColumns(r)), y, charWidth_, rowHeight_),
                             colours.brush(QPalette::Highlight));
        const auto inView = [&](const PaneCell& cell) {
            return xOf(cell.Column + cell.Width) >= 0 && xOf(cell.Column) <= width;
        };
        for (std::size_t k = 0; k < cells.size();) {
            const PaneCell& first = cells[k];
            if (!inView(first)) {
                ++k;
                continue;
            }
            const bool chosen = selected(first);
            const bool plain = IsPlainCell(text, first);
            std::size_t last = k;
            // A run goes on while its cells are of one kind and one selection.
            while (last + 1 < cells.size() && selected(cells[last + 1]) == chosen &&
                   inView(cells[last + 1]) &&
                   ((plain && IsPlainCell(text, cells[last + 1]) &&
                     cells[last + 1].Column == cells[last].Column + 1) ||
                    (first.RightToLeft && cells[last + 1].RightToLeft)))
                ++last;
            if (!plain && !first.RightToLeft) last = k;
            std::int64_t left = first.Column, right = first.Column + first.Width;
            for (std::size_t m = k; m <= last; ++m) {
                left = std::min(left, cells[m].Column);
                right = std::max(right, cells[m].Column + cells[m].Width);
            }
            painter.setPen(colours.color(chosen ? QPalette::HighlightedText : QPalette::Text));
            const QString glyphs = Glyphs(text, first.Start, cells[last].End);
            const QRectF area(xOf(left), y, static_cast<double>(right - left) * charWidth_,
                              rowHeight_);
            const char32_t c = text[static_cast<std::size_t>(first.Start)];
            if (plain) {
                DrawPlainRun(painter, QPointF(xOf(left), y + ascent_), glyphs);
            } else if (c == '\t') {
                // a TAB's cells stay blank
            } else if (!first.RightToLeft && !AnyFontHas(PaneGlyphOf(c))) {
                painter.drawRect(area.adjusted(1.5, 2.5, -1.5, -2.5));
            } else if (first.RightToLeft) {
                // Shaped and laid out from its right end, so that its letters join.
                painter.setFont(QFont(shapedFont_, viewport()));
                painter.drawText(area, Qt::AlignVCenter | Qt::TextDontClip | Qt::AlignRight,
                                 glyphs);
                painter.setFont(QFont(font(), viewport()));
            } else {
                painter.drawPixmap(QPointF(xOf(left), y),
                                   ClusterPixmap(glyphs, first.Width, painter.pen().color()));
            }
            k = last + 1;
        }
        if (unselected) CheckCellImages(painter, text, cells, y);
    }
    staleRows_ -= area;
    painter.setClipping(false);
    DrawTextCells(painter, textCells);
    painter.fillRect(QRect(0, below, static_cast<int>(width), viewport()->height() - below), base);
    if (hasFocus() && caretShown_) painter.fillRect(CaretRect(), colours.brush(QPalette::Text));
}

QBackingStore* QtTextPane::SharedStore() const {
    QBackingStore* store = window()->backingStore();
    const QWindow* handle = window()->windowHandle();
    // A store with alpha clears what a paint begins on.
    if (!prepareFrames_ || store == nullptr || handle == nullptr || handle->format().hasAlpha() ||
        !viewport()->isVisible() || paintedRepaints_ != repaints_)
        return nullptr;
    return store;
}

void QtTextPane::PrepareNextFrame(const QRegion& painted) {
    if (!prepareFrames_) return;
    paintedUnprepared_ += painted;
    paintedRepaints_ = repaints_;
    if (preparePending_) return;
    preparePending_ = true;
    // After the server has shown this frame, so that the work does not delay its pixels.
    constexpr std::chrono::milliseconds After(5);
    QTimer::singleShot(After, Qt::PreciseTimer, this, [this] {
        preparePending_ = false;
        QWidget* view = viewport();
        // A frame asked for and not yet painted waits, as it would have; its paint readies
        // the next with what this one painted.
        QBackingStore* store = SharedStore();
        if (store == nullptr) return;
        const QPoint at = view->mapTo(window(), QPoint());
        const QRegion rows =
            (paintedUnprepared_ & QRect(0, Margin, view->width(), view->height() - Margin))
                .translated(at);
        paintedUnprepared_ = QRegion();
        // Neither changes a pixel: nothing moves, and nothing is painted between the two.
        if (!rows.isEmpty()) store->scroll(rows, 0, 0);
        store->beginPaint(SettlePixel().translated(at));
        store->endPaint();
    });
}

void QtTextPane::DrawPlainRun(QPainter& painter, QPointF origin, const QString& glyphs) const {
    // A plain cell is one BMP character a cell wide, so glyph k sits in column k.
    QVarLengthArray<quint32, 256> indexes(glyphs.size());
    int count = static_cast<int>(glyphs.size());
    if (!rawFont_.isValid() ||
        !rawFont_.glyphIndexesForChars(glyphs.constData(), count, indexes.data(), &count) ||
        count != glyphs.size() || std::find(indexes.begin(), indexes.end(), 0u) != indexes.end()) {
        painter.drawText(origin, glyphs);  // a character the font lacks: the fallback's
        return;
    }
    QVarLengthArray<QPointF, 256> positions(count);
    for (int k = 0; k < count; ++k) positions[k] = QPointF(k * charWidth_, 0);
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setRawData(indexes.constData(), positions.constData(), count);
    painter.drawGlyphRun(origin, run);
}

// A cluster the font draws by falling back (Chinese, emoji, a base with its marks), drawn
// once into a picture: a colour emoji is a compressed bitmap the font would unpack at every
// paint. Shaped, so that the marks sit on their base.
const QPixmap& QtTextPane::ClusterPixmap(const QString& glyphs, int columns, const QColor& colour) {
    const QString key = glyphs + QChar(0) + colour.name(QColor::HexArgb);
    if (const auto at = clusterPixmaps_.find(key); at != clusterPixmaps_.end()) return at->second;
    if (clusterPixmaps_.size() >= 4096) clusterPixmaps_.clear();
    const qreal ratio = devicePixelRatioF();
    // A glyph wider than its cells may run into the next one, as it would unpictured.
    const QSizeF size((columns + 1) * charWidth_, rowHeight_);
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(shapedFont_);
    painter.setPen(colour);
    painter.drawText(QPointF(0, ascent_), glyphs.normalized(QString::NormalizationForm_C));
    painter.end();
    return clusterPixmaps_.emplace(key, std::move(pixmap)).first->second;
}

QRect QtTextPane::CharacterRect(std::int64_t index) const {
    const std::int64_t row = layout_.RowOf(index);
    if (row < TopLine() || row > TopLine() + FullRows()) return {};
    // A line's end, which no cell holds, is one cell wide.
    const std::optional<PaneCell> cell = layout_.CellHolding(index);
    const double column = cell ? static_cast<double>(cell->Column) : layout_.CaretColumn(index);
    const int width = cell ? cell->Width : 1;
    // Edges taken down to whole pixels alike, so that neighbours abut and never overlap.
    const double left = RowX() + column * charWidth_;
    const double top = Margin + static_cast<double>(row - TopLine()) * rowHeight_;
    return {QPoint(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
            QPoint(static_cast<int>(std::floor(left + width * charWidth_)) - 1,
                   static_cast<int>(std::floor(top + rowHeight_)) - 1)};
}

QRectF QtTextPane::CaretRect() const {
    const std::int64_t row = layout_.RowOf(caret_);
    if (row < TopLine() || row > TopLine() + FullRows()) return {};
    const double x = RowX() + layout_.CaretColumn(caret_) * charWidth_;
    return QRectF(x, Margin + static_cast<double>(row - TopLine()) * rowHeight_, 1, rowHeight_);
}

int QtTextPane::ViewRows() const {
    const int height = viewport()->height() - Margin;
    return height > 0 ? (height + rowHeight_ - 1) / rowHeight_ : 0;
}

QtTextPane::Frame QtTextPane::CurrentFrame() const {
    return {RowX(), viewport()->size(), palette().cacheKey(),
            static_cast<int>(palette().currentColorGroup()), fontChanges_};
}

bool QtTextPane::BreakSelected(std::int64_t r, std::int64_t selStart, std::int64_t selEnd) const {
    const PaneRow row = layout_.Row(r);
    const std::int64_t next = r + 1 < layout_.RowCount() ? layout_.Row(r + 1).Start : row.End;
    return next > row.End && selStart <= row.End && row.End < selEnd;
}

std::vector<ShownRow> QtTextPane::CurrentRows() const {
    const std::int64_t top = TopLine();
    const std::int64_t rows = layout_.RowCount();
    const std::int64_t selStart = SelStart();
    const std::int64_t selEnd = selStart + SelLength();
    const QRectF caret = hasFocus() && caretShown_ ? CaretRect() : QRectF();
    const std::int64_t caretRow = caret.isNull() ? -1 : layout_.RowOf(caret_);
    ShownRow blank({}, 0, 0, 0, 0, 0, false, -1);
    blank.Columns = 0;
    std::vector<ShownRow> shown(static_cast<std::size_t>(ViewRows()), blank);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::int64_t r = top + static_cast<std::int64_t>(i);
        if (r >= rows) break;  // blank below the text
        const PaneRow row = layout_.Row(r);
        const std::int64_t length = row.Length();
        // Held to the row, a selection selects the same cells (each a part of [0, length)).
        const auto held = [&](std::int64_t index) {
            return std::clamp<std::int64_t>(index - row.Start, 0, length);
        };
        std::int64_t from = held(selStart), to = held(selEnd);
        // Nothing of the row selected, wherever the caret is; a caret inside a cluster would
        // select it.
        if (from == to && (from == 0 || from == length)) from = to = 0;
        const bool breakSelected = BreakSelected(r, selStart, selEnd);
        shown[i] = ShownRow(
            std::u32string_view(layout_.Text())
                .substr(static_cast<std::size_t>(row.Start), static_cast<std::size_t>(length)),
            row.Start, textRevision_, layout_.RowIndent(r), from, to, breakSelected,
            r == caretRow ? caret.x() : -1);
        // (A row far longer than a view is taken to fill it: its columns are not counted.)
        if (length <= static_cast<std::int64_t>(HeldRowChars))
            shown[i].Columns = layout_.RowColumns(r);
    }
    return shown;
}

int QtTextPane::RowReach(const ShownRow& was, const ShownRow& is) const {
    const int width = viewport()->width();
    if (was.Columns < 0 || is.Columns < 0) return width;
    const double columns = static_cast<double>(std::max(was.Columns, is.Columns) + 3);
    const double right = std::ceil(RowX() + columns * charWidth_) + 4;
    return static_cast<int>(std::clamp(right, 0.0, static_cast<double>(width)));
}

// A new page that is the old one moved by whole rows is moved on screen (its pixels copied, as
// a terminal scrolls), and only the rows that came in are drawn.
void QtTextPane::RepaintChanged() {
    QWidget* view = viewport();
    const Frame frame = CurrentFrame();
    std::vector<ShownRow> now = CurrentRows();
    bool painting = false;
    // Hidden, it has no pixels to move: it is drawn whole when shown.
    if (!view->isVisible() || !shownKnown_ || !(frame == shownFrame_) ||
        now.size() != shown_.size()) {
        view->update();
        painting = true;
    } else {
        if (const int shift = BestShift(shown_, now); shift != 0) {
            const QRect rows(0, Margin, view->width(), view->height() - Margin);
            // Only as wide as the rows reach: past them both frames show the background.
            int reach = 0;
            for (const ShownRow& row : shown_) reach = std::max(reach, RowReach(row, row));
            // (Qt's scroll would move the store's pixels, not all of them current.)
            if (!staleRows_.isEmpty())
                view->update(rows);
            else if (!prepareFrames_ ||
                     !ScrollOnServer(QRect(rows.left(), rows.top(), reach, rows.height()),
                                     -shift * rowHeight_))
                view->scroll(0, -shift * rowHeight_, rows);
            shown_ = Shifted(std::move(shown_), shift);
            painting = true;
        }
        QRegion changed;
        const auto caretBox = [this](int i, double x) {
            if (x < 0) return QRect();
            return QRectF(x, Margin + i * rowHeight_, 1, rowHeight_).toAlignedRect();
        };
        for (std::size_t i = 0; i < now.size(); ++i) {
            const ShownRow& was = shown_[i];
            const ShownRow& is = now[i];
            const int at = static_cast<int>(i);
            if (was == is) continue;
            if (was.SameText(is)) {
                changed += caretBox(at, was.CaretX);
                changed += caretBox(at, is.CaretX);
            } else {
                changed += QRect(0, Margin + at * rowHeight_, RowReach(was, is), rowHeight_);
            }
        }
        if (!changed.isEmpty()) {
            view->update(changed);
            painting = true;
        }
    }
    if (painting) {
        ++repaints_;
        if (prepareFrames_) view->update(SettlePixel());
    }
    shown_ = std::move(now);
    shownFrame_ = frame;
    shownKnown_ = true;
}

void QtTextPane::resizeEvent(QResizeEvent*) {
    Relayout();
    if (OnMetricsChanged) OnMetricsChanged();
}

void QtTextPane::scrollContentsBy(int, int) {
    if (!changingText_) RepaintChanged();
}

void QtTextPane::focusInEvent(QFocusEvent* event) {
    RestartBlink();
    RepaintChanged();
    QAbstractScrollArea::focusInEvent(event);
}

void QtTextPane::focusOutEvent(QFocusEvent* event) {
    blinkTimer_.stop();
    RepaintChanged();
    QAbstractScrollArea::focusOutEvent(event);
}

void QtTextPane::RestartBlink() {
    caretShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
}

void QtTextPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        RepaintChanged();
    } else if (event->timerId() == dragTimer_.timerId()) {
        DragScroll();
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void QtTextPane::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        const QFontMetricsF metrics(font());
        charWidth_ = std::max(1.0, metrics.horizontalAdvance(QChar('0')));
        shapedFont_ = font();
        shapedFont_.setStyleStrategy(QFont::PreferDefault);
        rawFont_ = QRawFont::fromFont(font());
        ++fontChanges_;
        clusterPixmaps_.clear();
        ClearCellImages();
        cellPhaseClass_.clear();
        cellTrust_ = CellTrust::Unknown;
        cellsCompared_ = 0;
        rowHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
        ascent_ = static_cast<int>(std::round(metrics.ascent()));
        Relayout();
        if (OnMetricsChanged) OnMetricsChanged();
    }
    QAbstractScrollArea::changeEvent(event);
}

}  // namespace sorvel
