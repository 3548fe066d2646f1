#include "platform/net/HttpClient.h"

#include "platform/foundation/ContendedYield.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SequenceChecker.h"
#include "platform/foundation/ShortTurns.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

// One request on the network thread. Outside the anonymous namespace: the engine, declared in
// the header, holds these.
struct HttpTransfer {
    std::uint64_t id = 0;
    HttpRequest request;
    HttpClient::Completion completion;
    // Set in place of the completion: reads the reply off the main thread.
    HttpClient::ReplyReader reader;
    HttpClient::Progress progress;
    HttpClient::Progress uploadProgress;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    // The reply body goes here instead of response.body when set.
    std::FILE* bodyFile = nullptr;
    std::size_t bodyBytes = 0;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    // Request body bytes in all (-1: unknown), those read from a body stream, and the count last
    // reported.
    long long uploadTotal = 0;
    long long streamBytesRead = 0;
    long long uploadReported = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~HttpTransfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
        if (bodyFile)
            std::fclose(bodyFile);
    }
};

namespace {

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

constexpr auto kEventWatch = std::chrono::microseconds(1000);
// Every request and cancel wakes the thread, and libcurl shortens the wait to its own timers: the
// bound only keeps the value in range, so an idle client is not woken for nothing.
constexpr int kLongestWaitMilliseconds = 24 * 60 * 60 * 1000;

std::mutex& limitsMutex()
{
    static std::mutex mutex;
    return mutex;
}

HttpClient::ReplyLimits& installedLimits()
{
    static HttpClient::ReplyLimits limits;
    return limits;
}

std::size_t limitFor(HttpRequest::ReplyKind kind)
{
    const auto limits = HttpClient::replyLimits();
    return kind == HttpRequest::ReplyKind::Media ? limits.media : limits.api;
}

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::size_t bytes = size * count;
    // Taking less than offered makes libcurl stop the transfer with a write error.
    if (bytes > transfer->maxBodyBytes - transfer->bodyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (transfer->bodyFile) {
        if (std::fwrite(data, 1, bytes, transfer->bodyFile) != bytes) {
            transfer->writeFailed = true;
            return 0;
        }
    } else {
        auto& body = transfer->response.body;
        // Sized once from the announced length: a picture's reply grown by doubling leaves
        // copies of itself behind.
        if (transfer->bodyBytes == 0) {
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0 && std::uint64_t(announced) <= transfer->maxBodyBytes)
                body.reserve(std::size_t(announced));
        }
        body.append(data, bytes);
    }
    transfer->bodyBytes += bytes;
    if (transfer->progress) {
        curl_off_t expected = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        dispatch::mainQueue().async([progress = transfer->progress, received = static_cast<long long>(transfer->bodyBytes),
                                 expected = static_cast<long long>(expected)] { progress(received, expected); });
    }
    return bytes;
}

void reportUpload(HttpTransfer& transfer, long long sent)
{
    if (!transfer.uploadProgress || sent == transfer.uploadReported)
        return;
    transfer.uploadReported = sent;
    dispatch::mainQueue().async([progress = transfer.uploadProgress, sent, total = transfer.uploadTotal] { progress(sent, total); });
}

size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpTransfer*>(user);
    auto& stream = *transfer->request.bodyStream;
    stream.read(buffer, static_cast<std::streamsize>(size * count));
    if (stream.bad())
        return CURL_READFUNC_ABORT;
    transfer->streamBytesRead += stream.gcount();
    // Without a length the body goes chunked, and libcurl's counts take in the chunks' framing:
    // the bytes of the body itself are counted here.
    if (transfer->uploadTotal < 0)
        reportUpload(*transfer, transfer->streamBytesRead);
    return static_cast<size_t>(stream.gcount());
}

// The bytes left in the stream from where it stands; -1 when it cannot tell.
long long streamLength(std::istream& stream)
{
    const auto start = stream.tellg();
    if (start < 0) {
        stream.clear();
        return -1;
    }
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    stream.clear();
    stream.seekg(start);
    return end < 0 ? -1 : static_cast<long long>(end - start);
}

int reportTransfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    // Past the main loop's end nobody takes the reply: the transfer stops (a held upload with it).
    if (dispatch::mainLoopEnded())
        return 1;
    auto& transfer = *static_cast<HttpTransfer*>(user);
    if (transfer.uploadTotal >= 0)
        reportUpload(transfer, static_cast<long long>(sent));
    return 0;
}

// A finished upload reports its last bytes even when libcurl did not call back after them.
void reportUploadDone(HttpTransfer& transfer)
{
    reportUpload(transfer, transfer.uploadTotal >= 0 ? transfer.uploadTotal : transfer.streamBytesRead);
}

size_t writeHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::string line(data, size * count);
    // A new status line (after a redirect or a 100 Continue) starts a new header block.
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->response.headers.clear();
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos)
        transfer->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return size * count;
}

HttpError transportError(CURLcode code)
{
    HttpError error;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        error.code = HttpError::Code::TimedOut;
        break;
    case CURLE_COULDNT_CONNECT:
        error.code = HttpError::Code::CannotConnectToHost;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error.code = HttpError::Code::CannotFindHost;
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        error.code = HttpError::Code::BadURL;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        error.code = HttpError::Code::SecureConnectionFailed;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        error.code = HttpError::Code::NetworkConnectionLost;
        break;
    default:
        error.code = HttpError::Code::Unknown;
        break;
    }
    error.description = curl_easy_strerror(code);
    return error;
}

HttpError cannotWrite()
{
    HttpError error;
    error.code = HttpError::Code::CannotWriteToFile;
    error.description = "the reply could not be written to its file";
    return error;
}

HttpError failureOf(const HttpTransfer& transfer, CURLcode code)
{
    if (transfer.writeFailed)
        return cannotWrite();
    if (!transfer.tooLarge)
        return transportError(code);
    HttpError error;
    error.code = HttpError::Code::DataLengthExceedsMaximum;
    error.description = "reply larger than " + std::to_string(transfer.maxBodyBytes) + " bytes (" + curl_easy_strerror(code) + ")";
    return error;
}

std::string mimeTypeOf(CURL* easy)
{
    char* contentType = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) != CURLE_OK || !contentType)
        return {};
    std::string type(contentType);
    const auto semicolon = type.find(';');
    if (semicolon != std::string::npos)
        type.resize(semicolon);
    return lowercase(trim(type));
}

// A new easy handle set up for the transfer's request, owned by the transfer.
CURL* prepare(HttpTransfer& transfer)
{
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    const HttpRequest& request = transfer.request;
    transfer.maxBodyBytes = limitFor(request.replyKind);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Compressed replies, but not brotli: servers often brotli-encode at the top quality, which
    // costs more time per reply than the smaller body saves on a fast link.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    const double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : HttpRequest::kDefaultTimeoutSeconds;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);

    const std::string method = request.method.empty() ? "GET" : request.method;
    if (request.bodyStream) {
        transfer.uploadTotal = streamLength(*request.bodyStream);
        // Uploading alone would send PUT.
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        if (transfer.uploadTotal >= 0)
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.uploadTotal));
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !request.body.empty()) {
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            transfer.uploadTotal = static_cast<long long>(request.body.size());
        }
    }
    // Only a request with a body has upload progress to tell.
    if (!transfer.uploadProgress || transfer.uploadTotal == 0) {
        transfer.uploadProgress = nullptr;
    } else {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, reportTransfer);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }

    for (const auto& [name, value] : request.headers)
        transfer.headerList = curl_slist_append(transfer.headerList, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    return easy;
}

// Status and media type of a finished transfer.
void readResult(HttpTransfer& transfer)
{
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = status;
    transfer.response.mimeType = mimeTypeOf(transfer.easy);
}

// Owner-only, emptied if it exists; a link in its place is refused.
bool openBodyFile(HttpTransfer& transfer, const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    transfer.bodyFile = ::fdopen(fd, "wb");
    if (!transfer.bodyFile) {
        ::close(fd);
        return false;
    }
    return true;
}

// The network thread itself, as a queue: a small body is read where it arrived.
class ThisThread final : public dispatch::Queue {
public:
    void async(dispatch::Task task) override { task(); }
};

