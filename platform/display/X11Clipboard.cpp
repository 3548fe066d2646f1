#include "platform/display/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

namespace platform::display::x11clipboard {

namespace {

using Clock = std::chrono::steady_clock;

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

Connection connect(const std::string& name)
{
    return Connection(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
}

// Waits for the next event the predicate wants, dropping the others; false at the deadline.
template <class Wanted>
bool awaitEvent(Display* display, XEvent& event, Clock::time_point deadline, Wanted wanted)
{
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (wanted(event))
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left) + 1);
    }
}

struct Property {
    Atom type = None;
    std::string bytes;
};

// Reads and deletes the window's property (up to `maxBytes` of it).
Property takeProperty(Display* display, Window window, Atom property, std::size_t maxBytes)
{
    Property taken;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const long longs = static_cast<long>(std::min<std::size_t>(maxBytes / 4 + 1, LONG_MAX / 4));
    if (XGetWindowProperty(display, window, property, 0, longs, True, AnyPropertyType, &type, &format, &items, &after, &data) != Success)
        return taken;
    taken.type = type;
    if (data && format == 8)
        taken.bytes.assign(reinterpret_cast<const char*>(data), items);
    if (data)
        XFree(data);
    // A piece larger than asked for is not deleted by the read: delete it so the owner goes on.
    if (after > 0)
        XDeleteProperty(display, window, property);
    return taken;
}

std::string latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Cut to at most `maxBytes`, never inside a character.
void cutTo(std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

// One conversion of the clipboard to `target` into the window's property, followed to its end.
std::optional<std::string> convert(Display* display, Window window, Atom target, std::size_t maxBytes, double timeoutSeconds,
                                   bool& answered)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "VQ_CLIPBOARD", False);
    const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    XEvent event;
    answered = awaitEvent(display, event, Clock::now() + timeout, [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == clipboard;
    });
    if (!answered || event.xselection.property == None)
        return std::nullopt;
    Property first = takeProperty(display, window, property, maxBytes);
    if (first.type != incr)
        return first.type == target ? std::optional(first.bytes) : std::nullopt;
    // In pieces: deleting the INCR property (done by the read) asks for the first; each piece
    // is taken the same way, and an empty one ends the transfer.
    std::string text;
    for (;;) {
        const bool arrived = awaitEvent(display, event, Clock::now() + timeout, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property
                && e.xproperty.state == PropertyNewValue;
        });
        if (!arrived)
            return std::nullopt;
        Property piece = takeProperty(display, window, property, maxBytes);
        if (piece.bytes.empty())
            break;
        text += piece.bytes;
        // Enough: the owner's further pieces go unread (it gives up after its own wait).
        if (text.size() >= maxBytes)
            break;
    }
    return text;
}

}

std::optional<std::string> read(const std::string& displayName, std::size_t maxBytes, double timeoutSeconds)
{
    const Connection display = connect(displayName);
    if (!display)
        return std::nullopt;
    const Atom clipboard = XInternAtom(display.get(), "CLIPBOARD", False);
    if (XGetSelectionOwner(display.get(), clipboard) == None)
        return std::nullopt;
    const Window window = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display.get(), window, PropertyChangeMask);
    bool answered = false;
    std::optional<std::string> text =
        convert(display.get(), window, XInternAtom(display.get(), "UTF8_STRING", False), maxBytes, timeoutSeconds, answered);
    // An owner that has no UTF-8 may still have Latin-1 text; one that does not answer has nothing.
    if (!text && answered) {
        text = convert(display.get(), window, XA_STRING, maxBytes, timeoutSeconds, answered);
        if (text)
            text = latin1ToUtf8(*text);
    }
    XDestroyWindow(display.get(), window);
    if (text)
        cutTo(*text, maxBytes);
    return text;
}

unsigned long owner(const std::string& displayName)
{
    const Connection display = connect(displayName);
    if (!display)
        return 0;
    return XGetSelectionOwner(display.get(), XInternAtom(display.get(), "CLIPBOARD", False));
}

}
