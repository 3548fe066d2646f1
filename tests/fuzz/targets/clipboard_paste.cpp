// What another program hands over as the clipboard, pasted into the phone field: a program of
// this target owns the CLIPBOARD of a private Xvfb and answers the client's reader with any bytes,
// at once or in pieces (INCR), of the type, format and piece size the first byte picks; the text
// read goes into the login screen's phone field as a paste does.
#include "account/CodeInput.h"
#include "platform/display/X11Clipboard.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/TextField.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Xvfb on a display number it picks itself; it ends with its last client, this process.
std::string startDisplay()
{
    pid_t xvfb = -1;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        std::abort();
    const std::string fd = std::to_string(pipeEnds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-terminate", "-screen", "0", "64x64x24", nullptr};
    if (::posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        std::abort();
    ::close(pipeEnds[1]);
    std::string number;
    char c;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipeEnds[0]);
    if (number.empty())
        std::abort();
    return ":" + number;
}

// Owns the CLIPBOARD on its own connection and thread and answers as the current input says.
class Owner {
public:
    explicit Owner(const std::string& display)
    {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            std::abort();
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), m_window, CurrentTime);
        XSync(m_display, False);
        std::thread([this] { serve(); }).detach();
    }

    void set(std::uint8_t mode, std::string text)
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
        m_text = std::move(text);
        m_transferring = false;
    }

private:
    void serve()
    {
        for (;;) {
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&connection, 1, 20);
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                std::lock_guard lock(m_mutex);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
                else if (event.type == PropertyNotify && m_transferring && event.xproperty.window == m_requestor
                         && event.xproperty.atom == m_property && event.xproperty.state == PropertyDelete)
                    nextPiece();
            }
        }
    }

    // bit 0: UTF-8 offered (else Latin-1 only); bit 1: in pieces whatever the length; bits 2-3:
    // the piece size; bit 4: pieces of another type; bit 5: pieces of format 16; bit 6: a wrong
    // announced length; bit 7: no answer property.
    void answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const Atom offered = (m_mode & 1) ? m_utf8 : XA_STRING;
        const std::size_t piece = std::size_t{1} << (2 * ((m_mode >> 2) & 3) + 1);
        if (request.target == offered && !(m_mode & 0x80)) {
            if ((m_mode & 2) || m_text.size() > piece) {
                m_requestor = request.requestor;
                m_property = request.property;
                m_sent = 0;
                m_piece = piece;
                m_transferring = true;
                XSelectInput(m_display, m_requestor, PropertyChangeMask);
                const long size = (m_mode & 0x40) ? -1 : static_cast<long>(m_text.size());
                XChangeProperty(m_display, m_requestor, m_property, m_incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
            } else {
                XChangeProperty(m_display, request.requestor, request.property, offered, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
            }
            reply.xselection.property = request.property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    void nextPiece()
    {
        const std::size_t length = std::min(m_piece, m_text.size() - m_sent);
        const Atom type = (m_mode & 0x10) ? XA_INTEGER : ((m_mode & 1) ? m_utf8 : XA_STRING);
        const int format = (m_mode & 0x20) ? 16 : 8;
        XChangeProperty(m_display, m_requestor, m_property, type, format, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_text.data() + m_sent),
                        static_cast<int>(format == 16 ? length / 2 : length));
        XFlush(m_display);
        m_sent += length;
        if (length == 0)
            m_transferring = false;
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_utf8 = 0, m_incr = 0;
    std::mutex m_mutex;
    std::uint8_t m_mode = 0;
    std::string m_text;
    bool m_transferring = false;
    Window m_requestor = 0;
    Atom m_property = 0;
    std::size_t m_sent = 0;
    std::size_t m_piece = 1;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string display = startDisplay();
    static Owner* const owner = new Owner(display);
    if (size == 0)
        return 0;
    owner->set(data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto pasted = platform::display::x11clipboard::read(display, platform::ui::TextEditor::kPasteLimit * 32, 0.5);
    if (!pasted)
        return 0;
    static const auto field = platform::ui::TextField::make({0, 0, 300, 40});
    field->setText("");
    if (vq::codeinput::readsAsPhoneNumber(*pasted)) {
        field->setText(*pasted);
        vq::codeinput::cutPhone(*field);
    }
    field->setText(*pasted);
    vq::codeinput::readPhoneDigits(*field);
    vq::codeinput::readsAsDigits(field->text());
    return 0;
}
