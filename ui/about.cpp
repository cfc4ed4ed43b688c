/*
 * Builds the About box from controls at fixed positions and hands clicks on its two links to the
 * desktop. A click runs from a link's OnClick through Label7Click or Label8Click to OpenSite,
 * which calls the replaceable Opener. By default that is OpenWithDesktop, which looks up xdg-open
 * and starts it detached.
 */
#include "about.h"

#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "DesignedFont.h"
#include "Glyphs.h"
#include "OuterSize.h"
#include "StartupEnvironment.h"

namespace sorvel {
namespace {

// Left, top, width and height: the constructor places the box by the whole rectangle, and
// showEvent uses the 414 by 310 size again.
const QRect OuterBounds(323, 193, 414, 310);

// A label that acts on a click; the pointer stays the arrow, as over any label.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    // Qt sends the release to the widget that got the press, even when the pointer has since left
    // it. The rect check therefore lets a user cancel by dragging off the link before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            OnClick) {
            OnClick();
        }
    }
};

// Takes a label that already exists, so that MakeLink can pass its own subclass. Plain text keeps
// Qt from reading markup into the caption.
QLabel* MakeLabel(QLabel* label, const char* text, const QFont& font, const QRect& bounds) {
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    label->setFont(font);
    label->setGeometry(bounds);
    return label;
}

QLabel* MakeWrapped(QWidget* parent, const char* text, const QFont& font, const QRect& bounds) {
    QLabel* label = MakeLabel(new QLabel(parent), text, font, bounds);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// A label that takes the size of its text, at its designed top-left corner.
QLabel* MakeAutoSized(QWidget* parent, const char* text, const QFont& font, QPoint at) {
    // Only the corner counts here; adjustSize then measures the text, so the font has to be set
    // before it.
    QLabel* label = MakeLabel(new QLabel(parent), text, font, QRect(at, QSize()));
    label->adjustSize();
    return label;
}

LinkLabel* MakeLink(QWidget* parent, const char* text, const QRect& bounds) {
    auto* link = new LinkLabel(parent);
    QFont font = DesignedFont("MS Sans Serif", 13, true);
    font.setUnderline(true);
    MakeLabel(link, text, font, bounds);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(palette);
    return link;
}

}  // namespace

// True means only that the opener was started; whether a page then appears is not known here.
bool OpenWithDesktop(const QUrl& address) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    // The opener and the browser it starts run in the user's environment, not in the one
    // the program made for Qt; it is given whole, so no process start can miss it.
    QProcessEnvironment environment;
    for (const std::string& entry : UsersEnvironment()) {
        // Splits at the first equals sign, so a value may hold more of them: A=b=c gives the name
        // A and the value b=c.
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        environment.insert(QString::fromLocal8Bit(entry.data(), static_cast<qsizetype>(equals)),
                           QString::fromLocal8Bit(entry.substr(equals + 1)));
    }
    QProcess process;
    process.setProgram(opener);
    process.setArguments({address.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // A detached process outlives both this local QProcess and the program.
    return process.startDetached();
}

QImage AboutPicture() {
    // The program's own icon: a page of hex rows under a magnifying lens.
    return WindowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_Indexed8);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("  О программе"));
    setFont(DesignedFont("MS Sans Serif", 11));
    // Closing this box must not count as closing the last window, which would end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(WindowIcon());

    Label1 = MakeAutoSized(this, "Sorvel - смотрелка  файлов", DesignedFont("Arial", 19), {80, 16});
    Label2 = MakeAutoSized(this, "Version  1.0", DesignedFont("MS Sans Serif", 13), {88, 48});
    Label3 = MakeWrapped(this,
                         "Простая программа для просмотра содержимого файлов любого формата и "
                         "размера. ",
                         DesignedFont("Arial", 13), {88, 80, 233, 57});
    Shape1 = new QFrame(this);
    // One pixel high and filled with black, the frame serves as a dividing line.
    Shape1->setGeometry(16, 145, 353, 1);
    Shape1->setAutoFillBackground(true);
    Shape1->setPalette(QPalette(Qt::black));
    Label4 = MakeWrapped(this, "Автор: команда Sorvel. Свободная программа, 2026.",
                         DesignedFont("MS Sans Serif", 12), {16, 160, 233, 49});
    Image1 = new QLabel(this);
    Image1->setGeometry(16, 16, 41, 41);
    // Stretches the 32 by 32 picture to the label's 41 by 41.
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(AboutPicture()));
    Label6 = MakeLabel(new QLabel(this), "Сайты автора программы:", DesignedFont("Arial", 13),
                       {24, 216, 161, 17});
    FitLabelWidth(*Label6);
    auto* link7 = MakeLink(this, "sorvel.example.org", {208, 208, 153, 17});
    auto* link8 = MakeLink(this, "docs.example.net", {208, 224, 129, 17});
    // Set through the LinkLabel pointers, because the Label7 and Label8 members are plain QLabel
    // and have no OnClick.
    link7->OnClick = [this] { Label7Click(); };
    link8->OnClick = [this] { Label8Click(); };
    Label7 = link7;
    Label8 = link8;
    Button1 = new QPushButton("Ok", this);
    Button1->setGeometry(272, 168, 97, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button1->setFocus();

    PlaceOnScreen(*this, OuterBounds);
}

// Runs at each showing, so the focus is back on the button even if it was elsewhere when the box
// was last closed.
void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitOuterSize(*this, OuterBounds.size());
    Button1->setFocus();
}

// Only hides the box: without WA_DeleteOnClose the object stays and can be shown again.
void TAboutBox::Button1Click() { close(); }

// The address comes from the constant, not from the label's text, so a changed site needs both
// edited.
void TAboutBox::Label7Click() { OpenSite(SiteAddress1); }

void TAboutBox::Label8Click() { OpenSite(SiteAddress2); }

void TAboutBox::OpenSite(const char* address) const {
    // A browser that cannot be found is no error of ours: nothing to report.
    if (Opener) static_cast<void>(Opener(QUrl(QString::fromLatin1(address))));
}

}  // namespace sorvel
