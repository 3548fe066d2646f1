#include "core/net/DownloadPlace.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/session/UserInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <vector>

using namespace vq;
using platform::HttpError;
using platform::Json;
using platform::TransferProgress;
using vqtest::reply;

namespace {

// Bytes that differ from place to place, so a reordered or cut body shows in its digest.
std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // 7 is odd, so i * 7 alone repeats after 256 bytes; the i / 251 term shifts later blocks.
    // Index 0 gives 0, while index 256 gives (1792 + 1) % 256 = 1, so two swapped blocks do not
    // look alike.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// A stream that cannot tell its length (no seeking), as a pipe or a socket would be.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(std::string bytes) : m_bytes(std::move(bytes))
    {
        // The get area points straight into m_bytes, which must therefore stay alive and unchanged
        // while the stream is read. Neither seeking nor refilling is overridden: the standard
        // defaults report failure for a seek and end of input once these bytes are used up.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};

class UnseekableStream : public std::istream {
public:
    // The base class is built before m_buffer exists, so it starts with a null buffer, which sets
    // badbit. The rdbuf call in the body attaches the finished buffer and clears that state;
    // without it every read would fail.
    explicit UnseekableStream(std::string bytes) : std::istream(nullptr), m_buffer(std::move(bytes)) { rdbuf(&m_buffer); }

private:
    UnseekableBuffer m_buffer;
};

// What a task reported, in order.
struct Outcome {
    std::vector<TransferProgress> uploads;
    std::vector<TransferProgress> downloads;
    std::optional<Json> reply;
    std::optional<HttpError> error;
    // How many progress reports had come when success or failure ran.
    std::size_t reportsBeforeEnd = 0;

    // Either callback ends the wait. A Json value that is itself null or false still counts,
    // because the optional is tested and not the value in it.
    bool ended() const { return reply || error; }
    NetWorkManager::Progress upload()
    {
        // The callbacks made here hold a bare pointer to this Outcome, so it must neither move nor
        // be destroyed before its task has ended.
        return [this](const TransferProgress& p) { uploads.push_back(p); };
    }
    NetWorkManager::Progress download()
    {
        return [this](const TransferProgress& p) { downloads.push_back(p); };
    }
    NetWorkManager::DecodedSuccess success()
    {
        // Stores the reply and, through the comma operator, takes the report count at that same
        // moment. A progress report arriving later grows the vectors but not reportsBeforeEnd,
        // which lets a test detect the wrong order.
        return [this](const Json& j) { reply = j, reportsBeforeEnd = uploads.size() + downloads.size(); };
    }
    NetWorkManager::Failure failure()
    {
        return [this](const HttpError& e) { error = e, reportsBeforeEnd = uploads.size() + downloads.size(); };
    }
};

// Counts only grow, totals stay, and the last report has every byte.
void expectWholeProgress(const std::vector<TransferProgress>& reports, long long size, long long total)
{
    // Stops this helper before back() is called on an empty vector. An ASSERT in a helper leaves
    // the helper, not the test that called it.
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i) {
        // Strictly greater: two reports with the same count fail as well.
        EXPECT_GT(reports[i].completedUnitCount, reports[i - 1].completedUnitCount);
        EXPECT_EQ(reports[i].totalUnitCount, total);
    }
    EXPECT_EQ(reports.back().completedUnitCount, size);
    // A negative total stands for an unknown length, for which the fraction stays 0.0 even when
    // all bytes are through. With 1000 of 1000 bytes it is 1.0; with 1000 bytes and total -1 it is
    // 0.0.
    EXPECT_EQ(reports.back().fractionCompleted(), total < 0 ? 0.0 : 1.0);
}

class TransferTasks : public vqtest::StandInServerTest {
protected:
    std::shared_ptr<NetWorkManager> transport() { return PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager(); }

    platform::HttpRequest request(const std::string& method, const std::string& path)
    {
        platform::HttpRequest prepared;
        prepared.method = method;
        prepared.url = stub().url(path);
        prepared.setHeader("Content-Type", "application/octet-stream");
        return prepared;
    }

