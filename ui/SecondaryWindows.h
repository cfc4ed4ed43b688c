#pragma once
// The windows the program creates after the main window, hidden: the file chooser FB,
// then the About box. They are tied to the main window's Open and Info buttons, and a
// file dropped on the main window opens as if chosen.

#include "FB1.h"
#include "FileDrop.h"
#include "Unit1.h"
#include "about.h"

namespace sorvel {

class SecondaryWindows {
public:
    explicit SecondaryWindows(TForm1& form1, ChooserPlaces places = CurrentPlaces());
    SecondaryWindows(const SecondaryWindows&) = delete;
    SecondaryWindows& operator=(const SecondaryWindows&) = delete;
    ~SecondaryWindows();

    TFB FB;
    TAboutBox AboutBox;
    FileDrop Drop;

private:
    TForm1& form1_;
};

}  // namespace sorvel
