#include "Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <vector>

#include <QTimer>
#include "CodePageMenu.h"
#include "CommandActions.h"
#include "ErrorGuard.h"
#include "Glyphs.h"
#include "MainCommands.h"
#include "OuterSize.h"
#include "PageBarWidget.h"
#include "QtTextPane.h"

#include "PaneNote.h"
#include "ScanOverlay.h"
#include "text/CodePages.h"

namespace sorvel {

const char* const InitialCaption = "  Sorvel - просмотр содержимого файлов  V1.0  © Sorvel team";

namespace {

constexpr const char* TextSearchTip = "Введи текст для поиска";

// The designed fonts, by their character heights in pixels: the window's small sans-serif
// (11) and the larger one of the code page label and the search controls (13). The
// condensed face keeps the captions within the designed button widths, as the narrower
// faces of the design did.
QFont SansFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::SemiCondensed);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QPushButton* MakeButton(QWidget* parent, QRect bounds, const char* caption, const char* hint,
                        bool bold) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setGeometry(bounds);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoDefault(true);  // Enter presses the focused button, as in a dialog
    if (bold) button->setFont(SansFont(11, true));
    return button;
}

QPushButton* MakeGlyphButton(QWidget* parent, QRect bounds, const QPixmap& glyph,
                             const char* hint) {
    QPushButton* button = MakeButton(parent, bounds, "", hint, false);
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.size());
    return button;
}

QLabel* MakeLabel(QWidget* parent, QRect bounds, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(bounds);
    label->setTextFormat(Qt::PlainText);
    return label;
}

NavKey ToNavKey(int key) {
    switch (key) {
        case Qt::Key_Escape:
            return NavKey::Escape;
        case Qt::Key_Up:
            return NavKey::Up;
        case Qt::Key_Down:
            return NavKey::Down;
        case Qt::Key_Home:
            return NavKey::Home;
        case Qt::Key_End:
            return NavKey::End;
        case Qt::Key_PageUp:
            return NavKey::PageUp;
        case Qt::Key_PageDown:
            return NavKey::PageDown;
        default:
            return NavKey::Other;
    }
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    setWindowTitle(QString::fromUtf8(InitialCaption));
    setWindowIcon(WindowIcon());
    setFont(SansFont(11, false));
    CreateControls();
    viewer_ = std::make_unique<Viewer>(*memo1_, pageBar_, *this, dialogs_);
    SetTabOrder();
    ConnectHandlers();
    const CommandGuard runner = [this](const std::function<void()>& command) {
        return RunCommand(command);
    };
    actions_ = new CommandActions(*this, *memo1_, *viewer_, runner);
    commands_ = new MainCommands(*this, *memo1_, *viewer_, runner, *actions_);
    codePages_ = new CodePageMenu(*bitBtn1_, *memo1_, *actions_);
    PlaceOnScreen(*this, {DesignedLeft, DesignedTop, DesignedWidth, DesignedHeight});
    FormResize();
    memo1_->setFocus();  // the first control of the tab order
}

// The engine and the page bar widget go before the model and pane they point at.
TForm1::~TForm1() {
    viewer_.reset();
    delete scrollBar1_;
}

