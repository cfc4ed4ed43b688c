#!/usr/bin/env python3
"""The program starts no process and creates or changes nothing on disk, whatever the
environment: no session bus address, no runtime folder (and once with one), no private folder
at all (a home open to others; the user nobody with no home), a font of the user's own with
no font cache (fontconfig would write one, in the home or, as root, under /var/cache), and a
PATH whose first folder holds a dbus-launch that would leave a mark. Run under strace -f against a real X server
(Xvfb): a whole session through the session driver, then the real program started on a file
and ended by Esc. Then an About box link is clicked through the link driver: the desktop's
opener (a fake one on PATH) must get the user's own environment, not the program's.

usage: no_side_effects_test.py SESSION-DRIVER SORVEL LINK-DRIVER
Exit 77 (skipped) when strace, Xvfb or xdotool is missing; the run as nobody is skipped
without root, setpriv or that user."""

import grp
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77

# What a process may do to the file system that changes nothing: these are read, or
# written as terminals and sinks.
WRITABLE_DEVICES = {"/dev/null", "/dev/tty"}

TRACED = ("execve,execveat,fork,vfork,clone,clone3,open,openat,openat2,creat,mkdir,mkdirat,"
          "rmdir,rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,"
          "chmod,fchmodat,chown,lchown,fchownat,truncate,mknod,mknodat,utimensat,bind")
ALWAYS_WRONG = {"rmdir", "rename", "renameat", "renameat2", "unlink", "unlinkat", "link",
                "linkat", "symlink", "symlinkat", "chmod", "fchmodat", "chown", "lchown",
                "fchownat", "truncate", "mknod", "mknodat", "utimensat", "creat"}
WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_TMPFILE")
CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$")


def calls(trace_path):
    """The traced calls as (pid, name, arguments, result, error), with calls that another
    thread interrupted joined again."""
    pending = {}
    with open(trace_path, errors="replace") as trace:
        for line in trace:
            line = line.rstrip("\n")
            pid = line.split(None, 1)[0]
            if line.endswith("<unfinished ...>"):
                pending[pid] = line[: -len("<unfinished ...>")].rstrip()
                continue
            resumed = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
            if resumed:
                line = pending.pop(pid, pid + " ?(") + resumed.group(2)
            match = CALL.match(line)
            if match:
                yield match.group(2), match.group(3), match.group(4), match.group(5).strip()


def first_path(arguments):
    match = re.search(r'"((?:[^"\\]|\\.)*)"', arguments)
    return match.group(1) if match else ""


def faults(trace_path, programs=1):
    """Every traced call that started a process or created, changed or removed a file; the
    first `programs` execs are the traced command and what it runs in its place."""
    found = []
    execs = 0
    for name, arguments, result, error in calls(trace_path):
        call = "%s(%s) = %s %s" % (name, arguments, result, error)
        if name in ("execve", "execveat"):
            execs += 1
            if execs > programs:
                found.append("a process: " + call)
        elif name in ("fork", "vfork") or (name in ("clone", "clone3")
                                           and "CLONE_THREAD" not in arguments):
            found.append("a process: " + call)
        elif name in ALWAYS_WRONG:
            found.append("a change: " + call)
        elif name in ("mkdir", "mkdirat"):
            # Qt makes sure of its runtime folder by making it: one that is there already
            # stays as it is, and nothing is ever made inside a file or device.
            if "EEXIST" not in error and "ENOTDIR" not in error:
                found.append("a folder: " + call)
        elif name in ("open", "openat", "openat2"):
            if WRITE_FLAGS.search(arguments) and first_path(arguments) not in WRITABLE_DEVICES:
                found.append("a write: " + call)
        elif name == "bind" and "AF_UNIX" in arguments and 'sun_path="' in arguments:
            found.append("a socket file: " + call)
    return found


def read_fonts(trace_path, font):
    """Problems unless the traced program read the user's font: it is kept, not left out."""
    for name, arguments, result, error in calls(trace_path):
        if name.startswith("open") and first_path(arguments) == font and result != "-1":
            return []
    return ["the user's font was not read: " + font]


def tree(root):
    """Every path under root with its size and time of change: what the program may not
    touch."""
    listing = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            listing[path] = (info.st_mode, info.st_size, info.st_mtime_ns)
    return listing


