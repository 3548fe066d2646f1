// vaxiqo: the parents' client. Starts like the phone application does (launch screen,
// configuration, outside services, root choice) on the platform's run loop. With a display it
// shows the key window in a desktop window; --tour walks it through its screens and writes each
// one as a PNG with an index.html.
#include "app/CommandLine.h"
#include "app/SessionRun.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

// How long the end waits for the global queue's running tasks once the main loop has stopped.
constexpr double kWorkInFlightBound = 2.0;

}

int main(int argc, char** argv)
{
    // Before any thread: every file and folder the client, the engine, SQLite or the toolkit
    // makes is the parent's alone.
    ::umask(077);
    // Registered first, so it runs last: after it only the process's own exit is left.
    std::atexit(vq::endTornDown);
    vq::ClientOptions options;
    if (const auto status = vq::readCommandLine(argc, argv, options))
        return *status;
    if (!options.dataDir.empty()) {
        platform::Sandbox::setRoot(options.dataDir);
        platform::UserDefaults::resetStandardUserDefaults();
    }
    platform::Sandbox::makePrivate();
    platform::RunLoop::main().bindToCurrentThread();
    const int status = vq::runClient(options);
    // The main loop has turned for the last time: a worker waiting for it (an upload's reply)
    // gives its work up, and what is left gets a moment to finish. Work that would still run
    // past it is not waited for.
    platform::dispatch::releaseWaitsOnMainLoop();
    const bool finished = platform::dispatch::finishWorkInFlight(kWorkInFlightBound);
    if (!finished)
        std::fputs("vaxiqo: work still running at the end was not waited for\n", stderr);
    // Work given up (a picture still being prepared, say) may still run on its thread: the
    // process ends without the static destruction it would race.
    if (!finished || !vq::endedSettled()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
