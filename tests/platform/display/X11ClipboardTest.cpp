// The clipboard as another desktop program hands it over: on a virtual X display (Xvfb), a
// small owner made here answers like the toolkits do, in pieces (INCR) for anything longer
// than a piece, and the client's reader (and the paste key with it) gets the whole text.
// The platform's headers come before Xlib's, whose macros (None, Bool) they must not meet.
#include "platform/display/DesktopClipboard.h"
#include "platform/display/X11Clipboard.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/DesktopProcess.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace x11clipboard = platform::display::x11clipboard;
using ClipboardClock = std::chrono::steady_clock;

// Owns the CLIPBOARD on its own connection and thread; hands its text over in pieces of
// `piece` bytes when it is longer than one, or not at all after `stallAfter` pieces.
class PiecewiseOwner {
public:
    PiecewiseOwner(const std::string& display, std::string text, std::size_t piece, int stallAfter = -1)
        : m_text(std::move(text)), m_piece(piece), m_stallAfter(stallAfter)
    {
        // A reader that gave up has destroyed its window; writing to it then fails, which an
        // owner shrugs off (Xlib's own handler would end the process).
        m_previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }

    ~PiecewiseOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
        XSetErrorHandler(m_previousHandler);
    }

    bool owns() const { return m_display != nullptr; }
    int piecesSent() const { return m_pieces; }

private:
    void serve()
    {
        Window requestor = 0;
        Atom property = 0;
        std::size_t sent = 0;
        bool transferring = false;
        while (!m_stop) {
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, 20);
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = request.requestor;
                    reply.xselection.selection = request.selection;
                    reply.xselection.target = request.target;
                    reply.xselection.time = request.time;
                    reply.xselection.property = None;
                    if (request.target == m_utf8 && m_text.size() > m_piece) {
                        // Announce the transfer; the pieces follow each deletion of the property.
                        requestor = request.requestor;
                        property = request.property;
                        sent = 0;
                        transferring = true;
                        XSelectInput(m_display, requestor, PropertyChangeMask);
                        const long size = static_cast<long>(m_text.size());
                        XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&size), 1);
                        reply.xselection.property = property;
                    } else if (request.target == m_utf8) {
                        XChangeProperty(m_display, request.requestor, request.property, m_utf8, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
                        reply.xselection.property = request.property;
                    }
                    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
                    XFlush(m_display);
                } else if (event.type == PropertyNotify && transferring && event.xproperty.window == requestor
                           && event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
                    if (m_stallAfter >= 0 && m_pieces >= m_stallAfter)
                        continue;
                    const std::size_t length = std::min(m_piece, m_text.size() - sent);
                    XChangeProperty(m_display, requestor, property, m_utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(m_text.data() + sent), static_cast<int>(length));
                    XFlush(m_display);
                    sent += length;
                    ++m_pieces;
                    if (length == 0)
                        transferring = false;
                }
            }
        }
    }

    int (*m_previousHandler)(Display*, XErrorEvent*) = nullptr;
    std::string m_text;
    std::size_t m_piece;
    int m_stallAfter;
    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_utf8 = 0, m_incr = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_pieces{0};
    std::thread m_thread;
};

// Xvfb on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        if (std::system("command -v Xvfb >/dev/null") == 0)
            m_xvfb = vqtest::startXvfb(name);
    }

    ~VirtualDisplay() { vqtest::endProcess(m_xvfb); }

    // Empty when Xvfb is missing or did not start.
    std::string name;

private:
    pid_t m_xvfb = -1;
};

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v Xvfb >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup-deps installs it)";
        ASSERT_FALSE(screen.name.empty()) << "Xvfb did not say which display it opened";
        display = screen.name;
    }

    VirtualDisplay screen;
    std::string display;
};

// 3,000 bytes and more: Latin, Han (three bytes each, so pieces end inside characters) and
// line breaks.
std::string longCopiedText()
{
    std::string text;
    for (int i = 0; text.size() < 3600; ++i)
        text += "第" + std::to_string(i) + "行 copied from another program\n";
    return text;
}

TEST_F(X11Clipboard, TextHandedOverInPiecesArrivesWhole)
{
    const std::string text = longCopiedText();
    PiecewiseOwner owner(display, text, 1000);
    ASSERT_TRUE(owner.owns());
    EXPECT_NE(x11clipboard::owner(display), 0u);
    EXPECT_EQ(x11clipboard::read(display, 1 << 20), text);
    EXPECT_GE(owner.piecesSent(), 4) << "the owner did hand it over in pieces";
}

TEST_F(X11Clipboard, TextHandedOverAtOnceArrivesToo)
{
    PiecewiseOwner owner(display, "13800000000", 1000);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(x11clipboard::read(display, 1 << 20), "13800000000");
}

TEST_F(X11Clipboard, AReadStopsAtItsLimitBetweenCharacters)
{
    const std::string text = std::string(1999, 'a') + "好好好" + std::string(3000, 'b');
    PiecewiseOwner owner(display, text, 1000);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(x11clipboard::read(display, 2001), std::string(1999, 'a')) << "a character is never split";
}

TEST_F(X11Clipboard, NoOwnerOrAnOwnerThatStopsAnsweringGivesNothing)
{
    EXPECT_EQ(x11clipboard::owner(display), 0u);
    EXPECT_FALSE(x11clipboard::read(display, 1 << 20));
    PiecewiseOwner owner(display, longCopiedText(), 1000, 2);
    ASSERT_TRUE(owner.owns());
    const auto start = ClipboardClock::now();
    EXPECT_FALSE(x11clipboard::read(display, 1 << 20, 0.3));
    EXPECT_LT(ClipboardClock::now() - start, std::chrono::seconds(5)) << "the reader gives up after its wait";
}

// The paste key in a text box, with the desktop's clipboard behind the pasteboard as the window
// installs it: the long text copied in the other program arrives, cut where the box cuts.
class DesktopPaste : public vqtest::DesktopInputTest {
protected:
    void SetUp() override
    {
        DesktopInputTest::SetUp();
        if (std::system("command -v Xvfb >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup-deps installs it)";
        ASSERT_FALSE(screen.name.empty()) << "Xvfb did not say which display it opened";
        platform::ui::Pasteboard::generalPasteboard().setBackend(platform::display::desktopClipboard(true, screen.name));
    }

    void TearDown() override
    {
        platform::ui::Pasteboard::generalPasteboard().setBackend({});
        DesktopInputTest::TearDown();
    }

    std::shared_ptr<platform::ui::TextView> focusedBox()
    {
        auto box = platform::ui::TextView::make({10, 100, 300, 200});
        root->addSubview(box);
        click({50, 150});
        return box;
    }

    VirtualDisplay screen;
};

TEST_F(DesktopPaste, ALongTextCopiedInAnotherProgramIsPastedCutToTheBoxsLimit)
{
    auto box = focusedBox();
    auto delegate = std::make_shared<vqtest::CuttingDelegate>(600);
    box->setDelegate(delegate);
    ASSERT_TRUE(box->isFirstResponder());
    const std::string text = longCopiedText();
    PiecewiseOwner owner(screen.name, text, 1000);
    ASSERT_TRUE(owner.owns());
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(box->text(), platform::utf16::substring(text, {0, 600}));
}

TEST_F(DesktopPaste, ABoxWithoutALimitTakesItAll)
{
    auto box = focusedBox();
    ASSERT_TRUE(box->isFirstResponder());
    const std::string text = longCopiedText();
    PiecewiseOwner owner(screen.name, text, 1000);
    ASSERT_TRUE(owner.owns());
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(box->text(), text);
}

}
