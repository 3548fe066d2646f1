// The client at rest with a web page on screen: the vaxiqo program opens its window (scale 1) on
// a signed-in data folder against the stand-in server, on the desktop's display or a private
// Xvfb; the test-free way a parent takes, a click on the "发现" tab (xdotool), brings the discover
// page; the CPU time of the client and all its processes (the WebKit ones too) over the ten
// seconds from 5 s after the stand-in served the page, and over the ten after those. Aim: at most
// 0.3 %.
// Also says whether any WebKit process ran before the discover tab was opened (the engine must
// start lazily, after the first tab). Beside it the engine's own floor: a bare browser tab (a
// toolkit window on the same display holding one web view, nothing of the client) showing the
// same discover address, over the same windows counted from when it was served its page; then that
// tab once more with the script work every page of the client carries (the bridge's scripts, the
// title read at the load's end): the engine's floor for what the client's pages must run. The
// three run in turn, --benchmark_repetitions times (once without); the figures are the medians.
// BENCH_LOAD=N keeps N other threads busy meanwhile: a page at rest must stay at rest on a busy
// machine too. BENCH_WEB_IDLE_MINUTE=1 also shows each process's CPU in every 5 s of the first
// minute after the page opened: what the engine still does once after a load, and until when.
#include "bench/BenchLoad.h"
#include "bench/BenchRow.h"
#include "bench/BrowserBench.h"
#include "bench/SignedInDataFolder.h"

#include "platform/foundation/Log.h"
#include "platform/web/PageContent.h"
#include "platform/web/ScriptValues.h"
#include "server/StandInServer.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kAimPercent = 0.3;