void TForm1::CreateControls() {
    memo1_ = new QtTextPane(this);
    memo1_->setGeometry(8, 40, 689, 415);
    button1_ = MakeButton(this, {48, 8, 75, 25}, "Открыть", "Открыть для просмотра", true);
    button2_ = MakeButton(this, {656, 8, 41, 25}, "Info", "О программе", true);
    scrollBar1_ = new PageBarWidget(
        pageBar_, [this](const std::function<void()>& command) { RunCommand(command); }, this);
    scrollBar1_->setGeometry(684, 40, 16, 415);
    button5_ = MakeButton(this, {136, 8, 75, 25}, "TXT - HEX", "Режимы просмотра", true);
    label3_ = MakeLabel(this, {352, 14, 57, 17}, "WIN");
    label3_->setFont(SansFont(13, true));
    bitBtn1_ = MakeGlyphButton(this, {312, 8, 33, 26}, CodePageGlyph(), "Переключение кодировки");
    label4_ = MakeLabel(this, {232, 16, 73, 13}, "UCODE  DOS");
    label4_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bitBtn2_ = MakeGlyphButton(this, {8, 8, 25, 25}, ExitGlyph(), "Выход - Esc");
    button3_ = MakeButton(this, {416, 8, 65, 25}, "Искать >", "Поиск в файле", false);
    button3_->setFont(SansFont(13, true));
    edit1_ = new QLineEdit(this);
    edit1_->setGeometry(488, 8, 97, 24);
    edit1_->setToolTip(QString::fromUtf8(TextSearchTip));
    edit1_->setFont(SansFont(13, false));
    bitBtn3_ = MakeGlyphButton(this, {616, 8, 25, 25}, WrapGlyph(), "Завернуть длинные строки");
    scanOverlay1_ = new ScanOverlay(memo1_);
    paneNote1_ = new PaneNote(memo1_);
    // Dragged past the page, a selection goes on over the file's rows.
    memo1_->OnDragScroll = [this](int rows) {
        if (!viewer_ || !viewer_->State().LineView) return false;
        RunCommand([this, rows] { viewer_->Memo1KeyDown(rows < 0 ? NavKey::Up : NavKey::Down); });
        return true;
    };
    memo1_->CopySource = [this](bool quiet) {
        std::optional<std::string> text;
        if (viewer_) RunGuarded(dialogs_, [&] { text = viewer_->LineViewCopy(quiet); });
        return text;
    };
    // A line-view selection of megabytes is read for the selection clipboard only when pasted,
    // from the file as it was at the release, held by value: nothing once the file changed.
    memo1_->OfferSource = [this]() -> std::optional<QtTextPane::TextReader> {
        if (!viewer_ || !viewer_->State().LineView) return std::nullopt;
        std::optional<HeldCopy> held;
        RunGuarded(dialogs_, [&] { held = viewer_->LineViewHeldCopy(); });
        if (!held || held->Empty()) return QtTextPane::TextReader();
        return [copy = std::move(*held)] { return ReadHeldCopy(copy).value_or(std::string()); };
    };
    memo1_->SourceSelected = [this] {
        bool selected = false;
        if (viewer_) RunGuarded(dialogs_, [&] { selected = viewer_->LineViewSelected(); });
        return selected;
    };
    // The line view's page is as many lines as the pane shows: rendered again once the pane's
    // size or font settle (a window not yet shown has neither), after the events that did it.
    memo1_->OnMetricsChanged = [this] {
        if (!viewer_ || !viewer_->State().LineView || lineRelayoutPending_) return;
        lineRelayoutPending_ = true;
        QTimer::singleShot(0, this, [this] {
            lineRelayoutPending_ = false;
            if (viewer_->State().LineView) RunCommand([this] { viewer_->FormResize(); });
        });
    };
    NameForAssistiveTechnologies();
}

// What a screen reader says of the controls that show a glyph or nothing to read.
void TForm1::NameForAssistiveTechnologies() {
    const std::pair<QWidget*, const char*> names[] = {
        {memo1_, "Содержимое файла"},         {bitBtn2_, "Выход"},
        {bitBtn1_, "Переключение кодировки"}, {bitBtn3_, "Перенос длинных строк"},
        {edit1_, "Текст для поиска"},         {scrollBar1_, "Страницы файла"},
    };
    for (const auto& [widget, name] : names) widget->setAccessibleName(QString::fromUtf8(name));
    NameLabels();
}

// The code page labels are read with what they hold.
void TForm1::NameLabels() {
    label3_->setAccessibleName(QString::fromUtf8("Кодировка: ") + label3_->text());
    label4_->setAccessibleName(QString::fromUtf8("Другие кодировки: ") + label4_->text());
}

