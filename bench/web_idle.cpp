// The client at rest with a web page on screen: the vaxiqo program opens its window (scale 1) on
// a signed-in data folder against the stand-in server, on the desktop's display or a private
// Xvfb; the test-free way a parent takes, a click on the "发现" tab (xdotool), brings the discover
// page; once it has settled, the CPU time of the client and all its processes (the WebKit ones
// too) over ten seconds of nothing moving, and over the ten after those. Aim: at most 0.3 %.
// Also says whether any WebKit process ran before the discover tab was opened (the engine must
// start lazily, after the first tab). Beside it the engine's own floor: a bare browser tab (a
// toolkit window on the same display holding one web view, nothing of the client) showing the
// same discover address, over the same windows; then that tab once more with the script work
// every page of the client carries (the bridge's scripts, the title read at the load's end): the
// engine's floor for what the client's pages must run.
// BENCH_LOAD=N keeps N other threads busy meanwhile: a page at rest must stay at rest on a busy
// machine too. BENCH_WEB_IDLE_MINUTE=1 also shows each process's CPU in every 5 s of the first
// minute after the page opened: what the engine still does once after a load, and until when.
#include "bench/BenchLoad.h"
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

// One window's figure: the scheduler's time, then the ticks' coarser one.
void printWindow(const char* label, const char* program, const CpuTimes& from, const CpuTimes& to, double seconds, int webKitProcesses, bool judged)
{
    const double percent = percentOf(total(to.nanoseconds) - total(from.nanoseconds), seconds);
    const double ticked = 100.0 * static_cast<double>(to.ticks - from.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("%-28s %.2f %% of one core over %.1f s (in clock ticks %.1f %%; %s and its %d WebKit processes; aim at most 0.3)%s\n",
        label, percent, seconds, ticked, program, webKitProcesses, judged ? (percent <= 0.3 ? " ok" : " OVER") : "");
}

}

// The figures of a program at rest from now on: the two windows, and the first minute's slices
// when asked. Only the client's is held to the aim.
void measureAtRest(pid_t pid, const char* label, const char* program, bool judged)
{
    const char* minute = std::getenv("BENCH_WEB_IDLE_MINUTE");
    const int slices = minute && std::string(minute) == "1" ? 12 : 5;
    std::vector<CpuTimes> times{cpuByProcess(pid)};
    std::vector<Clock::time_point> moments{Clock::now()};
    for (int slice = 1; slice <= slices; ++slice) {
        std::this_thread::sleep_until(moments.front() + std::chrono::seconds(5 * slice));
        times.push_back(cpuByProcess(pid));
        moments.push_back(Clock::now());
    }
    const auto seconds = [&](int from, int to) { return std::chrono::duration<double>(moments[to] - moments[from]).count(); };
    printWindow(label, program, times[1], times[3], seconds(1, 3), webKitProcesses(pid), judged);
    printWindow("  then 15-25 s after it", program, times[3], times[5], seconds(3, 5), webKitProcesses(pid), false);
    for (int slice = 0; slices > 5 && slice < slices; ++slice)
        printSlice(5 * slice, times[slice], times[slice + 1], seconds(slice, slice + 1));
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

// The bare tab on the same address, from the moment its web process is there.
void measureBareTab(const fs::path& self, const std::string& address, const fs::path& data, bool clientScripts)
{
    const pid_t pid = start({self.string(), clientScripts ? "--bare-tab-client-scripts" : "--bare-tab", address, data.string()});
    if (pid <= 0 || !waitFor([&] { return webKitProcesses(pid) > 0; }, 60))
        std::fprintf(stderr, "bench_web_idle: the bare tab did not start its engine\n");
    else
        measureAtRest(pid, clientScripts ? "bare tab + client's scripts" : "bare browser tab, same page", "the tab", false);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && (std::string(argv[1]) == "--bare-tab" || std::string(argv[1]) == "--bare-tab-client-scripts"))
        return runBareTab(argv[2], argv[3], std::string(argv[1]) == "--bare-tab-client-scripts");
    if (!browserbench::useDisplay()) {
        std::fprintf(stderr, "bench_web_idle: no X display and no Xvfb\n");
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
        return 1;
    }
    const fs::path described = data.path() / "screen.txt";
    const pid_t pid = start({client.string(), "--data-dir", data.path().string(), "--describe", described.string(), "--scale", "1",
        "--pictures", (data.path() / "pictures").string()});
    if (pid <= 0)
        return 1;
    int status = 1;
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
        const bool clicked = runTool({"xdotool", "search", "--sync", "--name", "Vaxiqo", "mousemove", "--window", "%1",
            pixel((*tab)[0] + (*tab)[2] / 2), pixel((*tab)[1] + (*tab)[3] / 2), "click", "1"});
        const bool shown = clicked && waitFor([&] {
            return fileText(described).find("screen DiscoverViewController") != std::string::npos && webKitProcesses(pid) > 0;
        }, 60);
        if (!shown) {
            std::fprintf(stderr, "bench_web_idle: the discover page did not open\n");
        } else {
            // Loaded, pictures decoded, the progress bar gone: the ten seconds from 5 s after it
            // opened are the figure; then the ten seconds after those, once the engine's one-time
            // work after a load is behind it. The whole first minute in slices of 5 s when asked.
            measureAtRest(pid, "idle with a web page", "client", true);
            std::printf("%-28s %d before the discover tab was opened (aim 0: the engine starts lazily) %s\n",
                "WebKit processes at launch", beforeDiscover, beforeDiscover == 0 ? "ok" : "OVER");
            status = 0;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (status == 0) {
        if (const std::string address = discoverAddress(server); !address.empty()) {
            measureBareTab(fs::read_symlink("/proc/self/exe"), address, data.path() / "bare-tab", false);
            measureBareTab(fs::read_symlink("/proc/self/exe"), address, data.path() / "bare-tab-scripted", true);
        }
    }
    server.stop();
    return status;
}