pid_t start(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

bool runTool(const std::vector<std::string>& arguments)
{
    const pid_t pid = start(arguments);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitFor(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The lowest-placed text of the description that reads exactly `text`: x, y, width, height in points.
std::optional<std::vector<double>> placeOf(const std::string& description, const std::string& text)
{
    std::optional<std::vector<double>> found;
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("text " + text + "\t", 0) != 0)
            continue;
        std::istringstream numbers(line.substr(line.find('\t') + 1));
        std::vector<double> place(4);
        numbers >> place[0] >> place[1] >> place[2] >> place[3];
        if (!found || place[1] > (*found)[1])
            found = place;
    }
    return found;
}

int webKitProcesses(pid_t client)
{
    int count = 0;
    for (const auto& [pid, info] : browserbench::processTree(client))
        count += browserbench::isWebKitProcess(info.name) ? 1 : 0;
    return count;
}

// The CPU time of the client and of its WebKit processes, by process name: in nanoseconds from
// the scheduler, and in the kernel's clock ticks as the figures taken before.
struct CpuTimes {
    std::map<std::string, long long> nanoseconds;
    long long ticks = 0;
};

CpuTimes cpuByProcess(pid_t client)
{
    CpuTimes times;
    for (const auto& [pid, info] : browserbench::processTree(client)) {
        times.nanoseconds[info.name] += info.cpuNanoseconds;
        times.ticks += info.cpuTicks;
    }
    return times;
}

long long total(const std::map<std::string, long long>& nanoseconds)
{
    long long sum = 0;
    for (const auto& [name, count] : nanoseconds)
        sum += count;
    return sum;
}

double percentOf(long long nanoseconds, double seconds)
{
    return 100.0 * static_cast<double>(nanoseconds) / 1e9 / seconds;
}

void printSlice(int from, const CpuTimes& before, const CpuTimes& after, double seconds)
{
    std::printf("  %2d-%2d s after it opened: %.2f %%", from, from + 5, percentOf(total(after.nanoseconds) - total(before.nanoseconds), seconds));
    for (const auto& [name, count] : after.nanoseconds) {
        const auto earlier = before.nanoseconds.find(name);
        std::printf("  %s %.2f", name.c_str(), percentOf(count - (earlier == before.nanoseconds.end() ? 0 : earlier->second), seconds));
    }
    std::printf("\n");
}

// One window's figure: the scheduler's time, then the ticks' coarser one. Returns the first.
double printWindow(const char* label, const char* program, const CpuTimes& from, const CpuTimes& to, double seconds, int webKitProcesses, bool judged)
{
    const double percent = percentOf(total(to.nanoseconds) - total(from.nanoseconds), seconds);
    const double ticked = 100.0 * static_cast<double>(to.ticks - from.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("%-28s %.2f %% of one core over %.1f s (in clock ticks %.1f %%; %s and its %d WebKit processes; aim at most 0.3)%s\n",
        label, percent, seconds, ticked, program, webKitProcesses, judged ? (percent <= kAimPercent ? " ok" : " OVER") : "");
    return percent;
}

// How many times the stand-in has served the discover page.
std::size_t discoverPagesServed(vq::server::StandInServer& server)
{
    return server.requestLog().entriesFor("/pages/discover").size();
}

// The moment the stand-in serves the discover page once more than `before` times: where a
// program's page opened, the same for the client and for a bare tab.
std::optional<Clock::time_point> pageOpened(vq::server::StandInServer& server, std::size_t before)
{
    if (!waitFor([&] { return discoverPagesServed(server) > before; }, 60))
        return std::nullopt;
    return Clock::now();
}

}

// The figures of a program at rest from 5 s after its page opened: the window to 15 s, the one
// to 25 s, and the first minute's slices when asked. Only the client's is held to the aim.
// Returns the first window's share of a core.
double measureAtRest(pid_t pid, Clock::time_point opened, const char* label, const char* program, bool judged)
{
    const char* minute = std::getenv("BENCH_WEB_IDLE_MINUTE");
    const int slices = minute && std::string(minute) == "1" ? 12 : 5;
    std::vector<CpuTimes> times;
    std::vector<Clock::time_point> moments;
    for (int slice = slices > 5 ? 0 : 1; slice <= slices; ++slice) {
        std::this_thread::sleep_until(opened + std::chrono::seconds(5 * slice));
        times.push_back(cpuByProcess(pid));
        moments.push_back(Clock::now());
    }
    // With the minute's slices the first sample is at the opening itself.
    const int first = slices > 5 ? 1 : 0;
    const auto seconds = [&](int from, int to) { return std::chrono::duration<double>(moments[to] - moments[from]).count(); };
    const double percent = printWindow(label, program, times[first], times[first + 2], seconds(first, first + 2), webKitProcesses(pid), judged);
    printWindow("  then 15-25 s after it", program, times[first + 2], times[first + 4], seconds(first + 2, first + 4), webKitProcesses(pid), false);
    for (int slice = 0; slices > 5 && slice < slices; ++slice)
        printSlice(5 * slice, times[slice], times[slice + 1], seconds(slice, slice + 1));
    return percent;
}

// A bare browser tab: a toolkit window holding one web view with the client's page size and
// without hardware acceleration, as the client draws pages; its own sandboxed web process, and a
// data folder of its own in `data` for its disk cache and cookies, as a browser keeps. With
// `clientScripts` its page also runs what the client runs in each of its pages: the bridge's
// scripts, and the title read with a script at the load's end. Runs until it is ended.
int runBareTab(const char* address, const char* data, bool clientScripts)
{
    gtk_init(nullptr, nullptr);
    const std::string base = (fs::path(data) / "data").string();
    const std::string cache = (fs::path(data) / "cache").string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", base.c_str(),
        "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitUserContentManager* content = clientScripts ? platform::web::newPageContent() : webkit_user_content_manager_new();
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
        "user-content-manager", content, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    if (clientScripts)
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* page, WebKitLoadEvent event, gpointer) {
            if (event != WEBKIT_LOAD_FINISHED)
                return;
            webkit_web_view_evaluate_javascript(page, "document.title", -1, nullptr, nullptr, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer) {
                    platform::web::takeText(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr), true);
                },
                nullptr);
        }), nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The discover page's part of the client's window: below the navigation bar, above the tabs.
    gtk_window_set_default_size(GTK_WINDOW(window), 375, 667 - 64 - 49);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_main();
    return 0;
}

