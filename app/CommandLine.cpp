/*
 * Turns argv into `ClientOptions` with CLI11. Options are bound to the fields of the caller's
 * struct, so one that is not given leaves its field at the value it had. Screen size and scale
 * pass a validator before they are converted, and every way parsing can stop ends in the one catch
 * at the bottom.
 */
#include "app/CommandLine.h"

#include "platform/display/WindowGeometry.h"

#include <CLI/CLI.hpp>

namespace vq {

namespace {

// A CLI11 validator returns an empty string to accept and a message to refuse: a bad scale yields
// "not one of 1|1.5|2|3". The second argument is the description the help shows.
CLI::Validator acceptedBy(bool (*accepts)(const std::string&), const std::string& choices)
{
    return CLI::Validator(
        [accepts, choices](std::string& text) { return accepts(text) ? std::string() : "not one of " + choices; }, choices);
}

bool isScreenSize(const std::string& text)
{
    return platform::display::parseScreenSize(text).has_value();
}

bool isScale(const std::string& text)
{
    return platform::display::parseScale(text).has_value();
}

}

std::optional<int> readCommandLine(int argc, char** argv, ClientOptions& options)
{
    CLI::App app{"The Vaxiqo parents' client. With a display it opens its window; without one (or with\n"
                 "--headless) it runs without a window until stopped. SIGINT and SIGTERM end it as closing\n"
                 "the window does.",
                 "vaxiqo"};
    // A repeated option takes its last value, so "--scale 1 --scale 2" gives 2, not an error.
    // Options copy these defaults when added, so this has to come first.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--data-dir", options.dataDir, "the data folder (default: $XDG_DATA_HOME/vaxiqo)")->type_name("DIR");
    // `capture_default_str` puts the field's present value into the help text.
    app.add_option("--screens", options.screens, "where --tour and --stop-at-home write their pictures")
        ->type_name("DIR")
        ->capture_default_str();
    auto* tour = app.add_flag("--tour", options.tour, "walk the tour, writing each screen as a PNG with an index.html");
    app.add_flag("--window", options.window, "with --tour: show each step in the window for a moment");
    // Given together with `--tour`, parsing fails and the client ends with status 2.
    app.add_flag("--stop-at-home", options.stopAtHome, "end once the first screen after launch is painted")->excludes(tour);
    app.add_flag("--headless", options.headless, "never open a window");
    app.add_option_function<std::string>("--screen",
           [&options](const std::string& text) { options.desktop.screen = *platform::display::parseScreenSize(text); },
           "the phone screen in points (default 375x667)")
        ->type_name("WxH")
        ->check(acceptedBy(isScreenSize, "320x480|320x568|375x667|414x736"));
    app.add_option_function<std::string>("--scale",
           [&options](const std::string& text) { options.desktop.scale = *platform::display::parseScale(text); },
           "the pixel scale (default: the largest whose window fits the display)")
        ->type_name("SCALE")
        ->check(acceptedBy(isScale, "1|1.5|2|3"));
    app.add_option("--pictures", options.pictures, "the photo album's folder (default: the pictures folder)")->type_name("DIR");
    app.add_option("--describe", options.desktop.describeTo, "write what the window shows after each frame to FILE")
        ->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for `--help` too. `exit` prints the help or the error and returns 0 only
        // for the former; its various error codes all become 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return std::nullopt;
}

}
