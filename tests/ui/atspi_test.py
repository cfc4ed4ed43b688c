"""The viewer's text pane through AT-SPI, as a screen reader reads it: its name, text,
character count, caret, selection and text at an offset by line and word, and the caret
and selection after keys typed into the window, with the caret's move announced.
Runs inside dbus-run-session on an X server of its own (on_x_server.sh), with a HOME of
its own: turns the session's accessibility on as a desktop does (the bus launcher is
started by D-Bus), then starts the program. Exit 77 without pyatspi or the bus launcher.
Usage: atspi_test.py SORVEL"""
import os
import signal
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("SKIPPED: needs python3-pyatspi (scripts/deps.sh installs it)")
    sys.exit(77)
if not os.path.exists(LAUNCHER) or subprocess.run(["which", "xdotool"],
                                                  capture_output=True).returncode != 0:
    print("SKIPPED: needs at-spi2-core and xdotool (scripts/deps.sh installs them)")
    sys.exit(77)

LINES = ["Первая строка", "second line here"]
TEXT = "\r\n".join(LINES) + "\r\n"


def wait_for(find, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    sys.exit("FAIL: no %s" % what)


def events_until(seen, seconds=15):
    """Takes the bus's events until seen() is true, or for `seconds` at most."""
    loop = GLib.MainLoop()
    GLib.timeout_add(seconds * 1000, loop.quit)
    GLib.timeout_add(50, lambda: (loop.quit() if seen() else True))
    loop.run()


def find_pane(app):
    for node in pyatspi.findAllDescendants(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT):
        if node.name == "Содержимое файла":
            return node
    return None


def expect(got, wanted, what):
    if got != wanted:
        sys.exit("FAIL: %s: %r, wanted %r" % (what, got, wanted))


def main():
    signal.alarm(100)  # a reader that never answers ends the test, not the run
    sorvel = sys.argv[1]
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "text.txt")
    with open(path, "wb") as out:
        out.write(TEXT.encode("cp1251"))
    viewer = None
    try:
        wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:IsEnabled", "variant:boolean:true"], capture_output=True).returncode == 0,
            "accessibility bus")
        viewer = subprocess.Popen([sorvel, path])
        desktop = pyatspi.Registry.getDesktop(0)
        def started():
            if viewer.poll() is not None:
                sys.exit("FAIL: sorvel ended (exit %d) on DISPLAY=%s; X sockets: %s"
                         % (viewer.returncode, os.environ.get("DISPLAY"),
                            os.listdir("/tmp/.X11-unix")))
            return next((a for a in desktop if a and a.name == "sorvel"), None)
        app = wait_for(started, "sorvel on the accessibility bus")
        pane = wait_for(lambda: find_pane(app), "pane named Содержимое файла")
        text = pane.queryText()
        shown = "\r\n".join(LINES) + "\r\n"
        wait_for(lambda: text.getText(0, -1) == shown, "file text in the pane")
        expect(text.characterCount, len(shown), "character count")
        expect(text.caretOffset, 0, "caret at start")
        expect(text.getNSelections(), 0, "selections at start")
        line = text.getTextAtOffset(len(LINES[0]) + 4, pyatspi.TEXT_BOUNDARY_LINE_START)
        expect((line[0], line[1], line[2]), (LINES[1] + "\r\n", len(LINES[0]) + 2, len(shown)),
               "second line, its end included")
        word = text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START)
        expect(word[0].strip(), "Первая", "word at offset 2")

        moved = []
        pyatspi.Registry.registerEventListener(
            lambda event: moved.append(event.detail1), "object:text-caret-moved")
        window = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--pid", str(viewer.pid), "--onlyvisible", "--class", "sorvel"],
            capture_output=True, text=True).stdout.split(), "window")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "shift+End"], check=True)
        events_until(lambda: moved)
        wait_for(lambda: text.caretOffset == len(LINES[0]), "caret at the line's end")
        expect(text.getNSelections(), 1, "selections after Shift+End")
        expect(tuple(text.getSelection(0)), (0, len(LINES[0])), "selection after Shift+End")
        if len(LINES[0]) not in moved:
            sys.exit("FAIL: the caret's move was not announced (%r)" % moved)
        # A new text (the file read again as UTF-8) is announced as a change of text.
        changed = []
        pyatspi.Registry.registerEventListener(
            lambda event: changed.append(event.type), "object:text-changed")
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+u"], check=True)
        events_until(lambda: changed)
        if not any("insert" in str(kind) for kind in changed):
            sys.exit("FAIL: the new text was not announced (%r)" % changed)
        # A reader may set the caret and the selection too.
        text.setCaretOffset(3)
        wait_for(lambda: text.caretOffset == 3, "caret set by the reader")
        print("pane read through AT-SPI: text, caret, selection, lines and words")
    finally:
        if viewer:
            viewer.kill()
        # The accessibility bus's own daemon outlives the session bus: ended by its pid.
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                    if os.environ["HOME"].encode() + b"/.cache/at-spi" in cmdline.read():
                        os.kill(int(pid), 15)
            except OSError:
                pass
        subprocess.run(["rm", "-rf", folder])


main()