    // Turns the main loop until the task has succeeded or failed. The test itself goes on if this
    // wait fails, since the assertion returns from this method alone.
    void runUntilEnded(const Outcome& outcome) { ASSERT_TRUE(loop().runUntil([&] { return outcome.ended(); })); }
};

TEST_F(TransferTasks, AMultipartPostCarriesTheFieldsAndOneFileNamedAfterTheLocalTime)
{
    // The uploaded file is named after the device's local time, so both the zone and the clock are
    // pinned. Shanghai is eight hours ahead of UTC: 15:12:31 becomes the 23:12:31 expected below.
    platform::TimeZone::setDevice(platform::TimeZone::named("Asia/Shanghai"));
    clock->setNow(1797261151);  // 2026-12-14 15:12:31 UTC
    const std::string photo = patternBytes(70000);
    struct Case {
        const char* name;
        const char* fieldName;
        const char* serverSeesName;
    };
    // A name cannot end its header line or its quotes: it arrives as one name, the form intact.
    const std::vector<Case> cases{{"plain", "photo", "photo"},
        {"quotes and line breaks", "photo\"\r\nX-Injected: 1", "photo%22%0D%0AX-Injected: 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> bytes;
        std::optional<HttpError> error;
        // The nested parameters are flattened into form names: the child object becomes
        // child[name], and the list becomes tags[] sent once for each element.
        transport()->POST(stub().url("/transfer/form"), Json{{"class_id", "7"}, {"child", {{"name", "李小明"}}}, {"tags", {"a", "b"}}},
            photo, c.fieldName, "image/jpeg", [&](const std::string& reply) { bytes = reply; },
            [&](const HttpError& e) { error = e; });
        // Waits inside the loop body because both callbacks refer to this round's locals.
        ASSERT_TRUE(loop().runUntil([&] { return bytes || error; }));
        ASSERT_TRUE(bytes) << (error ? error->description : "");
        const auto echoed = Json::parse(*bytes);
        const auto& fields = echoed["fields"];
        // Four parts are sent as fields, but the two tags[] parts share one key in the echoed
        // object, which leaves three.
        EXPECT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields.value("class_id", ""), "7");
        EXPECT_EQ(fields.value("child[name]", ""), "李小明");
        EXPECT_EQ(fields.value("tags[]", ""), "b") << "repeated keys: the echo keeps the last";
        ASSERT_EQ(echoed["files"].size(), 1u);
        const auto& file = echoed["files"][0];
        // The quote arrives as %22, the carriage return as %0D and the line feed as %0A, while the
        // colon and space pass unchanged. A raw line break would have ended the part's header line
        // and started a second one.
        EXPECT_EQ(file["name"], c.serverSeesName);
        EXPECT_EQ(file["filename"], "2026-12-14 23:12:31");
        EXPECT_EQ(file["content_type"], "image/jpeg");
        EXPECT_EQ(file["size"], photo.size());
        EXPECT_EQ(file["md5"], platform::crypto::md5Hex(photo));

        const auto logged = stub().requestLog().last("/transfer/form");
        ASSERT_TRUE(logged);
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // the value has this prefix. The boundary itself is left unchecked.
        EXPECT_EQ(logged->headerValue("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    }
    // The zone was not set on the fixture, so it is given back here and later tests do not inherit
    // Shanghai time.
    platform::TimeZone::setDevice(std::nullopt);
}

TEST_F(TransferTasks, AMultipartPostRefusedByTheServerReachesFailure)
{
    // The body is valid JSON, so it is the status 500 that has to send this reply to failure.
    stub().forceReply("/transfer/form", reply(500, R"({"ret":false})"));
    bool succeeded = false;
    std::optional<HttpError> error;
    transport()->POST(stub().url("/transfer/form"), Json::object(), "bytes", "file", "image/jpeg",
        [&](const std::string&) { succeeded = true; }, [&](const HttpError& e) { error = e; });
    ASSERT_TRUE(loop().runUntil([&] { return succeeded || error; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 500);
}

TEST_F(TransferTasks, TheProgressVariantReportsBothDirectionsBeforeItsReply)
{
    // 3 MiB, large enough that the upload need not go out in one piece.
    const std::string body = patternBytes(3 * 1024 * 1024);
    auto upload = request("POST", "/transfer/upload");
    upload.body = body;
    Outcome outcome;
    // The false asks for the ordinary asynchronous form, so the call returns and the reports
    // arrive while the loop turns.
    transport()->dataTaskRequest(upload, false, outcome.upload(), outcome.download(), outcome.success(), outcome.failure());
    runUntilEnded(outcome);
    ASSERT_TRUE(outcome.reply) << outcome.error->description;
    EXPECT_EQ((*outcome.reply)["md5"], platform::crypto::md5Hex(body));
    const auto total = static_cast<long long>(body.size());
    expectWholeProgress(outcome.uploads, total, total);
    ASSERT_FALSE(outcome.downloads.empty());
    // The size of the echo is not known in advance, so it is taken from the last report. The
    // helper then requires that the later reports carry this same total and that the last count
    // equals it.
    const auto replySize = outcome.downloads.back().totalUnitCount;
    EXPECT_GT(replySize, 0);
    expectWholeProgress(outcome.downloads, replySize, replySize);
    // The count taken when success ran must equal the final count; a report delivered after
    // success would make the right side larger.
    EXPECT_EQ(outcome.reportsBeforeEnd, outcome.uploads.size() + outcome.downloads.size()) << "every report came first";
}

TEST_F(TransferTasks, ASynchronousProgressTaskReturnsOnceAProgressIsWholeOrTheTaskHasEnded)
{
    struct Case {
        const char* name;
        bool server;  // false: nothing listens at the address
        bool withProgress;
        bool succeeds;
    };
    const std::vector<Case> cases{
        {"progress reaches its total", true, true, true},
        {"no progress callbacks", true, false, true},
        {"no server: no progress ever whole", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto upload = request("POST", "/transfer/upload");
        // Port 1 on the loopback address has no listener, so the connection fails and no progress
        // can reach its total.
        if (!c.server)
            upload.url = "http://127.0.0.1:1/transfer/upload";
        upload.body = patternBytes(200000);
        // These are atomic because the background queue writes values that the test thread polls.
        // In endedOnReturn, -1 means the synchronous call has not returned yet; 0 or more is the
        // number of endings seen at its return.
        std::atomic<bool> wholeReported{false};
        std::atomic<int> ended{0};
        std::atomic<int> endedOnReturn{-1};
        std::atomic<bool> wholeOnReturn{false};
        const NetWorkManager::Progress progress = [&](const TransferProgress& p) {
            if (p.fractionCompleted() == 1.0)
                wholeReported = true;
        };
        // The call is made from a background queue because the synchronous form waits only off the
        // main thread. The test thread meanwhile turns the main loop.
        platform::dispatch::globalQueue().async([&] {
            transport()->dataTaskRequest(upload, true, c.withProgress ? progress : nullptr, c.withProgress ? progress : nullptr,
                [&](const Json&) { ++ended; }, [&](const HttpError&) { ++ended; });
            // wholeOnReturn is stored before endedOnReturn, and the wait below watches
            // endedOnReturn. Once that is 0 or more, both values are ready to read; the opposite
            // order could expose a stale false.
            wholeOnReturn = wholeReported.load();
            endedOnReturn = ended.load();
        });
        ASSERT_TRUE(loop().runUntil([&] { return endedOnReturn.load() >= 0; }));
        // With progress and a live server, a complete upload or download report may release the
        // caller before success has run, so only the report is required. In the other two cases
        // nothing reaches its total, and exactly one ending must have been seen at the return.
        if (c.withProgress && c.succeeds)
            EXPECT_TRUE(wholeOnReturn);
        else
            EXPECT_EQ(endedOnReturn, 1) << "the end of the task ends the wait";
        // Lets a success that was still pending at the return run while the locals it refers to
        // exist, then checks that the task ended once and not twice.
        ASSERT_TRUE(loop().runUntilIdle());
        EXPECT_EQ(ended, 1);
    }
}

// As the plain data task: on the main thread the call returns at once, without turning the loop.
TEST_F(TransferTasks, ASynchronousProgressTaskOnTheMainThreadReturnsAtOnceAndReportsThroughTheLoop)
{
    auto upload = request("PUT", "/transfer/upload");
    upload.body = patternBytes(1000);
    Outcome outcome;
    bool queuedRan = false;
    // A probe: this block can run only if something turns the main loop. If the call below did so
    // while waiting, queuedRan would already be true at the next check.
    platform::dispatch::mainQueue().async([&] { queuedRan = true; });
    transport()->dataTaskRequest(upload, true, outcome.upload(), nullptr, outcome.success(), outcome.failure());
    EXPECT_FALSE(queuedRan) << "the main loop was turned inside the call";
    // The upload reports are handed over through the loop, so none can be there before it is
    // turned.
    EXPECT_TRUE(outcome.uploads.empty());
    runUntilEnded(outcome);
    ASSERT_FALSE(outcome.uploads.empty());
    EXPECT_EQ(outcome.uploads.back().fractionCompleted(), 1.0);
    EXPECT_TRUE(outcome.reply);
}

TEST_F(TransferTasks, UploadTasksSendTheFileTheBytesOrTheRequestsStream)
{
    // 1048593 bytes: the extra 17 keep the size off a round block boundary, so a lost tail would
    // change both size and digest.
    const std::string bytes = patternBytes(1024 * 1024 + 17);
    const auto file = platform::Sandbox::documents() / "upload.jpg";
    ASSERT_TRUE(platform::files::makeFolders(file.parent_path()));
    ASSERT_TRUE(platform::files::writeAtomically(file, bytes));
    const auto size = static_cast<long long>(bytes.size());

    struct Case {
        const char* name;
        const char* method;
        bool chunked;
        std::function<void(NetWorkManager&, platform::HttpRequest&, Outcome&)> send;
    };
    // The argument after the request picks the source: a path is read from disk, a string is sent
    // as it is, and with neither the request's own bodyStream is used. The same expectations hold
    // for all four, apart from chunking and the reported total.
    const std::vector<Case> cases{
        {"from a file", "PUT", false, [&](NetWorkManager& t, platform::HttpRequest& r, Outcome& o) {
             t.uploadTaskRequest(r, file, o.upload(), o.success(), o.failure());
         }},
        {"from bytes, the request's own body ignored", "POST", false, [&](NetWorkManager& t, platform::HttpRequest& r, Outcome& o) {
             r.body = "not this";
             t.uploadTaskRequest(r, bytes, o.upload(), o.success(), o.failure());
         }},
        {"from a stream of known length", "POST", false, [&](NetWorkManager& t, platform::HttpRequest& r, Outcome& o) {
             // The stream is made anew inside the case, since reading uses it up. This one can
             // seek, so its length can be found and announced before sending.
             r.bodyStream = std::make_shared<std::istringstream>(bytes);
             t.uploadTaskRequest(r, o.upload(), o.success(), o.failure());
         }},
        {"from a stream that cannot tell its length", "POST", true, [&](NetWorkManager& t, platform::HttpRequest& r, Outcome& o) {
             r.bodyStream = std::make_shared<UnseekableStream>(bytes);
             t.uploadTaskRequest(r, o.upload(), o.success(), o.failure());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto upload = request(c.method, "/transfer/upload");
        // Replaces the default content type from request(), so the echo below proves that an
        // upload keeps the caller's header.
        upload.setHeader("Content-Type", "image/jpeg");
        Outcome outcome;
        c.send(*transport(), upload, outcome);
        runUntilEnded(outcome);
        ASSERT_TRUE(outcome.reply) << outcome.error->description;
        EXPECT_EQ((*outcome.reply)["method"], c.method);
        EXPECT_EQ((*outcome.reply)["size"], bytes.size());
        EXPECT_EQ((*outcome.reply)["md5"], platform::crypto::md5Hex(bytes));
        EXPECT_EQ((*outcome.reply)["content_type"], "image/jpeg");
        EXPECT_EQ((*outcome.reply)["chunked"], c.chunked);
        // Without a known length the body goes out chunked and the reports carry -1 as total, yet
        // the last count must still be 1048593.
        expectWholeProgress(outcome.uploads, size, c.chunked ? -1 : size);
    }
}

TEST_F(TransferTasks, UploadTasksFailWithoutAFileOrOnAReplyThatIsNotJson)
{
    Outcome missing;
    auto upload = request("POST", "/transfer/upload");
    transport()->uploadTaskRequest(upload, platform::Sandbox::documents() / "missing.jpg", missing.upload(), missing.success(), missing.failure());
    runUntilEnded(missing);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, HttpError::Code::FileDoesNotExist);
    // The missing file is noticed before a request is sent, so the server's log has no entry for
    // this path.
    EXPECT_FALSE(stub().requestLog().last("/transfer/upload")) << "nothing went out";

    stub().forceReply("/transfer/upload", reply(200, "<html>ok</html>", "text/html"));
    Outcome page;
    // The explicit std::string matters: a bare literal converts equally well to a path, which
    // would make the overloads ambiguous.
    transport()->uploadTaskRequest(upload, std::string("bytes"), page.upload(), page.success(), page.failure());
    runUntilEnded(page);
    ASSERT_TRUE(page.error);
    EXPECT_EQ(page.error->code, HttpError::Code::UnacceptableContentType);
}

TEST_F(TransferTasks, ADownloadLandsInDocumentsUnderTheSuggestedBareName)
{
    const auto documents = platform::Sandbox::documents();
    ASSERT_TRUE(platform::files::makeFolders(documents));
    // An ordinary file already bears the suggested name. The first case must put 200000 bytes at
    // this very path, so an older download is replaced and not set aside.
    ASSERT_TRUE(platform::files::writeAtomically(documents / "report.pdf", "an older report"));
    struct Case {
        const char* query;
        const char* fileName;
    };
    // Of a suggested name only the last path part is kept: ../../escape.txt becomes escape.txt.
    // From .. no usable name remains, so Unknown is used, and a request without a name ends up as
    // download.
    const std::vector<Case> cases{
        {"size=200000&name=report.pdf", "report.pdf"},
        {"size=10", "download"},
        {"size=10&name=../../escape.txt", "escape.txt"},
        {"size=10&name=..", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Skips the five characters of "size="; stoul then stops at the first non-digit, so
        // "200000&name=report.pdf" yields 200000. Each query must therefore begin with size.
        const std::size_t size = std::stoul(std::string(c.query).substr(5));
        std::vector<TransferProgress> reports;
        std::optional<std::filesystem::path> placed;
        std::optional<HttpError> error;
        transport()->downloadTaskRequest(request("GET", std::string("/transfer/download?") + c.query),
            [&](const TransferProgress& p) { reports.push_back(p); }, [&](const std::filesystem::path& f) { placed = f; },
            [&](const HttpError& e) { error = e; });
        ASSERT_TRUE(loop().runUntil([&] { return placed || error; }));
        ASSERT_TRUE(placed) << error->description;
        EXPECT_EQ(*placed, documents / c.fileName);
        const auto stored = platform::files::read(*placed);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), size);
        // The server fills downloads with its own pattern, in which index 9 holds 9; patternBytes
        // would give 63 there. Index 9 is the last byte of the ten-byte cases.
        EXPECT_EQ(static_cast<unsigned char>((*stored)[9]), 9u);
        expectWholeProgress(reports, static_cast<long long>(size), static_cast<long long>(size));
    }
    EXPECT_FALSE(std::filesystem::exists(root / "escape.txt"));
    // is_empty throws for a folder that does not exist, so this line also requires the temporary
    // folder to be present.
    EXPECT_TRUE(std::filesystem::is_empty(platform::Sandbox::temporary())) << "no temporary file left";
}

// A download named like one of the client's own files (its databases with their journals, its
// archives and property lists, a folder) lands beside it under another name; the file stays.
TEST_F(TransferTasks, ADownloadNeverReplacesTheClientsOwnFiles)
{
    const auto documents = platform::Sandbox::documents();
    // Creates the documents folder along with Album, which is the one case where a folder, not a
    // file, holds the name.
    ASSERT_TRUE(platform::files::makeFolders(documents / "Album"));
    struct Case {
        const char* name;
        const char* placedAs;
    };
    // The number goes before the extension, and a journal suffix counts as part of it:
    // 10001.sqlite-wal becomes 10001 (1).sqlite-wal. Case is kept as suggested, and a name without
    // an extension gets the number at its end.
    const std::vector<Case> cases{
        {"10001.sqlite", "10001 (1).sqlite"},
        {"10001.sqlite-wal", "10001 (1).sqlite-wal"},
        {"10001.sqlite-shm", "10001 (1).sqlite-shm"},
        {"10001.sqlite-journal", "10001 (1).sqlite-journal"},
        {"DB.sqlite", "DB (1).sqlite"},
        {"vxq.SQLITE", "vxq (1).SQLITE"},
        {"emotions.archive", "emotions (1).archive"},
        {"LoginPhoneDataPath.archive", "LoginPhoneDataPath (1).archive"},
        {"tag.archive", "tag (1).archive"},
        {"expression.plist", "expression (1).plist"},
        {"Album", "Album (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = documents / c.name;
        // Files are written first so there is something to lose. Album already exists as a folder
        // and cannot be written as a file.
        if (!std::filesystem::is_directory(own)) {
            ASSERT_TRUE(platform::files::writeAtomically(own, "the client's own"));
        }
        std::optional<std::filesystem::path> placed;
        std::optional<HttpError> error;
        transport()->downloadTaskRequest(request("GET", std::string("/transfer/download?size=10&name=") + c.name), nullptr,
            [&](const std::filesystem::path& f) { placed = f; }, [&](const HttpError& e) { error = e; });
        ASSERT_TRUE(loop().runUntil([&] { return placed || error; }));
        ASSERT_TRUE(placed) << error->description;
        EXPECT_EQ(*placed, documents / c.placedAs);
        EXPECT_EQ(platform::files::read(*placed).value_or("").size(), 10u);
        if (!std::filesystem::is_directory(own)) {
            EXPECT_EQ(platform::files::read(own).value_or(""), "the client's own");
        }
    }
    // A second download of the same name takes the next free name.
    EXPECT_EQ(downloadPlace(documents, "10001.sqlite"), documents / "10001 (2).sqlite");
}

TEST(DownloadPlace, OnlyTheClientsOwnNamesAreSetAside)
{
    // The verdict rests on the name alone, as no such files are created here. Upper and lower case
    // are treated alike.
    for (const char* name : {"20001.sqlite", "a_b-c.sqlite-wal", "x.SQLITE-SHM", "LoginPhoneDataPath.archive", "expressionImage.plist"})
        EXPECT_TRUE(isClientFileName(name)) << name;
    // These miss the pattern by a space or dot in the stem, an empty stem, or a client extension
    // that is not last. A set-aside copy such as 10001 (1).sqlite is thus not itself one of the
    // client's names.
    for (const char* name : {"report.pdf", "10001 (1).sqlite", ".sqlite", "a.b.sqlite", "notes.sqlite.txt", "plist", "Unknown"})
        EXPECT_FALSE(isClientFileName(name)) << name;
}

TEST_F(TransferTasks, AFailedDownloadLeavesNoFile)
{
    struct Case {
        const char* name;
        std::optional<vq::server::ForcedReply> served;  // none: nothing listens at the address
        HttpError::Code code;
    };
    const std::vector<Case> cases{
        {"refused", reply(404, "no such file", "text/plain"), HttpError::Code::BadServerResponse},
        {"cut off", [] {
             // Built in a lambda called on the spot, because one field of the reply has to change
             // inside the initializer list. Of 5000 bytes the connection breaks after 100, which
             // must count as a lost connection and not as a short file.
             auto cut = reply(200, patternBytes(5000), "application/octet-stream");
             cut.cutOffAfterBytes = 100;
             return cut;
         }(), HttpError::Code::NetworkConnectionLost},
        {"no server", std::nullopt, HttpError::Code::CannotConnectToHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto download = request("GET", "/transfer/download");
        // A forced reply stays until replaced, so each served case overwrites the one before; the
        // last case goes to an address with no listener.
        if (c.served)
            stub().forceReply("/transfer/download", *c.served);
        else
            download.url = "http://127.0.0.1:1/transfer/download";
        bool succeeded = false;
        std::optional<HttpError> error;
        transport()->downloadTaskRequest(download, nullptr, [&](const std::filesystem::path&) { succeeded = true; },
            [&](const HttpError& e) { error = e; });
        ASSERT_TRUE(loop().runUntil([&] { return succeeded || error; }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        const auto documents = platform::Sandbox::documents();
        // This test never creates the documents folder. The existence check comes first because
        // is_empty would throw on a missing one.
        EXPECT_TRUE(!std::filesystem::exists(documents) || std::filesystem::is_empty(documents));
        EXPECT_TRUE(std::filesystem::is_empty(platform::Sandbox::temporary()));
    }
}

TEST(PrivatePropertyInterfaceManagerServices, SharedStoreAndTeacherSessionAndNoOtherManagers)
{
    // Compares addresses, not contents: the locator must hand out the very shared instances the
    // rest of the program uses. The other four getters give null, so callers have to check them
    // before use.
    const auto& locator = PrivatePropertyInterfaceManager::sharedInterfaceManager();
    EXPECT_EQ(&locator.databaseManager(), &XGRKTBTool::sharedRKTBManager());
    EXPECT_EQ(&locator.userInfoManager(), &UserInfoCenter::sharedUserInfoCenter());
    EXPECT_EQ(locator.dataManager(), nullptr);
    EXPECT_EQ(locator.deviceManager(), nullptr);
    EXPECT_EQ(locator.IMManger(), nullptr);
    EXPECT_EQ(locator.pushManager(), nullptr);
}

}