// The address the client loaded for its discover page, as the stand-in saw it.
std::string discoverAddress(vq::server::StandInServer& server)
{
    const auto request = server.requestLog().last("/pages/discover");
    if (!request)
        return {};
    std::string address = server.baseUrl() + request->path;
    for (std::size_t i = 0; i < request->query.size(); ++i) {
        gchar* name = g_uri_escape_string(request->query[i].first.c_str(), nullptr, FALSE);
        gchar* value = g_uri_escape_string(request->query[i].second.c_str(), nullptr, FALSE);
        address += (i == 0 ? "?" : "&") + std::string(name) + "=" + value;
        g_free(name);
        g_free(value);
    }
    return address;
}

// The bare tab on the same address, from the moment the stand-in served it its page. The first
// window's share of a core, if the tab opened its page.
std::optional<double> measureBareTab(vq::server::StandInServer& server, const std::string& address, const fs::path& data,
                                     bool clientScripts)
{
    const std::size_t served = discoverPagesServed(server);
    const pid_t pid = start({fs::read_symlink("/proc/self/exe").string(), clientScripts ? "--bare-tab-client-scripts" : "--bare-tab",
        address, data.string()});
    std::optional<double> percent;
    const auto opened = pid > 0 ? pageOpened(server, served) : std::nullopt;
    if (!opened)
        std::fprintf(stderr, "bench_web_idle: the bare tab did not open its page\n");
    else
        percent = measureAtRest(pid, *opened, clientScripts ? "bare tab + client's scripts" : "bare browser tab, same page", "the tab", false);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return percent;
}

struct ClientFigures {
    double atRestPercent = 0;
    int webKitProcessesAtLaunch = 0;
    std::string discoverAddress;
};