// A large body is read on the global queue, so one big reply does not hold every other transfer.
void readOffMain(HttpClient::ReplyReader reader, HttpResponse response, std::optional<HttpError> error)
{
    static ThisThread networkThread;
    const bool large = response.body.size() > HttpClient::kReadOnNetworkThreadBytes;
    struct Read {
        std::function<void()> step;
        HttpClient::ReplyReader reader;
    };
    dispatch::Queue& queue = large ? dispatch::globalQueue() : static_cast<dispatch::Queue&>(networkThread);
    dispatch::workThenReply<Read>(queue,
        [reader = std::move(reader), response = std::move(response), error = std::move(error)]() mutable {
            auto step = reader(response, error);
            // The reader goes along: what it holds (a screen, perhaps) is let go on the main thread.
            return Read{std::move(step), std::move(reader)};
        },
        [](Read read) {
            if (read.step)
                read.step();
            PendingWork::end();
        });
}

std::atomic<long> g_longPolls{0};

// The completion runs on the main loop; the pending count drops only after it ran. A reply file
// is closed first, so the completion finds it whole.
void deliver(HttpTransfer& transfer, std::optional<HttpError> error)
{
    if (transfer.bodyFile) {
        const bool closed = std::fclose(transfer.bodyFile) == 0;
        transfer.bodyFile = nullptr;
        if (!closed && !error)
            error = cannotWrite();
    }
    if (transfer.reader) {
        readOffMain(std::move(transfer.reader), std::move(transfer.response), std::move(error));
        return;
    }
    dispatch::mainQueue().async([completion = std::move(transfer.completion), response = std::move(transfer.response),
                             error = std::move(error), longPoll = transfer.request.longPoll]() mutable {
        if (completion)
            completion(std::move(response), error);
        PendingWork::end();
        if (longPoll)
            --g_longPolls;
    });
}

}

struct HttpClient::Engine {
    Engine()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] {
            takeShortTurns();
            loop();
        });
    }

    void enqueue(std::unique_ptr<HttpTransfer> transfer)
    {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        wakeIfAsleep();
    }

    void cancel(std::uint64_t id)
    {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(id);
        }
        wakeIfAsleep();
    }

    // While the network thread watches for events without sleeping it sees the queue on its next
    // turn: the wake-up (a write to libcurl's socket pair, and its read) is paid only by a sleeper.
    void wakeIfAsleep()
    {
        queued.store(true);
        if (asleep.load())
            curl_multi_wakeup(multi);
    }

    void loop()
    {
        // Named so that it can be told apart among the process's threads.
        pthread_setname_np(pthread_self(), "vq-http");
        auto lastEvent = std::chrono::steady_clock::now();
        for (;;) {
            if (takeQueued())
                lastEvent = std::chrono::steady_clock::now();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    finish(message->easy_handle, message->data.result);
                    lastEvent = std::chrono::steady_clock::now();
                }
            }
            // Shortly after a request starts or ends, the next event (its reply, or the caller's
            // next request) usually follows within microseconds: watch for it without sleeping,
            // as a sleeping thread's wake-up costs more than the wait itself.
            if (std::chrono::steady_clock::now() - lastEvent < kEventWatch) {
                curl_multi_poll(multi, nullptr, 0, 0, nullptr);
                if (!yieldUncontended())
                    lastEvent = {};
                continue;
            }
            // Either a request added meanwhile is seen here, or its caller sees the flag and wakes the poll.
            asleep.store(true);
            if (!queued.load())
                curl_multi_poll(multi, nullptr, 0, kLongestWaitMilliseconds, nullptr);
            asleep.store(false);
        }
    }

    // True when anything was taken.
    bool takeQueued()
    {
        if (!queued.exchange(false, std::memory_order_acquire))
            return false;
        std::vector<std::unique_ptr<HttpTransfer>> added;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(mutex);
            added.swap(incoming);
            cancelled.swap(cancels);
        }
        for (auto& transfer : added)
            begin(std::move(transfer));
        for (auto id : cancelled) {
            auto found = std::find_if(active.begin(), active.end(), [id](auto& entry) { return entry.second->id == id; });
            if (found == active.end())
                continue;
            HttpError error;
            error.code = HttpError::Code::Cancelled;
            error.description = "cancelled";
            auto transfer = std::move(found->second);
            active.erase(found);
            curl_multi_remove_handle(multi, transfer->easy);
            deliver(*transfer, error);
        }
        return true;
    }

    void begin(std::unique_ptr<HttpTransfer> transfer)
    {
        CURL* easy = prepare(*transfer);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            HttpError error;
            error.description = "could not start the request";
            deliver(*transfer, error);
            return;
        }
        active.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode result)
    {
        auto found = active.find(easy);
        if (found == active.end())
            return;
        auto transfer = std::move(found->second);
        active.erase(found);
        // Hand the reply over first: the main loop takes it while this thread releases the transfer.
        if (result != CURLE_OK) {
            deliver(*transfer, failureOf(*transfer, result));
        } else {
            readResult(*transfer);
            reportUploadDone(*transfer);
            deliver(*transfer, std::nullopt);
        }
        curl_multi_remove_handle(multi, easy);
    }

    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::unique_ptr<HttpTransfer>> incoming;
    std::vector<std::uint64_t> cancels;
    std::atomic<bool> queued{false};  // set with each addition to incoming or cancels
    std::atomic<bool> asleep{false};  // the network thread is in (or about to enter) its long wait
    std::map<CURL*, std::unique_ptr<HttpTransfer>> active;  // network thread only
    std::atomic<std::uint64_t> nextId{1};
};