class Session:
    def __init__(self, root, display):
        self.root = root
        self.mark = os.path.join(root, "launched")
        self.bin = os.path.join(root, "bin")
        self.home = os.path.join(root, "home")
        self.open_home = os.path.join(root, "open-home")  # not private: no runtime folder
        self.font_home = os.path.join(root, "font-home")  # a font of its own, no font cache
        self.runtime = os.path.join(root, "runtime")
        self.temp = os.path.join(root, "tmp")
        self.files = os.path.join(root, "files")
        for folder in (self.bin, self.home, self.runtime, self.temp, self.files,
                       self.open_home, self.font_home):
            os.mkdir(folder, 0o700)
        user_fonts = os.path.join(self.font_home, ".local", "share", "fonts")
        os.makedirs(user_fonts)
        self.user_font = shutil.copy(USER_FONT, user_fonts)
        # Another user (nobody) reaches the program's file and may write to the temporary
        # folder, as to /tmp.
        for folder, mode in ((root, 0o755), (self.bin, 0o755), (self.files, 0o755),
                             (self.open_home, 0o755), (self.temp, 0o1777)):
            os.chmod(folder, mode)
        launcher = os.path.join(self.bin, "dbus-launch")
        with open(launcher, "w") as script:
            script.write("#!/bin/sh\necho \"$@\" > '%s'\n" % self.mark)
        os.chmod(launcher, 0o755)
        # The desktop's opener, as Qt finds it on PATH: it records the environment it got.
        self.opened = os.path.join(tempfile.gettempdir(), "sorvel-opened-%d" % os.getpid())
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as script:
            script.write("#!/bin/sh\nenv -0 > '%s.part' && mv '%s.part' '%s'\n"
                         % ((self.opened,) * 3))
        os.chmod(opener, 0o755)
        self.large = os.path.join(self.files, "large.bin")
        with open(self.large, "wb") as large:
            large.write(bytes(range(256)) * 600 + b"a Needle in the file" + bytes(50000))
        with open(os.path.join(self.files, "small.txt"), "wb") as small:
            small.write("Текст файла: needle.\r\n".encode("cp1251") * 20)
        self.display = display

    def environment(self, runtime, extra=None):
        environment = {"DISPLAY": self.display, "HOME": self.home, "TMPDIR": self.temp,
                       "PATH": self.bin + ":/usr/bin:/bin", "LANG": "C.UTF-8",
                       # A leak check cannot stop the threads of a traced process.
                       "ASAN_OPTIONS": "detect_leaks=0"}
        if runtime:
            environment["XDG_RUNTIME_DIR"] = self.runtime
        environment.update(extra or {})
        return environment

    def traced(self, command, trace, runtime, extra=None):
        return ["strace", "-f", "-qq", "-s", "256", "-o", trace, "-e", "trace=" + TRACED,
                "-e", "signal=none"] + command, self.environment(runtime, extra)


def run_driver(session, driver, trace, runtime):
    command, environment = session.traced([driver, session.large, "small.txt"], trace, runtime)
    done = subprocess.run(command, env=environment, cwd=session.files, capture_output=True,
                          text=True, timeout=240)
    problems = []
    if done.returncode != 0 or "session done" not in done.stdout:
        problems.append("the session did not run through (exit %d): %s"
                        % (done.returncode, done.stderr.strip()))
    return problems


# A desktop's settings that lead Qt to its platform themes and accessibility, and bus
# addresses that would start a program to reach the bus.
HOSTILE = {"XDG_CURRENT_DESKTOP": "GNOME", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
           "DBUS_SESSION_BUS_ADDRESS": "autolaunch:;unixexec:path=%s"}


# A font the user put in their own font folder (fonts-dejavu-core, in scripts/deps.sh).
USER_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def nobody_missing(session, sorvel):
    """Why the program cannot be run as nobody here, or None."""
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        return "needs root and setpriv"
    try:
        pwd.getpwnam("nobody")
        grp.getgrnam("nogroup")
    except KeyError:
        return "no user nobody or group nogroup"
    reach = subprocess.run(AS_NOBODY + ["/bin/sh", "-c", 'test -x "$0" && test -r "$1"', sorvel,
                                        session.large], env={"PATH": "/usr/bin:/bin"})
    return None if reach.returncode == 0 else "nobody cannot run " + sorvel


def run_program(session, sorvel, trace, extra=None, as_nobody=False):
    """The real program on the large file, ended by Esc in its window."""
    prefix = AS_NOBODY if as_nobody else []
    command, environment = session.traced(prefix + [sorvel, session.large], trace, False, extra)
    program = subprocess.Popen(command, env=environment, cwd=session.files,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    xdotool = {"DISPLAY": session.display, "PATH": "/usr/bin:/bin"}
    problems = []
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "large.bin"], env=xdotool, capture_output=True, text=True,
                               timeout=120)
        window = found.stdout.split()[0] if found.stdout.split() else ""
        if not window:
            problems.append("the program's window did not appear")
        else:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=xdotool,
                           timeout=30)
            subprocess.run(["xdotool", "key", "Escape"], env=xdotool, timeout=30)
        status = program.wait(timeout=60)
        if status != 0:
            problems.append("the program ended with %d: %s" % (status, program.stderr.read()))
    except subprocess.TimeoutExpired:
        problems.append("the program did not end on Esc")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return problems


