// Drags a file from a file manager onto a window and drops it there, for the
// end-to-end test on a bare X server:
//
//   TallowmereFileDrop WINDOW X Y FILE
//
// X, Y is the drop's screen position. The drop speaks the XDND protocol as a drag source (enter, position, the
// file's URI handed over through the XdndSelection, drop) and succeeds once
// the target reports that the drop is finished.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
Atom atom (Display* display, const char* name) { return XInternAtom (display, name, False); }

void sendClientMessage (Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent (display, target, False, NoEventMask, &event);
    XFlush (display);
}

/** The window at or below `window` that takes drops (the one with XdndAware). */
Window dropTarget (Display* display, Window window, int x, int y)
{
    const auto aware = atom (display, "XdndAware");

    while (window != None)
    {
        int count = 0;
        auto* properties = XListProperties (display, window, &count);
        auto found = false;

        for (int i = 0; i < count; ++i)
            found = found || properties[i] == aware;

        if (properties != nullptr)
            XFree (properties);

        if (found)
            return window;

        Window child = None;
        int childX, childY;
        XTranslateCoordinates (display, DefaultRootWindow (display), window, x, y, &childX, &childY, &child);
        window = child;
    }

    return None;
}

std::string fileUri (const char* path)
{
    std::string uri = "file://";

    for (const char* c = path; *c != 0; ++c)
    {
        if (*c == ' ' || *c == '%' || *c == '\r' || *c == '\n')
        {
            char escaped[4];
            std::snprintf (escaped, sizeof (escaped), "%%%02X", (unsigned char) *c);
            uri += escaped;
        }
        else
        {
            uri += *c;
        }
    }

    return uri + "\r\n";
}

/** Hands the file's URI to whoever asks for the drag's selection. */
void answerSelectionRequest (Display* display, const XSelectionRequestEvent& request, const std::string& uriList)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;

    if (request.target == atom (display, "text/uri-list"))
    {
        XChangeProperty (display, request.requestor, request.property, request.target, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (uriList.data()), (int) uriList.size());
        reply.xselection.property = request.property;
    }

    XSendEvent (display, request.requestor, False, NoEventMask, &reply);
    XFlush (display);
}

int drop (Display* display, Window window, int x, int y, const char* path)
{
    const auto target = dropTarget (display, window, x, y);

    if (target == None)
    {
        std::fprintf (stderr, "no window at %d, %d takes drops\n", x, y);
        return 1;
    }

    const auto source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    const auto uriList = fileUri (path);
    const auto uriType = atom (display, "text/uri-list");
    const auto copy = atom (display, "XdndActionCopy");
    XSetSelectionOwner (display, atom (display, "XdndSelection"), source, CurrentTime);

    sendClientMessage (display, target, atom (display, "XdndEnter"), (long) source, 3L << 24, (long) uriType, None, None);
    sendClientMessage (display, target, atom (display, "XdndPosition"), (long) source, 0, (x << 16) | y, CurrentTime, (long) copy);

    // The target answers the position, asks for the data, takes the drop and says it is finished.
    auto accepted = false, dropped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (XPending (display) == 0)
        {
            struct timespec pause { 0, 5000000 };
            nanosleep (&pause, nullptr);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);

        if (event.type == SelectionRequest)
        {
            answerSelectionRequest (display, event.xselectionrequest, uriList);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atom (display, "XdndStatus"))
        {
            accepted = (event.xclient.data.l[1] & 1) != 0;

            if (accepted && ! dropped)
            {
                dropped = true;
                sendClientMessage (display, target, atom (display, "XdndDrop"), (long) source, 0, CurrentTime, 0, 0);
            }
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atom (display, "XdndFinished"))
        {
            std::printf ("dropped %s on window 0x%lx\n", path, target);
            return 0;
        }
    }

    std::fprintf (stderr, "the drop was %s\n", accepted ? "not finished" : "not accepted");
    return 1;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: TallowmereFileDrop WINDOW X Y FILE\n");
        return 2;
    }

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 2;
    }

    const auto result = drop (display, (Window) std::strtoul (argv[1], nullptr, 0), std::atoi (argv[2]), std::atoi (argv[3]), argv[4]);
    XCloseDisplay (display);
    return result;
}
