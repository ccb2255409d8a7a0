// x_close_window TITLE: sends WM_DELETE_WINDOW to every top-level window whose title is TITLE,
// the message a window manager sends when its close button is clicked. Exit 1 when none is found.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads WM_NAME as raw bytes with no encoding conversion. A missing title and an empty one both
// come back as an empty string.
std::string window_title(Display* display, Window window) {
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value) return {};
    std::string title(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

// Walks the tree depth first from window and returns how many messages were sent in that subtree.
// A match does not stop the descent, and depth does not matter, so clients that a window manager
// has reparented into frame windows are still reached.
int close_matching(Display* display, Window window, const std::string& title, Atom protocols, Atom delete_window) {
    int closed = 0;
    if (window_title(display, window) == title) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        // Format 32 makes Xlib read data.l, whose elements are longs even where long is 64 bits
        // wide.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(display, window, False, NoEventMask, &event);
        ++closed;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) closed += close_matching(display, children[i], title, protocols, delete_window);
        // Xlib allocates the child list, so each recursion level frees its own after visiting the
        // children.
        if (children) XFree(children);
    }
    return closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_close_window TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_close_window: cannot open the display\n");
        return 2;
    }
    // False creates the atom if it does not exist yet. Both are looked up once here, sparing the
    // recursion repeated server requests.
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const int closed = close_matching(display, DefaultRootWindow(display), argv[1], protocols, delete_window);
    XFlush(display);
    XCloseDisplay(display);
    // Success means a message was sent; the application may still ignore it or ask the user first.
    return closed > 0 ? 0 : 1;
}