# What a shell adds to the environment it hands on.
SHELL_ADDS = {"PWD", "SHLVL", "_"}


def run_link(session, link_driver, home):
    """An About box link clicked: the opener must get exactly the environment the user
    started the program with (no runtime folder, no bus address, the user's temporary
    folder), however the program changed its own."""
    environment = session.environment(False, {"HOME": home})
    done = subprocess.run([link_driver], env=environment, cwd=session.files,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or "link clicked" not in done.stdout:
        return ["the link driver did not run through (exit %d): %s"
                % (done.returncode, done.stderr.strip())]
    deadline = time.monotonic() + 30
    while not os.path.exists(session.opened) and time.monotonic() < deadline:
        time.sleep(0.05)
    if not os.path.exists(session.opened):
        return ["the desktop's opener was not started"]
    with open(session.opened, "rb") as record:
        entries = record.read().decode(errors="replace").split("\0")
    os.unlink(session.opened)
    got = dict(entry.split("=", 1) for entry in entries if "=" in entry)
    problems = []
    for name in sorted((set(got) | set(environment)) - SHELL_ADDS):
        if got.get(name) != environment.get(name):
            problems.append("the opener got %s=%s instead of %s"
                            % (name, got.get(name, "(unset)"), environment.get(name, "(unset)")))
    return problems


def start_x_server():
    read_end, write_end = os.pipe()
    # -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset",
                               "-nolisten", "tcp", "-screen", "0", "1024x768x24"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def main():
    driver, sorvel, link_driver = (os.path.abspath(path) for path in sys.argv[1:4])
    missing = [tool for tool in ("strace", "Xvfb", "xdotool") if shutil.which(tool) is None]
    if not os.path.exists(USER_FONT):
        missing.append(USER_FONT)
    if missing:
        print("SKIPPED: needs %s (scripts/deps.sh installs them)" % ", ".join(missing))
        return SKIPPED
    server, display = start_x_server()
    problems = []
    try:
        with tempfile.TemporaryDirectory(prefix="sorvel-session-") as root:
            session = Session(root, display)
            hostile = dict(HOSTILE)
            hostile["DBUS_SESSION_BUS_ADDRESS"] %= os.path.join(session.bin, "dbus-launch")
            before = tree(root)
            runs = [("session, no runtime folder", lambda trace:
                     run_driver(session, driver, trace, False)),
                    ("session, runtime folder set", lambda trace:
                     run_driver(session, driver, trace, True)),
                    ("program started and ended by Esc", lambda trace:
                     run_program(session, sorvel, trace)),
                    ("program, desktop settings and launching bus addresses", lambda trace:
                     run_program(session, sorvel, trace, hostile)),
                    ("program, no private folder (home open to others)", lambda trace:
                     run_program(session, sorvel, trace, {"HOME": session.open_home})),
                    ("program, a font of the user's own and no font cache", lambda trace:
                     run_program(session, sorvel, trace, {"HOME": session.font_home})
                     + read_fonts(trace, session.user_font))]
            nobody = nobody_missing(session, sorvel)
            if nobody is None:
                runs.append(("program as nobody, no home", lambda trace:
                             run_program(session, sorvel, trace, {"HOME": "/nonexistent"},
                                         as_nobody=True)))
            else:
                print("program as nobody: skipped (%s)" % nobody)
            for name, run in runs:
                trace = os.path.join(tempfile.gettempdir(), "sorvel-trace-%d" % os.getpid())
                try:
                    # Run as nobody, setpriv runs first and the program in its place.
                    programs = 2 if "nobody" in name else 1
                    run_problems = run(trace) + faults(trace, programs)
                finally:
                    if os.path.exists(trace):
                        os.unlink(trace)
                if os.path.exists(session.mark):
                    run_problems.append("dbus-launch ran: " + open(session.mark).read())
                    os.unlink(session.mark)
                if os.path.exists(session.opened):
                    run_problems.append("the desktop's opener ran")
                    os.unlink(session.opened)
                problems += ["%s: %s" % (name, problem) for problem in run_problems]
                print("%s: %s" % (name, "clean" if not run_problems else "FAILED"))
            for name, home in (("link, home as runtime folder", session.home),
                               ("link, no private folder", session.open_home)):
                run_problems = run_link(session, link_driver, home)
                problems += ["%s: %s" % (name, problem) for problem in run_problems]
                print("%s: %s" % (name, "the user's environment" if not run_problems
                                  else "FAILED"))
            after = tree(root)
            for path in sorted(set(before) | set(after)):
                if before.get(path) != after.get(path):
                    problems.append("changed on disk: " + path)
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
