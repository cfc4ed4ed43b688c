#include "SecondaryWindows.h"

namespace sorvel {
namespace {

CommandGuard GuardOf(TForm1& form1) {
    return [&form1](const std::function<void()>& command) { return form1.RunCommand(command); };
}

}  // namespace

SecondaryWindows::SecondaryWindows(TForm1& form1, ChooserPlaces places)
    : FB(form1.Engine(), GuardOf(form1), std::move(places), &form1),
      AboutBox(&form1),
      Drop(form1, form1.Engine(), GuardOf(form1)),
      form1_(form1) {
    form1.ShowChooser = [this] {
        FB.show();
        FB.raise();
        FB.activateWindow();
    };
    form1.ShowAbout = [this] { AboutBox.exec(); };
}

// The main window may outlive these windows; its buttons must not reach them then.
SecondaryWindows::~SecondaryWindows() {
    form1_.ShowChooser = nullptr;
    form1_.ShowAbout = nullptr;
}

}  // namespace sorvel
