/*
 * Runs the HTTP server on a thread of its own and sends each routed request through handle(),
 * which logs it, applies a forced reply if its path has one, checks access and then calls the
 * route's handler. Forced replies, the count of held requests and the stopping mark are shared
 * between the callers' threads and the workers under one mutex. A condition variable wakes
 * requests held open when any of the forced replies changes or the server stops. Routes are
 * registered in the constructor, and start() adds the catch-all ones after them.
 */
#include "server/StandInServer.h"

#include "server/ParsedBody.h"
#include "server/WorkerPool.h"
#include "server/routes/Routes.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <sys/socket.h>

namespace vq::server {

namespace {

constexpr const char* kAnyPath = ".*";
// Each waiting poll occupies a worker, so polls may take at most half of them: with 100 workers,
// no more than 50 polls could wait.
static_assert(PushChannel::kMaxWaitingPolls * 2 <= WorkerPool::kMaxWorkers,
    "waiting polls must leave workers for every other route");

// No route takes more; a larger body is refused before it is read.
constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024 * 1024;

bool isApplicationPath(const std::string& path)
{
    // Starting the backward search at 0 makes this a prefix test. "/vq/a" passes, while "/vq" and
    // "/x/vq/a" do not.
    return path.rfind("/vq/", 0) == 0;
}

std::string newHookKey()
{
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    // Each digit carries 4 random bits, 128 in all.
    for (int i = 0; i < 32; ++i)
        key += kHex[source() % 16];
    return key;
}

// Compared in full whatever the first difference, so the answer's timing tells nothing.
bool sameKey(const std::string& given, const std::string& expected)
{
    if (given.size() != expected.size())
        return false;
    // Gathers the differing bits of all positions: 'a' ^ 'b' leaves 3 here, and no later byte can
    // clear it.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

}

StandInServer::StandInServer(std::string fixturesDirectory)
    : m_hookKey(newHookKey())
    , m_fixtures(std::move(fixturesDirectory))
    , m_cipher(ServerCipher::sharedKeyText().value_or(""))
    , m_momentBoard([this] { return fixture("moments"); })
    // A worker for every request in flight: waiting push polls must not hold up other routes.
    , m_http([this] {
        // Runs when the accept loop starts, not here, so it takes the idle time set by then.
        return new WorkerPool(WorkerPool::kMaxWorkers, m_workerIdleRetirement, [this](std::size_t workers) { m_workerCount = workers; });
    })
{
    m_http.set_payload_max_length(kMaxRequestBodyBytes);
    // One request per connection: stop() never waits on a client's idle kept-alive socket.
    m_http.set_keep_alive_max_count(1);
    m_http.set_keep_alive_timeout(2);
    m_http.set_tcp_nodelay(true);
    // Setting this callback replaces the library's own, so the defaults are applied by hand. It
    // also gives start() the listening socket, whose backlog it raises.
    m_http.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        m_listenSocket = socket;
    });
    registerRoutes(*this);
}

StandInServer::~StandInServer()
{
    // Destroying a thread that is still joinable would end the process.
    stop();
}