// The client on a fresh launch: its WebKit processes before the discover tab is opened, then the
// discover page at rest.
std::optional<ClientFigures> measureClient(vq::server::StandInServer& server, const SignedInDataFolder& data)
{
    const fs::path client = fs::read_symlink("/proc/self/exe").parent_path() / "vaxiqo";
    const fs::path described = data.path() / "screen.txt";
    fs::remove(described);
    const pid_t pid = start({client.string(), "--data-dir", data.path().string(), "--describe", described.string(), "--scale", "1",
        "--pictures", (data.path() / "pictures").string()});
    if (pid <= 0)
        return std::nullopt;
    std::optional<ClientFigures> figures;
    std::optional<std::vector<double>> tab;
    if (!waitFor([&] { return (tab = placeOf(fileText(described), "发现")).has_value(); }, 60)) {
        std::fprintf(stderr, "bench_web_idle: the tab shell did not show\n");
    } else {
        // The first tab painted and a moment for anything started at launch to show itself.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const int beforeDiscover = webKitProcesses(pid);
        const auto pixel = [](double points) { return std::to_string(std::lround(points)); };
        // The stand-in offers a newer version at launch: its prompt is dismissed first.
        std::optional<std::vector<double>> ignore;
        if (waitFor([&] { return (ignore = placeOf(fileText(described), "忽略")).has_value(); }, 10)) {
            runTool({"xdotool", "search", "--sync", "--name", "Vaxiqo", "mousemove", "--window", "%1",
                pixel((*ignore)[0] + (*ignore)[2] / 2), pixel((*ignore)[1] + (*ignore)[3] / 2), "click", "1"});
            waitFor([&] { return fileText(described).find("\nalert ") == std::string::npos; }, 10);
        }
        const std::size_t served = discoverPagesServed(server);
        const bool clicked = runTool({"xdotool", "search", "--sync", "--name", "Vaxiqo", "mousemove", "--window", "%1",
            pixel((*tab)[0] + (*tab)[2] / 2), pixel((*tab)[1] + (*tab)[3] / 2), "click", "1"});
        const auto opened = clicked ? pageOpened(server, served) : std::nullopt;
        if (!opened) {
            std::fprintf(stderr, "bench_web_idle: the discover page did not open\n");
        } else {
            // Loaded, pictures decoded, the progress bar gone: the ten seconds from 5 s after it
            // opened are the figure; then the ten seconds after those, once the engine's one-time
            // work after a load is behind it. The whole first minute in slices of 5 s when asked.
            figures = ClientFigures{measureAtRest(pid, *opened, "idle with a web page", "client", true), beforeDiscover, discoverAddress(server)};
            std::printf("%-28s %d before the discover tab was opened (aim 0: the engine starts lazily) %s\n",
                "WebKit processes at launch", beforeDiscover, beforeDiscover == 0 ? "ok" : "OVER");
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return figures;
}

// --benchmark_repetitions=N as the other programs take it; 1 without.
int repetitions(int argc, char** argv)
{
    const std::string flag = "--benchmark_repetitions=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(flag, 0) == 0)
            return std::max(1, std::atoi(argv[i] + flag.size()));
    return 1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

int main(int argc, char** argv)
{
    if (argc == 4 && (std::string(argv[1]) == "--bare-tab" || std::string(argv[1]) == "--bare-tab-client-scripts"))
        return runBareTab(argv[2], argv[3], std::string(argv[1]) == "--bare-tab-client-scripts");
    constexpr const char* kRow = "web: the client at rest with the discover page, 5-15 s after it opened, share of a core";
    constexpr const char* kLaunchRow = "web: WebKit processes running before the discover tab is opened";
    if (!browserbench::useDisplay()) {
        std::fprintf(stderr, "bench_web_idle: no X display and no Xvfb\n");
        benchrow::printMissing(kRow, "no display");
        return 1;
    }
    platform::Log::setSink([](const std::string&) {});
    BenchLoad load;
    std::printf("(BENCH_LOAD: %d busy threads beside the client)\n", load.threads());
    const fs::path client = fs::read_symlink("/proc/self/exe").parent_path() / "vaxiqo";
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    SignedInDataFolder data("vq-web-idle");
    if (!fs::exists(client) || !server.start(0) || !data.prepare(server.baseUrl(), server)) {
        std::fprintf(stderr, "bench_web_idle: the client is not built, or no server or data folder\n");
        benchrow::printMissing(kRow, "not measured");
        return 1;
    }
    // The client, the bare tab and the tab with the client's scripts in turn, each repetition:
    // load from the rest of the machine falls on all three alike.
    std::vector<double> clientPercents, barePercents, scriptedPercents;
    int mostProcessesAtLaunch = 0;
    for (int round = 0; round < repetitions(argc, argv); ++round) {
        const auto figures = measureClient(server, data);
        if (!figures || figures->discoverAddress.empty())
            break;
        clientPercents.push_back(figures->atRestPercent);
        mostProcessesAtLaunch = std::max(mostProcessesAtLaunch, figures->webKitProcessesAtLaunch);
        if (const auto bare = measureBareTab(server, figures->discoverAddress, data.path() / "bare-tab", false))
            barePercents.push_back(*bare);
        if (const auto scripted = measureBareTab(server, figures->discoverAddress, data.path() / "bare-tab-scripted", true))
            scriptedPercents.push_back(*scripted);
    }
    server.stop();
    if (clientPercents.empty()) {
        benchrow::printMissing(kRow, "not measured");
        return 1;
    }
    const double figure = median(clientPercents);
    std::printf("\nmedians of %zu: the client %.2f %%, the bare tab %.2f %%, the tab with the client's scripts %.2f %%\n",
        clientPercents.size(), figure, median(barePercents), median(scriptedPercents));
    benchrow::print(kRow,
        "bare tab " + benchrow::figure(median(barePercents), " %") + ", with the client's scripts " + benchrow::figure(median(scriptedPercents), " %"),
        benchrow::figure(figure, " %"), benchrow::aim(kAimPercent, " %"), benchrow::verdict(figure <= kAimPercent));
    benchrow::print(kLaunchRow, "-", std::to_string(mostProcessesAtLaunch), "0", benchrow::verdict(mostProcessesAtLaunch == 0));
    return 0;
}