HttpClient& HttpClient::shared()
{
    // Never destroyed: its network thread runs for the life of the process.
    static HttpClient* client = new HttpClient();
    return *client;
}

void HttpClient::setReplyLimits(ReplyLimits limits)
{
    std::lock_guard lock(limitsMutex());
    installedLimits() = limits;
}

HttpClient::ReplyLimits HttpClient::replyLimits()
{
    std::lock_guard lock(limitsMutex());
    return installedLimits();
}

HttpClient::HttpClient() : m_engine(std::make_unique<Engine>()) {}

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpTask> HttpClient::start(HttpRequest request, Completion completion, Progress progress)
{
    TransferOptions options;
    options.downloadProgress = std::move(progress);
    return start(std::move(request), std::move(completion), std::move(options));
}

std::shared_ptr<HttpTask> HttpClient::startReading(HttpRequest request, ReplyReader reader)
{
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->id = m_engine->nextId++;
    transfer->request = std::move(request);
    transfer->reader = std::move(reader);
    auto task = std::make_shared<HttpTask>(transfer->id);
    PendingWork::begin();
    m_engine->enqueue(std::move(transfer));
    return task;
}

std::shared_ptr<HttpTask> HttpClient::start(HttpRequest request, Completion completion, TransferOptions options)
{
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->id = m_engine->nextId++;
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->progress = std::move(options.downloadProgress);
    transfer->uploadProgress = std::move(options.uploadProgress);
    auto task = std::make_shared<HttpTask>(transfer->id);
    PendingWork::begin();
    if (transfer->request.longPoll)
        ++g_longPolls;
    if (options.bodyFile && !openBodyFile(*transfer, *options.bodyFile)) {
        deliver(*transfer, cannotWrite());
        return task;
    }
    m_engine->enqueue(std::move(transfer));
    return task;
}

void HttpClient::perform(HttpRequest request, Completion completion)
{
    VQ_DCHECK_NOT_ON_MAIN_THREAD();
    HttpTransfer transfer;
    transfer.id = m_engine->nextId++;
    transfer.request = std::move(request);
    transfer.completion = std::move(completion);
    PendingWork::begin();
    CURL* easy = prepare(transfer);
    // Its thread waits in here for the reply: the main loop's end stops it (libcurl asks at least
    // once a second), as it gives up every wait on that loop.
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, reportTransfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) {
        deliver(transfer, failureOf(transfer, result));
        return;
    }
    readResult(transfer);
    deliver(transfer, std::nullopt);
}

long HttpClient::longPollsInFlight()
{
    return g_longPolls.load();
}

void HttpClient::cancel(std::uint64_t taskIdentifier)
{
    m_engine->cancel(taskIdentifier);
}

void HttpTask::cancel()
{
    HttpClient::shared().cancel(m_identifier);
}

}