bool StandInServer::start(int port)
{
    if (isRunning())
        return true;
    {
        // Clears the mark left by an earlier stop(), under which a held request would be answered
        // 503 at once.
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    // Paths without a route are still logged and may have a forced reply.
    for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"})
        route(method, kAnyPath, [this](const httplib::Request& request, httplib::Response& response) {
            answerUnknownPath(request, response);
        }, Access::Open);
    const int bound = port == 0 ? m_http.bind_to_any_port("127.0.0.1") : (m_http.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return false;
    // Set before the thread starts, so that handlers building addresses from baseUrl() see the
    // bound port.
    m_port = bound;
    // The library listens with a backlog of 5; many clients connecting at once need more.
    ::listen(m_listenSocket, SOMAXCONN);
    m_thread = std::thread([this] { m_http.listen_after_bind(); });
    // stop() only closes a server whose accept loop is running.
    while (!m_http.is_running())
        std::this_thread::yield();
    return true;
}

void StandInServer::stop()
{
    {
        // The mark is set under the mutex so that a request about to wait cannot miss the wake-up.
        // Held requests must be let go before the join below, which would otherwise wait for their
        // workers.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    if (m_thread.joinable()) {
        m_http.stop();
        m_thread.join();
    }
}

bool StandInServer::isRunning() const
{
    return m_thread.joinable();
}

bool StandInServer::isStopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

std::string StandInServer::baseUrl() const
{
    // The port is 0 until start() has bound one, so a fixture loaded earlier carries an address
    // ending in ":0".
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void StandInServer::route(const std::string& method, const std::string& path, Handler handler, Access access)
{
    auto wrapped = [this, handler = std::move(handler), access](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, handler, access);
    };
    // A method other than these five registers nothing.
    if (method == "GET")
        m_http.Get(path, wrapped);
    else if (method == "POST")
        m_http.Post(path, wrapped);
    else if (method == "PUT")
        m_http.Put(path, wrapped);
    else if (method == "DELETE")
        m_http.Delete(path, wrapped);
    else if (method == "PATCH")
        m_http.Patch(path, wrapped);
}

std::optional<Json> StandInServer::fixture(const std::string& name) const
{
    return m_fixtures.load(name, baseUrl());
}

void StandInServer::forceReply(const std::string& path, ForcedReply reply)
{
    {
        std::lock_guard lock(m_mutex);
        m_forced[path] = std::move(reply);
        // Tells waiting requests that something changed, even when the new reply equals the old
        // one.
        ++m_forcedGeneration;
    }
    m_released.notify_all();
}

void StandInServer::clearForcedReply(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        m_forced.erase(path);
        ++m_forcedGeneration;
    }
    m_released.notify_all();
}

void StandInServer::clearForcedReplies()
{
    {
        std::lock_guard lock(m_mutex);
        m_forced.clear();
        ++m_forcedGeneration;
    }
    m_released.notify_all();
}

std::size_t StandInServer::heldRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void StandInServer::handle(const httplib::Request& request, httplib::Response& response, const Handler& handler, Access access)
{
    logRequest(request);
    const ParsedBody body(request);
    // Comes before the access checks, so a forced reply also answers a request without a valid
    // token or hook key.
    if (applyForcedReply(request.path, response))
        return;
    if (access == Access::Token && isApplicationPath(request.path) && !m_tokens.check(request, response))
        return;
    if (access == Access::Hook && !sameKey(request.get_header_value(kHookKeyHeader), m_hookKey)) {
        response.status = 403;
        response.set_content("this hook answers only the server's hook key", "text/plain");
        return;
    }
    handler(request, response);
}

bool StandInServer::applyForcedReply(const std::string& path, httplib::Response& response)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto found = m_forced.find(path);
        if (found == m_forced.end())
            return false;
        // With letThrough at 2, the first two requests reach the route and the third gets the
        // forced reply.
        if (found->second.letThrough > 0) {
            --found->second.letThrough;
            return false;
        }
        // Copied because the waits below release the mutex, and the entry may be replaced or
        // erased meanwhile.
        const ForcedReply reply = found->second;
        if (reply.neverAnswer) {
            // Held until the test lifts or replaces the reply, or the server stops.
            const auto generation = m_forcedGeneration;
            ++m_held;
            m_released.wait(lock, [&] { return m_stopping || m_forcedGeneration != generation; });
            // The mutex stays locked from here until a renewed wait, so heldRequests() never sees
            // a dip when a change to another path wakes this request and it is held again.
            --m_held;
            if (m_stopping) {
                response.status = 503;
                return true;
            }
            // Looks the path up afresh: the reply may be gone, replaced or still one that never
            // answers.
            continue;
        }
        // Stopping cuts the delay short and the reply is written at once. Changing the forced
        // reply does not, and the copy taken before the wait is still sent.
        if (reply.delaySeconds > 0)
            m_released.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [&] { return m_stopping; });
        lock.unlock();
        if (reply.endlessBody) {
            response.status = reply.status;
            answerEndlessly(reply, response);
            return true;
        }
        writeForcedReply(reply, response);
        return true;
    }
}

void StandInServer::writeForcedReply(const ForcedReply& reply, httplib::Response& response)
{
    response.status = reply.status;
    if (!reply.location.empty())
        response.set_header("Location", reply.location);
    if (!reply.contentDisposition.empty())
        response.set_header("Content-Disposition", reply.contentDisposition);
    std::string body = reply.body;
    if (body.size() < reply.padToBytes)
        body.append(reply.padToBytes - body.size(), ' ');
    // The cut is measured after padding: a 10-byte body padded to 100 and cut at 40 announces 100
    // bytes and sends 40. A cut at or past the end sends the body whole.
    if (!reply.cutOffAfterBytes || *reply.cutOffAfterBytes >= body.size()) {
        response.set_content(body, reply.contentType.c_str());
        return;
    }
    const std::size_t sent = *reply.cutOffAfterBytes;
    // Taken before the body is moved into the provider, since the order in which arguments are
    // evaluated is not fixed.
    const std::size_t announced = body.size();
    // The provider's refusal after the first part makes the library drop the connection.
    response.set_content_provider(announced, reply.contentType,
        [body = std::move(body), sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset >= sent)
                return false;
            return sink.write(body.data() + offset, sent - offset);
        });
}

void StandInServer::answerEndlessly(const ForcedReply& reply, httplib::Response& response)
{
    // The provider runs after this method has returned and the caller's reply is gone, so it keeps
    // its own copy of the chunk.
    const std::string chunk = reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body;
    response.set_chunked_content_provider(reply.contentType, [this, chunk](std::size_t, httplib::DataSink& sink) {
        // A write fails once the client has gone.
        return !isStopping() && sink.write(chunk.data(), chunk.size());
    });
}

void StandInServer::logRequest(const httplib::Request& request)
{
    LoggedRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    for (const auto& [name, value] : request.params)
        entry.query.emplace_back(name, value);
    // The full size is logged even where the copy of the body is cut at the log's limit.
    entry.bodySize = request.body.size();
    entry.body.assign(request.body, 0, std::min(request.body.size(), m_log.limits().bodyBytes));
    for (const auto& [name, value] : request.headers)
        entry.headers.emplace_back(name, value);
    m_log.append(std::move(entry));
}

void StandInServer::answerUnknownPath(const httplib::Request&, httplib::Response& response)
{
    response.status = 404;
    response.set_content("no such path", "text/plain");
}

}
