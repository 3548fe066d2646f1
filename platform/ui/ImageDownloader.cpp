/*
 * Shares one fetch among downloads of the same address and turns its reply into one image per
 * decode target. downloadImage() attaches a waiter to a request, startQueued() sends requests
 * while slots and the byte total allow, finish() splits a reply into decodes, and decoded() passes
 * each outcome on through complete(). Cancelling runs through withdraw() and letGoUnwanted(). The
 * request table, queue and counters have no lock and belong to the main thread; workers get just
 * the bytes, the target and an atomic flag.
 */
#include "platform/ui/ImageDownloader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebAddress.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <algorithm>
#include <span>

namespace platform::ui {

namespace {

HttpError errorWith(HttpError::Code code, std::string description, long status = 0)
{
    HttpError error;
    error.code = code;
    error.status = status;
    error.description = std::move(description);
    return error;
}

// The address as a log line may name it: without its query, and cut where a server made it long.
std::string addressForLog(const std::string& url)
{
    constexpr std::size_t kLongest = 96;
    std::string address = Log::redactedUrl(url);
    if (address.size() > kLongest)
        address = address.substr(0, kLongest) + "…";
    return address;
}

void logRefusal(const std::string& url, const HttpError& error)
{
    if (error.code == HttpError::Code::CannotDecodeContent)
        Log::write("image: refused a picture that is damaged, of an unknown kind or too large: " + addressForLog(url));
    else if (error.code == HttpError::Code::DataLengthExceedsMaximum)
        Log::write("image: refused a picture larger than a download may be: " + addressForLog(url));
}

// What one download of a shared request holds: cancelling it withdraws that download alone.
class SharedDownloadTask final : public HttpTask {
public:
    SharedDownloadTask(std::uint64_t identifier, std::function<void()> withdraw)
        : HttpTask(identifier)
        , m_withdraw(std::move(withdraw))
    {
    }

