// On X11 a key reaches the window sooner: the GUI thread wakes on the display's socket too.
#pragma once

#include <chrono>

namespace sorvel {

// Waits while `fd` has something to read, until `limit` has passed: false if it still has.
bool WaitWhileReadable(int fd, std::chrono::microseconds limit);

// Qt reads the display's events on a thread of its own, which then wakes the GUI thread: two
// sleeping cores woken in turn, at up to a tenth of a millisecond each on a virtual machine.
// Watching the display's socket as well, the GUI thread wakes with the reader; it waits the
// few microseconds until the reader has taken what came, then handles it at once. Once per
// program, on X11 only.
void WakeOnDisplayInput();

}  // namespace sorvel
