/*
 * Answers assistive technologies' questions about the text pane and tells them of its changes. The
 * pane counts whole characters, Qt counts UTF-16 units: ReaderText holds the text in Qt's form and
 * converts between the two, and PaneAccessible passes offsets and indexes through it on their way
 * in and out. The Announce functions look up the pane's PaneAccessible, which also remembers what
 * was last told, so a change is measured against that. New text is told from the event loop,
 * followed by the caret.
 */
#include "PaneAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "QtTextPane.h"
#include "text/PaneGlyphs.h"

namespace sorvel {
namespace {

bool IsCrLfAt(const std::u32string& chars, std::size_t i) {
    return chars[i] == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n';
}

// A character as the reader meets it: CR, LF and TAB as themselves, others by their glyph.
char32_t Shown(char32_t c) { return c == '\r' || c == '\n' || c == '\t' ? c : PaneGlyphOf(c); }

// The pane's text as the reader meets it, and where its characters of two UTF-16 units are,
// made again only when the text changed: a reader asks for it at every caret move.
class ReaderText {
public:
    explicit ReaderText(const QtTextPane& pane) { Update(pane); }

    void Update(const QtTextPane& pane) {
        // The revision stands for the whole content: an unchanged one keeps both the string and
        // the pair list, which must always be rebuilt together.
        if (pane.TextRevision() == revision_) return;
        revision_ = pane.TextRevision();
        const std::u32string& chars = pane.Chars();
        size_ = static_cast<std::int64_t>(chars.size());
        pairs_.clear();
        text_.clear();
        text_.reserve(static_cast<qsizetype>(chars.size()));
        for (std::size_t i = 0; i < chars.size(); ++i) {
            // Both characters take one unit each, so the pair list gets no entry and offsets stay
            // in step with indexes.
            if (IsCrLfAt(chars, i)) {
                text_ += QStringLiteral("\r\n");
                ++i;
                continue;
            }
            const char32_t glyph = Shown(chars[i]);
            if (QChar::requiresSurrogates(glyph)) {
                // Pushed in rising order of index, which the binary search in Offset needs.
                pairs_.push_back(static_cast<std::int64_t>(i));
                text_ += QChar(QChar::highSurrogate(glyph));
                text_ += QChar(QChar::lowSurrogate(glyph));
            } else {
                text_ += QChar(static_cast<char16_t>(glyph));
            }
        }
    }
    const QString& Text() const { return text_; }
    // The offset of a character index (clamped to the text): one unit a character, and one
    // more for each pair before it.
    int Offset(std::int64_t index) const {
        index = std::clamp<std::int64_t>(index, 0, size_);
        // Counts the pairs strictly before the index. With a pair at index 2, index 2 has offset 2
        // and index 3 has offset 4.
        const auto pairs = std::lower_bound(pairs_.begin(), pairs_.end(), index) - pairs_.begin();
        return static_cast<int>(index + pairs);
    }
    // The last character whose offset is at most `offset`: inside a pair, its character.
    std::int64_t Index(int offset) const {
        // A binary search over Offset, which rises with the index. With a pair at index 2, offset
        // 3 lies inside it and gives 2. A negative offset ends at 0, one past the text at its
        // size.
        std::int64_t low = 0, high = size_;
        while (low < high) {
            // Rounded up: with high one above low, rounding down would pick low again and the loop
            // would not end.
            const std::int64_t middle = low + (high - low + 1) / 2;
            if (Offset(middle) <= offset)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

private:
    // All ones, so that the constructor's Update builds the text instead of taking it as already
    // seen.
    std::uint64_t revision_ = ~std::uint64_t{0};
    std::int64_t size_ = 0;
    QString text_;
    std::vector<std::int64_t> pairs_;  // indexes of the characters of two units, ascending
};

std::int64_t CaretIndex(const QtTextPane& pane) {
    const CaretPos caret = pane.Caret();
    return pane.LineStart(caret.Line) + caret.Column;
}

class PaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The text at creation counts as told, so the first announcement gives only what changed
    // since. text_ is filled from reader_, which must therefore stay declared before it.
    explicit PaneAccessible(QtTextPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText),
          reader_(*pane),
          text_(reader_.Text()) {}

    // The cast holds because PaneFactory makes this interface for a QtTextPane only.
    QtTextPane& Pane() const { return *static_cast<QtTextPane*>(widget()); }
    // The reader's text of the pane's text now.
    const ReaderText& Reader() const {
        // Refreshed at each question, so that an answer never mixes old offsets with the pane's
        // present text.
        reader_.Update(Pane());
        return reader_;
    }
    int Offset(std::int64_t index) const { return Reader().Offset(index); }
    std::int64_t Index(int offset) const { return Reader().Index(offset); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast moves the pointer to the second base; handing out plain `this` as void* would
        // give the caller the wrong address.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }
    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || Pane().SelLength() == 0) return;
        *startOffset = Offset(Pane().SelStart());
        *endOffset = Offset(Pane().SelStart() + Pane().SelLength());
    }
    int selectionCount() const override { return Pane().SelLength() > 0 ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Pane().SetSelStart(CaretIndex(Pane()));
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        // The ends may come in either order. Both are converted before the pane is touched; an end
        // inside a pair goes back to that pair's character, which is then left out of the
        // selection.
        const std::int64_t start = Index(std::min(startOffset, endOffset));
        const std::int64_t end = Index(std::max(startOffset, endOffset));
        Pane().SetSelStart(start);
        Pane().SetSelLength(end - start);
    }
    int cursorPosition() const override { return Offset(CaretIndex(Pane())); }
    void setCursorPosition(int position) override { Pane().SetSelStart(Index(position)); }
    QString text(int startOffset, int endOffset) const override {
        const QString& all = Reader().Text();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        // The end is held at or above the start, so a reversed range such as 8 to 3 gives an empty
        // string.
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override {
        // The offset just past the last character is the length in UTF-16 units, pairs counted
        // twice.
        return Offset(static_cast<std::int64_t>(Pane().Chars().size()));
    }
    // Places on screen, in global coordinates, as a magnifier or a reader's mouse review asks.
    QRect characterRect(int offset) const override {
        const QRect rect = Pane().CharacterRect(Index(offset));
        if (rect.isEmpty()) return {};
        return {Pane().viewport()->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Pane().viewport()->mapFromGlobal(point);
        // A point outside the viewport has no character: -1, rather than the nearest one.
        if (!Pane().viewport()->rect().contains(local)) return -1;
        return Offset(Pane().IndexAtPoint(local));
    }
    void scrollToSubstring(int startIndex, int) override {
        // Only the start counts: its place becomes the first visible one, and the end is ignored.
        Pane().SetFirstVisibleIndex(Index(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(characterCount(), offset);
        return {};
    }

    // Mutable, since the const questions bring it up to date.
    mutable ReaderText reader_;
    // What was last told, so that an announcement says what changed.
    QString text_;
    std::int64_t selStart_ = 0, selLength_ = 0;
    bool textPending_ = false;
};

QAccessibleInterface* PaneFactory(const QString&, QObject* object) {
    auto* pane = qobject_cast<QtTextPane*>(object);
    // Null tells Qt that this factory does not serve the object, and it asks the others.
    return pane != nullptr ? new PaneAccessible(pane) : nullptr;
}

// The pane's interface when assistive technologies are listening; none otherwise.
PaneAccessible* Listening(QtTextPane& pane) {
    // Asked first, because the query below would create the interface for nobody.
    if (!QAccessible::isActive()) return nullptr;
    return dynamic_cast<PaneAccessible*>(QAccessible::queryAccessibleInterface(&pane));
}

}  // namespace

void InstallPaneAccessibility() {
    // A static local runs its initialiser once, so repeated calls do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(PaneFactory);
        return true;
    }();
    static_cast<void>(installed);
}

int AccessibleOffset(const QtTextPane& pane, std::int64_t index) {
    // Converts the whole text for a single answer; the interface's own methods use the kept reader
    // instead.
    return ReaderText(pane).Offset(index);
}

std::int64_t PaneIndex(const QtTextPane& pane, int offset) {
    return ReaderText(pane).Index(offset);
}

void AnnounceCaret(QtTextPane& pane) {
    PaneAccessible* const accessible = Listening(pane);
    if (accessible == nullptr) return;
    const int caret = accessible->cursorPosition();
    // Also sent when the last told state had a selection and now there is none: start and end are
    // then both 0, which tells that it is gone.
    if (pane.SelLength() > 0 || accessible->selLength_ > 0) {
        int start = 0, end = 0;
        accessible->selection(0, &start, &end);
        QAccessibleTextSelectionEvent event(&pane, start, end);
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
    }
    accessible->selStart_ = pane.SelStart();
    // Kept only after the test above, which needs the earlier length.
    accessible->selLength_ = pane.SelLength();
    QAccessibleTextCursorEvent event(&pane, caret);
    QAccessible::updateAccessibility(&event);
}

void AnnounceText(QtTextPane& pane) {
    PaneAccessible* const accessible = Listening(pane);
    // While a call is pending, further changes join it, as it reads the text when it runs.
    if (accessible == nullptr || accessible->textPending_) return;
    // A page is set and its rows appended in one command: told once, when it has run.
    accessible->textPending_ = true;
    QTimer::singleShot(0, &pane, [pointer = QPointer<QtTextPane>(&pane)] {
        if (!pointer) return;
        // Looked up again instead of captured, as the interface may have gone by the time this
        // runs.
        auto* const told =
            dynamic_cast<PaneAccessible*>(QAccessible::queryAccessibleInterface(pointer.data()));
        if (told == nullptr) return;
        // Cleared before the returns below; left set, it would silence every later announcement of
        // text.
        told->textPending_ = false;
        if (!QAccessible::isActive()) return;
        const QString& now = told->Reader().Text();
        // A new revision may still read the same, and then nothing is told.
        if (now == told->text_) return;
        // Told as a replacement of the whole text from offset 0. The event takes the old text, so
        // it is built before text_ is overwritten.
        QAccessibleTextUpdateEvent event(pointer.data(), 0, told->text_, now);
        told->text_ = now;
        QAccessible::updateAccessibility(&event);
        // Comes after the text event, so that the caret's offset is understood in the new text.
        AnnounceCaret(*pointer);
    });
}

}  // namespace sorvel