void TForm1::SetTabOrder() {
    QWidget* const order[] = {memo1_,   button1_, button2_, scrollBar1_, button5_,
                              bitBtn1_, bitBtn2_, button3_, edit1_,      bitBtn3_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void TForm1::ConnectHandlers() {
    connect(button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(button5_, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(bitBtn1_, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(bitBtn2_, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(bitBtn3_, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    memo1_->OnKeyDown = [this](QKeyEvent* event) {
        Memo1KeyDown(*event);
        // The line view moves by the file's rows itself, and so does its selection with
        // Shift: the pane's own scrolling of the page just rendered would skip what it did
        // not show.
        const NavKey key = ToNavKey(event->key());
        if (viewer_->State().LineView && key != NavKey::Other && key != NavKey::Escape)
            memo1_->KeyTaken = true;
    };
    edit1_->installEventFilter(this);
}

bool TForm1::RunCommand(const std::function<void()>& command) {
    ++commandDepth_;
    const bool done = RunGuarded(dialogs_, command);
    --commandDepth_;
    // What the command changed shows in the entries and keys, also for one run from a
    // scan's events, while the command that scans is still running.
    if (actions_) actions_->Refresh();
    if (commandDepth_ > 0) return done;
    // And in the follow timer.
    if (commands_) commands_->FollowAsTheEngineDoes();
    if (commands_) commands_->WatchLineCount();
    if (closePending_) {
        closePending_ = false;
        close();
    }
    return done;
}

void TForm1::FormCreate(int argc, char** argv) {
    viewer_->ResetView();
    std::vector<std::string> files;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) files.emplace_back(argv[i]);
    if (files.empty()) return;
    RunCommand([this, &files] { viewer_->OpenCommandLine(files); });
}

void TForm1::FormResize() {
    const QSize outer = frameGeometry().size();
    memo1_->resize(std::max(0, outer.width() - 45), std::max(0, outer.height() - 75));
    scrollBar1_->setGeometry(memo1_->width() + 8, 40, 16, memo1_->height());
    RunCommand([this] { viewer_->FormResize(); });
}

void TForm1::WheelStep(bool up) {
    RunCommand([this, up] { viewer_->WheelStep(up); });
}

void TForm1::Button1Click() {
    RunCommand([this] { viewer_->Run(Command::Open); });
}

void TForm1::Button2Click() {
    RunCommand([this] {
        if (ShowAbout) ShowAbout();
    });
}

void TForm1::Button3Click() {
    RunCommand([this] { viewer_->Button3Click(); });
}

void TForm1::Button5Click() {
    RunCommand([this] { viewer_->Button5Click(); });
}

void TForm1::BitBtn1Click() {
    RunCommand([this] { viewer_->BitBtn1Click(); });
}

void TForm1::BitBtn2Click() { CloseMainWindow(); }

void TForm1::BitBtn3Click() {
    RunCommand([this] { viewer_->BitBtn3Click(); });
}

void TForm1::Edit1KeyDown() {
    RunCommand([this] { viewer_->Edit1Enter(); });
}

void TForm1::Memo1KeyDown(const QKeyEvent& event) {
    const NavKey key = ToNavKey(event.key());
    const bool extend = event.modifiers() & Qt::ShiftModifier;
    RunCommand([this, key, extend] { viewer_->Memo1KeyDown(key, extend); });
}

void TForm1::SetCaption(std::string_view caption) {
    QString title = QString::fromUtf8(caption);
    // Qt takes "[*]" for its modified mark and drops it; doubled, it shows as written.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
}

void TForm1::SetLabel3Caption(std::string_view caption) {
    label3_->setText(QString::fromUtf8(caption));
    NameLabels();
}

void TForm1::SetLabel4Caption(std::string_view caption) {
    label4_->setText(QString::fromUtf8(caption));
    NameLabels();
}

std::optional<std::string> TForm1::SearchText1251() const {
    return Utf16To1251Exact(edit1_->text().toStdU16String());
}

std::string TForm1::SearchTextUtf8() const { return Edit1()->text().toStdString(); }

// A close asked for while a command runs is put off by closeEvent.
void TForm1::CloseMainWindow() { close(); }

// A scan's start and end change what can run meanwhile; its reports between them do not,
// and come by the thousand a second.
void TForm1::ShowScanProgress(const ScanProgress& progress) {
    scanOverlay1_->ShowProgress(progress);
    if (scanReported_) return;
    scanReported_ = true;
    actions_->Refresh();
}

void TForm1::ShowScanNote(std::string_view note) {
    scanOverlay1_->ShowNote(QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
}

void TForm1::ShowNote(std::string_view note) {
    paneNote1_->ShowNote(QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
}

void TForm1::EndScanProgress() {
    scanOverlay1_->End();
    scanReported_ = false;
    actions_->Refresh();
}

void TForm1::OpenChooser() {
    if (ShowChooser) ShowChooser();
}

void TForm1::FocusSearchField() {
    edit1_->setFocus(Qt::ShortcutFocusReason);
    edit1_->selectAll();
}

namespace {

// ".*" drawn small, the sign of a regular expression in the field.
QIcon RegexIcon() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral(".*"));
    return QIcon(pixmap);
}

}  // namespace

void TForm1::ShowSearchKind(bool regex) {
    if (!regexMark_) {
        regexMark_ = new QAction(RegexIcon(), QString::fromUtf8("Регулярное выражение"), edit1_);
        connect(regexMark_, &QAction::triggered, this,
                [this] { RunCommand([this] { viewer_->Run(Command::RegexSearch); }); });
    }
    if (regex) {
        edit1_->addAction(regexMark_, QLineEdit::LeadingPosition);
    } else {
        edit1_->removeAction(regexMark_);
    }
    edit1_->setPlaceholderText(regex ? QString::fromUtf8("рег. выражение") : QString());
    edit1_->setToolTip(QString::fromUtf8(regex ? "Регулярное выражение для поиска (Alt+R — текст)"
                                               : TextSearchTip));
    if (actions_) actions_->Refresh();
}

void TForm1::ShowSearchRefusal(std::string_view reason) {
    FocusSearchField();
    QToolTip::showText(edit1_->mapToGlobal(QPoint(0, edit1_->height())),
                       QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())),
                       edit1_);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// The designed bounds are outer bounds: once the frame is known, the inside makes room.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOuterSize(*this, {DesignedWidth, DesignedHeight});
}

// Closing is never refused, only put off until the running command has returned; a
// running scan is stopped, so that is at once.
void TForm1::closeEvent(QCloseEvent* event) {
    if (commandDepth_ > 0) {
        closePending_ = true;
        viewer_->StopScan();
        event->ignore();
        return;
    }
    event->accept();
    emit MainWindowClosed();
}

// Edit1KeyDown: Enter runs the search whatever the shift state; the field keeps the key.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Edit1KeyDown();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace sorvel
