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

int main(int argc, char** argv)
{
    // Before any thread: every file and folder the client, the engine, SQLite or the toolkit
    // makes is the parent's alone.
    ::umask(077);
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
    platform::dispatch::finishWorkInFlight();
    return status;
}
