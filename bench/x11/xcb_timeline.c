/* Where a key's time goes inside a Qt program on X11, without changing the program: loaded
 * with LD_PRELOAD, it notes the moment (CLOCK_MONOTONIC, the clock key_to_pixels' KEY_TRACE
 * uses) of the X calls on the way from a key to its pixels, and passes each call on:
 *   xev press|release   the key read from the server (Qt's X event thread: T)
 *   prop, xkb           the main thread (M) taking the key: Qt sets the window's user time,
 *                       then looks the key up
 *   sync+ / sync-       a round trip to the server (Qt's backing store waits for one before
 *                       painting over what it shared with the server since the last)
 *   shmput, copy        the backing store's puts and copies, to the window or its pixmap
 *   flush               the requests sent
 * A line a call: "MICROS THREAD WHAT". The notes go to KEYTRACE_OUT, a file mapped in
 * memory (no write per note; a program killed at the end keeps them; NUL-padded).
 *   cc -O2 -shared -fPIC -o xcb_timeline.so bench/x11/xcb_timeline.c -ldl
 * bench/x11/key_timeline.sh runs it with key_to_pixels and puts the two timelines together. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    unsigned int sequence;
} Cookie;
typedef struct {
    uint8_t responseType, detail;
    uint16_t sequence;
} Event;

static char* notes;
static size_t capacity;
static atomic_size_t used;
static int mainThread;

static void Open(void) __attribute__((constructor));
static void Open(void) {
    const char* path = getenv("KEYTRACE_OUT");
    if (!path) return;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    capacity = (size_t)64 << 20;
    if (ftruncate(fd, (off_t)capacity) == 0)
        notes = mmap(NULL, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (notes == MAP_FAILED) notes = NULL;
    close(fd);
    mainThread = (int)syscall(SYS_gettid);
}

static void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Note(const char* format, ...) {
    if (!notes) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[200];
    int n = snprintf(line, sizeof line, "%.1f %c ",
                     (double)now.tv_sec * 1e6 + (double)now.tv_nsec / 1e3,
                     (int)syscall(SYS_gettid) == mainThread ? 'M' : 'T');
    va_list args;
    va_start(args, format);
    n += vsnprintf(line + n, sizeof line - (size_t)n - 1, format, args);
    va_end(args);
    if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
    line[n++] = '\n';
    const size_t at = atomic_fetch_add(&used, (size_t)n);
    if (at + (size_t)n < capacity) memcpy(notes + at, line, (size_t)n);
}

/* The call passed on. Qt's platform plugin is loaded RTLD_LOCAL, so its libraries may not be
 * found after this one in the global order: then they are asked by name. */
static void* Next(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    static const char* const libraries[] = {"libxcb.so.1", "libxcb-shm.so.0", "libxkbcommon.so.0"};
    for (size_t i = 0; !function && i < sizeof libraries / sizeof *libraries; ++i) {
        void* library = dlopen(libraries[i], RTLD_LAZY);
        if (library) function = dlsym(library, name);
    }
    if (!function) abort();
    return function;
}
#define NEXT(name)                        \
    static __typeof__(name)* next = NULL; \
    if (!next) next = (__typeof__(name)*)Next(#name)

static void* Seen(void* received) {
    const Event* event = received;
    const int type = event ? event->responseType & 0x7f : 0;
    if (type == 2 || type == 3)
        Note("xev %s %d", type == 2 ? "press" : "release", event->detail);
    return received;
}

void* xcb_wait_for_event(void* c);
void* xcb_wait_for_event(void* c) {
    NEXT(xcb_wait_for_event);
    return Seen(next(c));
}
void* xcb_poll_for_event(void* c);
void* xcb_poll_for_event(void* c) {
    NEXT(xcb_poll_for_event);
    return Seen(next(c));
}
void* xcb_poll_for_queued_event(void* c);
void* xcb_poll_for_queued_event(void* c) {
    NEXT(xcb_poll_for_queued_event);
    return Seen(next(c));
}

Cookie xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,
                         uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t width,
                         uint16_t height, int16_t x, int16_t y, uint8_t depth, uint8_t format,
                         uint8_t sendEvent, uint32_t segment, uint32_t offset);
Cookie xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,
                         uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t width,
                         uint16_t height, int16_t x, int16_t y, uint8_t depth, uint8_t format,
                         uint8_t sendEvent, uint32_t segment, uint32_t offset) {
    NEXT(xcb_shm_put_image);
    Note("shmput %x %dx%d+%d+%d", drawable, width, height, x, y);
    return next(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, width, height, x, y, depth,
                format, sendEvent, segment, offset);
}

Cookie xcb_copy_area(void* c, uint32_t from, uint32_t to, uint32_t gc, int16_t fromX, int16_t fromY,
                     int16_t toX, int16_t toY, uint16_t width, uint16_t height);
Cookie xcb_copy_area(void* c, uint32_t from, uint32_t to, uint32_t gc, int16_t fromX, int16_t fromY,
                     int16_t toX, int16_t toY, uint16_t width, uint16_t height) {
    NEXT(xcb_copy_area);
    Note("copy %x>%x %dx%d+%d+%d", from, to, width, height, toX, toY);
    return next(c, from, to, gc, fromX, fromY, toX, toY, width, height);
}

int xcb_flush(void* c);
int xcb_flush(void* c) {
    NEXT(xcb_flush);
    const int result = next(c);
    Note("flush");
    return result;
}

/* Qt's round trip is a GetInputFocus and its reply. */
Cookie xcb_get_input_focus(void* c);
Cookie xcb_get_input_focus(void* c) {
    NEXT(xcb_get_input_focus);
    Note("sync+");
    return next(c);
}
void* xcb_get_input_focus_reply(void* c, Cookie cookie, void** error);
void* xcb_get_input_focus_reply(void* c, Cookie cookie, void** error) {
    NEXT(xcb_get_input_focus_reply);
    void* reply = next(c, cookie, error);
    Note("sync-");
    return reply;
}

Cookie xcb_change_property(void* c, uint8_t mode, uint32_t window, uint32_t property, uint32_t type,
                           uint8_t format, uint32_t length, const void* data);
Cookie xcb_change_property(void* c, uint8_t mode, uint32_t window, uint32_t property, uint32_t type,
                           uint8_t format, uint32_t length, const void* data) {
    NEXT(xcb_change_property);
    Note("prop %u", property);
    return next(c, mode, window, property, type, format, length, data);
}

uint32_t xkb_state_key_get_one_sym(void* state, uint32_t key);
uint32_t xkb_state_key_get_one_sym(void* state, uint32_t key) {
    NEXT(xkb_state_key_get_one_sym);
    Note("xkb %u", key);
    return next(state, key);
}

/* A note of the program's own (a trace build calls it through dlsym). */
void keytrace_note(const char* what);
void keytrace_note(const char* what) { Note("%s", what); }
