/* The full-screen part of a window manager, for tests under an X server that has none: a
 * window that asks for _NET_WM_STATE_FULLSCREEN (as a client message to the root window)
 * is moved over the whole screen, and given its old place back when it asks to leave it.
 * Each request is printed as "add" or "remove" on standard output. It only watches the
 * root window's substructure, so it never takes over the mapping of windows.
 * Usage: wm_fullscreen (runs until it is killed) */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "wm_fullscreen: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    int saved_x = 0, saved_y = 0;
    unsigned saved_w = 0, saved_h = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != state ||
            ((Atom)event.xclient.data.l[1] != fullscreen &&
             (Atom)event.xclient.data.l[2] != fullscreen)) {
            continue;
        }
        Window window = event.xclient.window;
        long action = event.xclient.data.l[0]; /* 0 remove, 1 add, 2 toggle */
        if (action == 1) {
            Window ignored_root;
            unsigned border = 0, depth = 0;
            XGetGeometry(display, window, &ignored_root, &saved_x, &saved_y, &saved_w, &saved_h,
                         &border, &depth);
            XMoveResizeWindow(display, window, 0, 0,
                              (unsigned)DisplayWidth(display, DefaultScreen(display)),
                              (unsigned)DisplayHeight(display, DefaultScreen(display)));
            printf("add\n");
        } else if (action == 0 && saved_w > 0) {
            XMoveResizeWindow(display, window, saved_x, saved_y, saved_w, saved_h);
            printf("remove\n");
        } else {
            printf("other %ld\n", action);
        }
        fflush(stdout);
        XSync(display, False);
    }
}
