// A neighbour's program crowds the server with connections that send their requests slowly:
// 128 from the families' shared address each sending a body at 2.4 KB/s, and 1,100 from nine
// other addresses trickling their heads. The families' own sign-ins and a 5 MB upload are
// served while every one of those connections is still open.
#include "platform/crypto/Md5.h"
#include "platform/graphics/Image.h"
#include "server/GuardedHttpServer.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/SourcedConnection.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vq::server::Json;
using vqtest::SourcedConnection;

constexpr int kSharedAddressSenders = 128;
constexpr int kOtherAddressTricklers = 1100;
constexpr int kOtherAddresses = 9;
constexpr int kSignIns = 6;
// 240 bytes every 100 ms.
constexpr std::size_t kSlowPiece = 240;

std::string signInQuery()
{
    return "username=13800000000&password=123456&encrypted=1";
}

// A real JPEG grown by comment segments to about `bytes`.
std::string paddedJpeg(std::size_t bytes)
{
    const auto encoded = platform::Image::solid(platform::Color::rgb(0.3, 0.6, 0.5), {40, 30})->jpegData(0.7);
    std::string jpeg(encoded.begin(), encoded.end());
    std::string comments;
    while (jpeg.size() + comments.size() < bytes) {
        const std::size_t length = 65535;
        comments += std::string{'\xFF', '\xFE', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
        comments += std::string(length - 2, 'c');
    }
    jpeg.insert(2, comments);
    return jpeg;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(CrowdedAddressesTest, SignInsAndABigUploadAreServedWhileSlowSendersCrowdTheSharedAddressAndNineOthers)
{
    auto server = vqtest::startStandInServer();
    ASSERT_TRUE(server);
    // The crowd stays open throughout: only the families' requests can end it early.
    server->setRequestDeadline(10min);

    std::vector<std::unique_ptr<SourcedConnection>> senders;
    for (int i = 0; i < kSharedAddressSenders; ++i) {
        senders.push_back(std::make_unique<SourcedConnection>("127.0.0.1", server->port()));
        ASSERT_TRUE(senders.back()->isConnected()) << i;
        ASSERT_TRUE(senders.back()->send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: image/jpeg\r\nContent-Length: 10000000\r\n\r\n"));
    }
    std::vector<std::unique_ptr<SourcedConnection>> tricklers;
    for (int i = 0; i < kOtherAddressTricklers; ++i) {
        const std::string address = "127.0.0." + std::to_string(2 + i % kOtherAddresses);
        tricklers.push_back(std::make_unique<SourcedConnection>(address, server->port()));
        ASSERT_TRUE(tricklers.back()->isConnected()) << i;
        ASSERT_TRUE(tricklers.back()->send("GET /vq/common/config_info HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    std::atomic<bool> done{false};
    std::thread crowd([&] {
        const std::string piece(kSlowPiece, 'x');
        for (int line = 0; !done; ++line) {
            for (auto& sender : senders)
                sender->send(piece);
            if (line % 10 == 0) {
                for (auto& trickler : tricklers)
                    trickler->send("X-Trickle: " + std::to_string(line) + "\r\n");
            }
            std::this_thread::sleep_for(100ms);
        }
    });
    // Past the crowd's first moments: its pace is known.
    std::this_thread::sleep_for(vq::server::GuardedHttpServer::kFirstMoments + 500ms);

    httplib::Client family("127.0.0.1", server->port());
    family.set_connection_timeout(vqtest::kHangGuard);
    family.set_read_timeout(vqtest::kHangGuard);
    family.set_write_timeout(vqtest::kHangGuard);
    std::vector<double> signInSeconds;
    for (int i = 0; i < kSignIns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto reply = family.Get("/vq/login?encrypt=" + httplib::detail::encode_query_param(server->cipher().encipher(signInQuery())));
        signInSeconds.push_back(secondsSince(start));
        ASSERT_TRUE(reply) << "sign-in " << i;
        EXPECT_EQ(reply->status, 200) << "sign-in " << i;
        const auto outer = platform::json::parseOrdered(reply->body).value_or(Json());
        const auto plain = outer.is_object() ? server->cipher().decipher(outer.value("encrypt", "")) : std::nullopt;
        const auto envelope = plain ? platform::json::parseOrdered(*plain).value_or(Json()) : outer;
        EXPECT_EQ(envelope.value("return_code", ""), "0") << "sign-in " << i << ": " << reply->body.substr(0, 200);
    }
    const std::string jpeg = paddedJpeg(5 * 1024 * 1024);
    const std::string time = "1700000000000";
    const httplib::Headers headers{{"time", time},
        {"key", platform::crypto::md5Hex(vq::server::SharedSettings::imageUploadToken().value_or("") + time, platform::crypto::HexCase::Upper)}};
    const auto uploadStart = std::chrono::steady_clock::now();
    const auto uploaded = family.Post("/upload", headers, jpeg, "image/jpeg");
    const double uploadSeconds = secondsSince(uploadStart);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 200);
    EXPECT_NE(uploaded->body.find(platform::crypto::md5Hex(jpeg, platform::crypto::HexCase::Lower)), std::string::npos) << uploaded->body.substr(0, 200);

    done = true;
    crowd.join();
    // Each family request came as one more connection of the shared address: it let at most one of
    // the slow senders go, and none of the other addresses' connections.
    int sendersLetGo = 0;
    for (auto& sender : senders)
        sendersLetGo += sender->closedWithin(5ms);
    int tricklersLetGo = 0;
    for (auto& trickler : tricklers)
        tricklersLetGo += trickler->closedWithin(1ms);
    EXPECT_LE(sendersLetGo, kSignIns + 1);
    EXPECT_EQ(tricklersLetGo, 0);

    std::cout << "[ figures  ] sign-ins:";
    for (const double seconds : signInSeconds)
        std::cout << ' ' << seconds << " s";
    std::cout << "; 5 MB upload: " << uploadSeconds << " s; slow senders let go: " << sendersLetGo << std::endl;
}

}
