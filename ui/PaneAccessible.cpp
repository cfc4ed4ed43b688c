#include "PaneAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string>

#include "QtTextPane.h"
#include "text/PaneGlyphs.h"

namespace sorvel {
namespace {

bool IsCrLfAt(const std::u32string& chars, std::size_t i) {
    return chars[i] == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n';
}

// A character as the reader meets it: CR, LF and TAB as themselves, others by their glyph.
char32_t Shown(char32_t c) { return c == '\r' || c == '\n' || c == '\t' ? c : PaneGlyphOf(c); }

int Units(char32_t c) { return QChar::requiresSurrogates(Shown(c)) ? 2 : 1; }

QString AccessibleText(const QtTextPane& pane) {
    const std::u32string& chars = pane.Chars();
    QString text;
    text.reserve(static_cast<qsizetype>(chars.size()));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (IsCrLfAt(chars, i)) {
            text += QStringLiteral("\r\n");
            ++i;
            continue;
        }
        const char32_t glyph = Shown(chars[i]);
        if (QChar::requiresSurrogates(glyph)) {
            text += QChar(QChar::highSurrogate(glyph));
            text += QChar(QChar::lowSurrogate(glyph));
        } else {
            text += QChar(static_cast<char16_t>(glyph));
        }
    }
    return text;
}

std::int64_t CaretIndex(const QtTextPane& pane) {
    const CaretPos caret = pane.Caret();
    return pane.LineStart(caret.Line) + caret.Column;
}

class PaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PaneAccessible(QtTextPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText), text_(AccessibleText(*pane)) {}

    QtTextPane& Pane() const { return *static_cast<QtTextPane*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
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
        *startOffset = AccessibleOffset(Pane(), Pane().SelStart());
        *endOffset = AccessibleOffset(Pane(), Pane().SelStart() + Pane().SelLength());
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
        const std::int64_t start = PaneIndex(Pane(), std::min(startOffset, endOffset));
        const std::int64_t end = PaneIndex(Pane(), std::max(startOffset, endOffset));
        Pane().SetSelStart(start);
        Pane().SetSelLength(end - start);
    }
    int cursorPosition() const override { return AccessibleOffset(Pane(), CaretIndex(Pane())); }
    void setCursorPosition(int position) override {
        Pane().SetSelStart(PaneIndex(Pane(), position));
    }
    QString text(int startOffset, int endOffset) const override {
        const QString all = AccessibleText(Pane());
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override {
        return AccessibleOffset(Pane(), static_cast<std::int64_t>(Pane().Chars().size()));
    }
    // Places on screen, in global coordinates, as a magnifier or a reader's mouse review asks.
    QRect characterRect(int offset) const override {
        const QRect rect = Pane().CharacterRect(PaneIndex(Pane(), offset));
        if (rect.isEmpty()) return {};
        return {Pane().viewport()->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Pane().viewport()->mapFromGlobal(point);
        if (!Pane().viewport()->rect().contains(local)) return -1;
        return AccessibleOffset(Pane(), Pane().IndexAtPoint(local));
    }
    void scrollToSubstring(int startIndex, int) override {
        Pane().SetFirstVisibleIndex(PaneIndex(Pane(), startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(characterCount(), offset);
        return {};
    }

    // What was last told, so that an announcement says what changed.
    QString text_;
    std::int64_t selStart_ = 0, selLength_ = 0;
    bool textPending_ = false;
};

QAccessibleInterface* PaneFactory(const QString&, QObject* object) {
    auto* pane = qobject_cast<QtTextPane*>(object);
    return pane != nullptr ? new PaneAccessible(pane) : nullptr;
}

// The pane's interface when assistive technologies are listening; none otherwise.
PaneAccessible* Listening(QtTextPane& pane) {
    if (!QAccessible::isActive()) return nullptr;
    return dynamic_cast<PaneAccessible*>(QAccessible::queryAccessibleInterface(&pane));
}

}  // namespace

void InstallPaneAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PaneFactory);
        return true;
    }();
    static_cast<void>(installed);
}

int AccessibleOffset(const QtTextPane& pane, std::int64_t index) {
    const std::u32string& chars = pane.Chars();
    const auto end = static_cast<std::size_t>(
        std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(chars.size())));
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < end; ++i) offset += Units(chars[i]);
    return static_cast<int>(offset);
}

std::int64_t PaneIndex(const QtTextPane& pane, int offset) {
    const std::u32string& chars = pane.Chars();
    std::size_t i = 0;
    for (int units = 0; i < chars.size() && units + Units(chars[i]) <= offset; ++i)
        units += Units(chars[i]);
    return static_cast<std::int64_t>(i);
}

void AnnounceCaret(QtTextPane& pane) {
    PaneAccessible* const accessible = Listening(pane);
    if (accessible == nullptr) return;
    const int caret = accessible->cursorPosition();
    if (pane.SelLength() > 0 || accessible->selLength_ > 0) {
        int start = 0, end = 0;
        accessible->selection(0, &start, &end);
        QAccessibleTextSelectionEvent event(&pane, start, end);
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
    }
    accessible->selStart_ = pane.SelStart();
    accessible->selLength_ = pane.SelLength();
    QAccessibleTextCursorEvent event(&pane, caret);
    QAccessible::updateAccessibility(&event);
}

void AnnounceText(QtTextPane& pane) {
    PaneAccessible* const accessible = Listening(pane);
    if (accessible == nullptr || accessible->textPending_) return;
    // A page is set and its rows appended in one command: told once, when it has run.
    accessible->textPending_ = true;
    QTimer::singleShot(0, &pane, [pointer = QPointer<QtTextPane>(&pane)] {
        if (!pointer) return;
        auto* const told =
            dynamic_cast<PaneAccessible*>(QAccessible::queryAccessibleInterface(pointer.data()));
        if (told == nullptr) return;
        told->textPending_ = false;
        if (!QAccessible::isActive()) return;
        QString now = AccessibleText(*pointer);
        if (now == told->text_) return;
        QAccessibleTextUpdateEvent event(pointer.data(), 0, told->text_, now);
        told->text_ = std::move(now);
        QAccessible::updateAccessibility(&event);
        AnnounceCaret(*pointer);
    });
}

}  // namespace sorvel
