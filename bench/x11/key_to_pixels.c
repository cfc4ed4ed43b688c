/* From a key sent to the X server to the last pixel it changed, for any program's window:
 * the key goes through XTest to the window that has the focus; the X server's Damage
 * extension tells each change to the screen's pixels (the root window and everything on it,
 * so programs that draw through child windows count too). A step ends once QUIET_MS pass
 * with no change; its time is that of the last change. Prints the median and the 90th
 * percentile in microseconds.
 *   key_to_pixels KEYSYM STEPS [QUIET_MS]      (DISPLAY names the server; KEYSYM: Next, Down)
 * With KEY_TRACE=FILE it also writes each key's timeline there, on CLOCK_MONOTONIC (so that
 * it lines up with timestamps taken inside the program): "send T" for the key, then
 * "damage T X Y W H" for every rectangle the server reports, each as it arrives.
 * Built by bench/speed_vs_tools.sh with cc -lX11 -lXtst -lXdamage. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double NowMicros(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static FILE* trace;

/* Takes every pending event; true when one of them told a change of the screen. */
static int TakeEvents(Display* display, int damageEvent, Damage damage) {
    int changed = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageEvent + XDamageNotify) continue;
        changed = 1;
        if (trace) {
            const XRectangle area = ((XDamageNotifyEvent*)&event)->area;
            fprintf(trace, "damage %.1f %d %d %d %d\n", NowMicros(), area.x, area.y, area.width,
                    area.height);
        }
    }
    if (changed) XDamageSubtract(display, damage, None, None);
    return changed;
}

/* Waits for the connection up to `micros`; false when nothing came. */
static int Wait(Display* display, double micros) {
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    if (XPending(display)) return 1;
    return poll(&fd, 1, micros < 0 ? 0 : (int)(micros / 1000) + 1) > 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: key_to_pixels KEYSYM STEPS [QUIET_MS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "key_to_pixels: no display\n");
        return 2;
    }
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
    const int steps = atoi(argv[2]);
    const double quiet = (argc > 3 ? atof(argv[3]) : 30) * 1000;
    int damageEvent = 0, damageError = 0;
    if (!key || steps < 1 || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "key_to_pixels: no such key, no steps, or no Damage extension\n");
        return 2;
    }
    const char* tracePath = getenv("KEY_TRACE");
    trace = tracePath ? fopen(tracePath, "w") : NULL;
    /* Traced, every rectangle is told, not only the first change after each subtraction. */
    const Damage damage = XDamageCreate(display, DefaultRootWindow(display),
                                        trace ? XDamageReportRawRectangles : XDamageReportNonEmpty);
    double* micros = calloc((size_t)steps, sizeof *micros);
    int missed = 0;
    for (int step = 0; step < steps; ++step) {
        XSync(display, False);
        while (Wait(display, quiet)) TakeEvents(display, damageEvent, damage);  /* settle */
        const double start = NowMicros();
        if (trace) fprintf(trace, "send %.1f\n", start);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        double last = -1;
        for (;;) {
            const double now = NowMicros();
            const double until = (last < 0 ? start + 1e6 : last + quiet) - now;
            if (until <= 0 || !Wait(display, until)) break;
            if (TakeEvents(display, damageEvent, damage)) last = NowMicros();
        }
        if (last < 0) ++missed;
        micros[step] = last < 0 ? 1e6 : last - start;
    }
    if (trace) fclose(trace);
    qsort(micros, (size_t)steps, sizeof *micros, Compare);
    printf("%.1f %.1f %d\n", micros[steps / 2], micros[(steps - 1) * 9 / 10], missed);
    return 0;
}
