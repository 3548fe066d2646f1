#pragma once

#include "platform/graphics/Image.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// Fetches an image over the HTTP transport and decodes it on the image decode queue, into the
// pixels each download's target needs; the completion receives the finished image. A reply
// outside 200 to 299 fails with BadServerResponse and its status; bytes that are not a PNG or JPEG
// (or one too large or damaged) fail with CannotDecodeContent and leave one log line naming the
// address, shortened; an address that is not http(s) fails with BadURL without a request.
// Downloads of an address already in flight wait for that request instead of sending their own:
// one request per address at a time, one decode per target, and every waiter gets its outcome.
// What waits is bounded: a few pictures are fetched or wait for a decode at once, within a total
// of encoded bytes received or held (until their last holder, the disk cache's write perhaps, lets
// them go); the other addresses wait their turn unsent, the one asked for last (the row the
// parent sees now) first. A decode whose waiters all left is not run, and a fetch whose waiters all
// left ends on the next turn unless one asks for it again in this one. Main thread.
class ImageDownloader {
public:
    using Progress = HttpClient::Progress;
    // Runs on the main run loop; on success the image and its bytes (shared, never copied), else
    // the error.
    using Completed = std::function<void(std::shared_ptr<const Image>, std::shared_ptr<const std::string> bytes,
                                         const std::optional<HttpError>&)>;

    static constexpr double kDefaultTimeoutSeconds = 15.0;
    // Pictures fetched or waiting for a decode at once, and the encoded bytes held past which no
    // further request starts.
    static constexpr std::size_t kMaxFetching = 8;
    static constexpr std::size_t kMaxWaitingBytes = 64u << 20;

    static ImageDownloader& sharedDownloader();

    // The returned task cancels this download (its completion then reports Cancelled; the request
    // ends once no download waits for it); null when no request was sent.
    std::shared_ptr<HttpTask> downloadImage(const std::string& url, Progress progress, Completed completed);
    std::shared_ptr<HttpTask> downloadImage(const std::string& url, const DecodeTarget& target, Progress progress,
                                            Completed completed);

    // A request for the address is queued, out or being decoded: a download of it joins that one.
    bool isRequested(const std::string& url) const;

    // Pictures being fetched or waiting for their decodes, and those waiting their turn unsent.
    std::size_t fetchingCount() const { return m_fetching; }
    std::size_t queuedCount() const { return m_queued.size(); }

    double downloadTimeout() const { return m_timeout; }
    void setDownloadTimeout(double seconds) { m_timeout = seconds; }

private:
    struct Waiter {
        DecodeTarget target;
        Progress progress;
        Completed completed;
    };
    // Queued: waits its turn unsent; Fetching: the request is out; Decoding: the reply waits for or
    // is in its decodes; Done: nothing more of it runs.
    enum class Phase { Queued, Fetching, Decoding, Done };
    struct Decode {
        DecodeTarget target;
        // Read by the worker before it starts: false once no waiter wants this target.
        std::shared_ptr<std::atomic<bool>> wanted;
        bool finished = false;  // its outcome has been handed to its waiters
    };
    struct Request {
        std::string url;
        Phase phase = Phase::Queued;
        std::shared_ptr<HttpTask> task;
        std::vector<std::shared_ptr<Waiter>> waiters;
        std::vector<Decode> decodes;
        std::size_t decodesLeft = 0;
        std::size_t receivedBytes = 0;  // of the reply still being fetched
        bool refusalLogged = false;  // one line per picture, whatever its waiters' targets
    };

    // A download of this target may wait for the request's decode under way.
    static bool decodeAwaited(const Request&, const DecodeTarget&);
    void startQueuedSoon();
    void startQueued();
    void start(const std::shared_ptr<Request>&);
    void finish(const std::shared_ptr<Request>&, HttpResponse&&, const std::optional<HttpError>&);
    void decode(const std::shared_ptr<Request>&, std::shared_ptr<const std::string> body, const Decode&, long status);
    void decoded(const std::shared_ptr<Request>&, std::shared_ptr<const std::string> body, const DecodeTarget&,
                 std::shared_ptr<const Image>, bool skipped, long status);
    // The request no longer counts against the bounds; the next queued one may start.
    void settle();
    // Bytes of a reply being fetched count as they arrive; 0 when it ends.
    void countReceived(Request&, long long received);
    // The reply's bytes, counted against the bound until their last holder lets them go.
    std::shared_ptr<const std::string> held(std::string body);
    void released(std::size_t bytes);
    // Completes, one at a time from the front, the waiters whose target is `target` (every waiter
    // without one): a completion may still withdraw a waiter behind it.
    static void complete(Request&, const std::optional<DecodeTarget>& target, const std::shared_ptr<const Image>&,
                         const std::shared_ptr<const std::string>& bytes, const std::optional<HttpError>&);
    void withdraw(const std::shared_ptr<Request>&, const std::shared_ptr<Waiter>&);
    // Ends the fetch nobody waits for any more, and skips the decodes nobody wants.
    void letGoUnwanted(const std::shared_ptr<Request>&);
    void forget(const std::shared_ptr<Request>&);

    double m_timeout = kDefaultTimeoutSeconds;
    std::map<std::string, std::shared_ptr<Request>> m_inFlight;
    std::list<std::shared_ptr<Request>> m_queued;  // the next to start first
    std::size_t m_fetching = 0;
    std::size_t m_waitingBytes = 0;
    std::uint64_t m_nextIdentifier = 1;
    bool m_startPosted = false;
    // Bytes let go on another thread report back only while this downloader lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
