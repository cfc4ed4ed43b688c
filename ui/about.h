#pragma once
// TAboutBox: the program's name, version and description, an author line and two links to
// the author's sites. Shown modally by the Info button; Ok or the close box hide it.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <functional>

namespace sorvel {

// The two sites the links open; nothing else is ever handed to the browser.
inline constexpr char SiteAddress1[] = "https://sorvel.example.org/";
inline constexpr char SiteAddress2[] = "https://docs.example.net/sorvel/";

// Hands a web address to the desktop's browser; false when no browser took it.
using UrlOpener = std::function<bool(const QUrl&)>;
// The desktop's opener found on PATH, started detached with the user's own
// environment: no shell, no program of ours in between. False without an opener.
bool OpenWithDesktop(const QUrl& address);

// The About box's 32 x 32 picture in 256 colours.
QImage AboutPicture();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void Button1Click();
    void Label7Click();
    void Label8Click();

    // Every address the links open goes through this one function.
    UrlOpener Opener = OpenWithDesktop;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenSite(const char* address) const;
};

}  // namespace sorvel