    void cancel() override
    {
        if (auto withdraw = std::exchange(m_withdraw, {}))
            withdraw();
    }

private:
    std::function<void()> m_withdraw;
};

}

ImageDownloader& ImageDownloader::sharedDownloader()
{
    static ImageDownloader* downloader = new ImageDownloader();
    return *downloader;
}

std::shared_ptr<HttpTask> ImageDownloader::downloadImage(const std::string& url, Progress progress, Completed completed)
{
    return downloadImage(url, DecodeTarget::whole(), std::move(progress), std::move(completed));
}

std::shared_ptr<HttpTask> ImageDownloader::downloadImage(const std::string& url, const DecodeTarget& target,
                                                         Progress progress, Completed completed)
{
    if (!isWebAddress(url)) {
        dispatch::mainQueue().async([completed = std::move(completed)] {
            completed(nullptr, nullptr, errorWith(HttpError::Code::BadURL, "not an http address"));
        });
        return nullptr;
    }
    auto& request = m_inFlight[url];
    // A reply being decoded serves a download of the same target: the picture is not fetched twice.
    if (request && request->phase == Phase::Decoding && !decodeAwaited(*request, target))
        request.reset();
    // A request dropped from the table just above is not stopped: its pending decode replies hold
    // it, and its remaining waiters are still completed while the new request fetches.
    if (!request) {
        request = std::make_shared<Request>();
        request->url = url;
        m_queued.push_front(request);
    } else if (request->phase == Phase::Queued) {
        // Asked for again: the row is in sight now.
        m_queued.remove(request);
        m_queued.push_front(request);
    }
    auto waiter = std::make_shared<Waiter>(Waiter{target, std::move(progress), std::move(completed)});
    request->waiters.push_back(waiter);
    // The task keeps neither alive. Once the waiter has been completed and released, cancelling a
    // task the caller still holds finds nothing to withdraw.
    std::weak_ptr<Request> weakRequest = request;
    std::weak_ptr<Waiter> weakWaiter = waiter;
    auto task = std::make_shared<SharedDownloadTask>(m_nextIdentifier++, [this, weakRequest, weakWaiter] {
        auto live = weakRequest.lock();
        auto own = weakWaiter.lock();
        if (live && own)
            withdraw(live, own);
    });
    startQueuedSoon();
    return task;
}

bool ImageDownloader::decodeAwaited(const Request& request, const DecodeTarget& target)
{
    // A finished decode has already served its waiters, and one whose flag is false may have been
    // skipped by its worker, so joining either would leave the new waiter without an outcome.
    return std::any_of(request.decodes.begin(), request.decodes.end(),
        [&](const Decode& decode) { return decode.target == target && !decode.finished && decode.wanted->load(); });
}

void ImageDownloader::startQueuedSoon()
{
    // On the loop's next turn, not later in this one: a screen asking for its pictures, or letting
    // them all go, does so within one turn, and the window lays its rows out between turns. So the
    // rows in sight are first in line, and a row that left the screen in the frame after it asked
    // (a fast scroll passing it) has let its picture go before anything is sent.
    if (std::exchange(m_startPosted, true))
        return;
    RunLoop::main().postNextTurn([this] {
        m_startPosted = false;
        startQueued();
    });
}

void ImageDownloader::startQueued()
{
    // A reply's size is not known before its fetch, so the byte limit only holds back further
    // starts: with 63 MiB counted another request still goes out, and the total can then pass 64
    // MiB.
    while (!m_queued.empty() && m_fetching < kMaxFetching && m_waitingBytes < kMaxWaitingBytes) {
        auto request = m_queued.front();
        m_queued.pop_front();
        start(request);
    }
}

void ImageDownloader::start(const std::shared_ptr<Request>& request)
{
    request->phase = Phase::Fetching;
    ++m_fetching;
    std::weak_ptr<Request> weak = request;
    HttpRequest http;
    http.url = request->url;
    http.timeoutSeconds = m_timeout;
    http.replyKind = HttpRequest::ReplyKind::Media;
    http.setHeader("Accept", "image/*;q=0.8");
    request->task = HttpClient::shared().start(std::move(http),
        [this, weak](HttpResponse&& response, const std::optional<HttpError>& error) {
            // A request can outlive its fetch, so the phase is tested too: a reply arriving after
            // letGoUnwanted() marked it Done is dropped, and its slot is not given back twice.
            if (auto live = weak.lock(); live && live->phase == Phase::Fetching)
                finish(live, std::move(response), error);
        },
        [this, weak](long long received, long long expected) {
            auto live = weak.lock();
            if (!live)
                return;
            if (live->phase == Phase::Fetching)
                countReceived(*live, received);
            // Goes over a copy because a progress callback may cancel a download or join a new
            // one, which changes the waiter list during the loop.
            for (const auto& waiter : std::vector(live->waiters))
                if (waiter->progress)
                    waiter->progress(received, expected);
        });
}

void ImageDownloader::finish(const std::shared_ptr<Request>& request, HttpResponse&& response, const std::optional<HttpError>& error)
{
    // Takes the running count out before held() adds the whole body, or the same bytes would count
    // twice.
    countReceived(*request, 0);
    std::optional<HttpError> failure = error;
    if (!failure && !response.isSuccessStatus())
        failure = errorWith(HttpError::Code::BadServerResponse, "image request refused", response.status);
    if (failure) {
        // Gone from the table first, so a waiter that asks again from its completion starts afresh.
        forget(request);
        request->phase = Phase::Done;
        settle();
        logRefusal(request->url, *failure);
        complete(*request, std::nullopt, nullptr, nullptr, failure);
        return;
    }
    request->phase = Phase::Decoding;
    auto body = held(std::move(response.body));
    // Waiters with equal targets share a decode: targets A, A and B give two decodes, so
    // decodesLeft becomes 2. The fetching slot stays taken until decoded() brings that count to
    // zero.
    for (const auto& waiter : request->waiters) {
        const bool known = std::any_of(request->decodes.begin(), request->decodes.end(),
            [&](const Decode& decode) { return decode.target == waiter->target; });
        if (!known)
            request->decodes.push_back({waiter->target, std::make_shared<std::atomic<bool>>(true)});
    }
    request->decodesLeft = request->decodes.size();
    // The last waiter can leave just before the reply arrives, with letGoUnwanted() still posted.
    // Nothing is decoded then, and the posted call finds the request Done and changes nothing.
    if (request->decodes.empty()) {
        forget(request);
        request->phase = Phase::Done;
        settle();
        return;
    }
    for (const auto& decode : request->decodes)
        this->decode(request, body, decode, response.status);
}

void ImageDownloader::decode(const std::shared_ptr<Request>& request, std::shared_ptr<const std::string> body,
                             const Decode& decode, long status)
{
    struct Decoded {
        std::shared_ptr<const Image> image;
        std::shared_ptr<const std::string> body;
        bool skipped = false;
    };
    dispatch::workThenReply<Decoded>(ImageDecodeQueue::shared(),
        [body = std::move(body), target = decode.target, wanted = decode.wanted]() mutable {
            Decoded decoded;
            // The flag is read once, before the work: a decode already running goes to its end
            // even when its last waiter leaves meanwhile.
            decoded.skipped = !wanted->load();
            if (!decoded.skipped)
                decoded.image = Image::decode(std::span(reinterpret_cast<const unsigned char*>(body->data()), body->size()), 1, target);
            // What nobody waits for is let go here, off the main thread.
            if (decoded.skipped)
                body.reset();
            else
                decoded.body = std::move(body);
            return decoded;
        },
        [this, request, target = decode.target, status](Decoded done) {
            decoded(request, std::move(done.body), target, std::move(done.image), done.skipped, status);
        });
}

void ImageDownloader::decoded(const std::shared_ptr<Request>& request, std::shared_ptr<const std::string> body,
                              const DecodeTarget& target, std::shared_ptr<const Image> image, bool skipped, long status)
{
    // Marked before the completions run, so one that asks for the same address and target again
    // gets a new request instead of waiting for an outcome already delivered.
    for (auto& decode : request->decodes)
        if (decode.target == target)
            decode.finished = true;
    // With two decodes, the first leaves 1 and the other target can still be joined; the second
    // leaves 0 and frees the table entry and the slot. Skipped decodes count down too, or the slot
    // would never come back.
    if (--request->decodesLeft == 0) {
        forget(request);
        request->phase = Phase::Done;
        settle();
    }
    // No waiter is left behind here: the flag goes false only when no waiter has this target, and
    // decodeAwaited() turns later ones away.
    if (skipped)
        return;
    std::optional<HttpError> failure;
    if (!image) {
        failure = errorWith(HttpError::Code::CannotDecodeContent, "not a decodable image", status);
        if (!std::exchange(request->refusalLogged, true))
            logRefusal(request->url, *failure);
        body.reset();
    }
    complete(*request, target, image, body, failure);
}

void ImageDownloader::settle()
{
    // Must run once for each start(). The counter is unsigned, so a call too many at zero would
    // wrap it to a huge value and startQueued() would start nothing more.
    --m_fetching;
    startQueuedSoon();
}

void ImageDownloader::countReceived(Request& request, long long received)
{
    // The argument is the total so far, not an increment, so it replaces the request's earlier
    // figure: 1000 counted, 300 of them from this request, and a report of 500 give 1000 - 300 +
    // 500 = 1200. Negative values count as 0.
    const auto bytes = static_cast<std::size_t>(std::max(0LL, received));
    m_waitingBytes = m_waitingBytes - request.receivedBytes + bytes;
    request.receivedBytes = bytes;
}

std::shared_ptr<const std::string> ImageDownloader::held(std::string body)
{
    const std::size_t bytes = body.size();
    m_waitingBytes += bytes;
    std::weak_ptr<bool> alive = m_alive;
    // The last holder may let go on a worker or another thread. The string is freed right there,
    // but the byte total belongs to the main thread, so its correction is posted.
    return std::shared_ptr<const std::string>(new std::string(std::move(body)), [this, alive, bytes](const std::string* held) {
        delete held;
        dispatch::mainQueue().async([this, alive, bytes] {
            if (alive.lock())
                released(bytes);
        });
    });
}

void ImageDownloader::released(std::size_t bytes)
{
    m_waitingBytes -= bytes;
    startQueuedSoon();
}

void ImageDownloader::complete(Request& request, const std::optional<DecodeTarget>& target,
                               const std::shared_ptr<const Image>& image, const std::shared_ptr<const std::string>& bytes,
                               const std::optional<HttpError>& failure)
{
    auto& waiters = request.waiters;
    // The search begins anew each time, since a completion may withdraw other waiters and
    // invalidate iterators. No new waiter for these targets can join meanwhile: the request has
    // left the table or its decode is marked finished.
    for (;;) {
        const auto next = std::find_if(waiters.begin(), waiters.end(),
            [&](const auto& waiter) { return !target || waiter->target == *target; });
        if (next == waiters.end())
            return;
        // The local copy keeps the waiter alive through its own completion, and erasing it first
        // means a cancel from inside that completion finds nothing.
        auto waiter = *next;
        waiters.erase(next);
        if (failure)
            waiter->completed(nullptr, nullptr, failure);
        else
            waiter->completed(image, bytes, std::nullopt);
    }
}

void ImageDownloader::withdraw(const std::shared_ptr<Request>& request, const std::shared_ptr<Waiter>& waiter)
{
    auto& waiters = request->waiters;
    auto it = std::find(waiters.begin(), waiters.end(), waiter);
    if (it == waiters.end())
        return;
    waiters.erase(it);
    if (request->phase == Phase::Queued) {
        // Nothing was sent yet: a row asking again queues it afresh at no cost.
        if (waiters.empty()) {
            // No settle() here, because a queued request has not taken a slot.
            forget(request);
            m_queued.remove(request);
            request->phase = Phase::Done;
        }
    } else if (request->phase != Phase::Done) {
        // What is out or being decoded is let go on the next turn, not at once: a table laying its
        // rows out again asks for the same picture within the turn and joins this request.
        std::weak_ptr<bool> alive = m_alive;
        dispatch::mainQueue().async([this, alive, request] {
            if (alive.lock())
                letGoUnwanted(request);
        });
    }
    dispatch::mainQueue().async([completed = waiter->completed] {
        completed(nullptr, nullptr, errorWith(HttpError::Code::Cancelled, "cancelled"));
    });
}

void ImageDownloader::letGoUnwanted(const std::shared_ptr<Request>& request)
{
    const auto& waiters = request->waiters;
    if (request->phase == Phase::Decoding) {
        for (const auto& decode : request->decodes) {
            const bool wanted = std::any_of(waiters.begin(), waiters.end(),
                [&](const auto& waiter) { return waiter->target == decode.target; });
            // The flag is not set back to true; a later download of this target starts a new
            // request. The slot stays taken until the worker's reply reaches decoded().
            if (!wanted)
                decode.wanted->store(false);
        }
        return;
    }
    if (request->phase != Phase::Fetching || !waiters.empty())
        return;
    forget(request);
    request->task->cancel();
    countReceived(*request, 0);
    settle();
    request->phase = Phase::Done;
}

bool ImageDownloader::isRequested(const std::string& url) const
{
    const auto found = m_inFlight.find(url);
    return found != m_inFlight.end() && found->second->phase != Phase::Done;
}

void ImageDownloader::forget(const std::shared_ptr<Request>& request)
{
    // The entry may by now belong to a newer request for the same address, which must stay, so the
    // pointers are compared as well.
    if (auto it = m_inFlight.find(request->url); it != m_inFlight.end() && it->second == request)
        m_inFlight.erase(it);
}

}
