/*
 * Checks how a network time query is sent, how its 48-byte SNTP reply is turned into ticks, and
 * which replies are turned down. Most tests use a fake transport whose responder supplies the
 * reply bytes, so they need no network, and a log recorder catches the warning that goes with a
 * missing time. The last test uses the POSIX transport with real sockets on the loopback
 * interface, where a small server thread answers one datagram.
 */
#include "engine/platform/NetworkTime.h"

#include "engine/base/Log.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace engine;

namespace {

// 2024-03-01 12:34:56.789 UTC in ticks.
constexpr std::int64_t kSomeTime = 638448932967890000;

class NetworkTimeTest : public ::testing::Test {
protected:
    // The fake knows this one name, so any other host fails to resolve. Two addresses are given to
    // show that a query goes to the first.
    void SetUp() override { fake->SetAddresses("time.example.org", {"192.0.2.7", "192.0.2.8"}); }

    std::shared_ptr<FakeUdpTransport> fake = std::make_shared<FakeUdpTransport>();
    LogRecorder log;
};

TEST_F(NetworkTimeTest, OneQueryGoesToTheFirstAddressAndReadsTheTransmitTime) {
    fake->SetResponder([](const UdpTransport::Bytes&) { return Sntp::MakeReply(kSomeTime); });
    NetworkTime time(fake);
    EXPECT_EQ(time.GetNetworkTime("time.example.org"), kSomeTime);

    ASSERT_EQ(fake->Sent().size(), 1u);
    const auto& sent = fake->Sent().front();
    EXPECT_EQ(sent.address, "192.0.2.7");
    EXPECT_EQ(sent.port, 123);
    EXPECT_EQ(sent.timeout, std::chrono::milliseconds(3000));
    // A client request is all zeros apart from the first byte: 0x1B is 00 011 011 in bits, which
    // is leap 0, version 3 and mode 3 (client).
    UdpTransport::Bytes request(48, 0);
    request[0] = 0x1B;
    EXPECT_EQ(sent.bytes, request);
}

TEST_F(NetworkTimeTest, TransmitTimesAreReadAtMillisecondPrecisionAcrossTheEras) {
    // A tick is 100 ns, so a fraction of 0x80000000, half of 2^32, adds 5000000 ticks. The 32-bit
    // seconds wrap in 2036, and a count of 0 is then read as 2^32 seconds after the epoch. That
    // row has a fraction of 1 because a transmit time of all zeros means that there is none.
    struct Case {
        std::uint32_t seconds;
        std::uint32_t fraction;
        std::int64_t ticks;
    };
    const Case cases[] = {
        // 1970-01-01: 2208988800 s after 1900.
        {2208988800u, 0, 621355968000000000},
        // Half a second, and a fraction just short of one millisecond (truncated).
        {2208988800u, 0x80000000u, 621355968005000000},
        {2208988800u, 4294967u, 621355968000000000},
        // The last second of era 0 and the first of era 1 (2036-02-07 06:28:16 UTC).
        {0xFFFFFFFFu, 0, Sntp::kEpochTicks + 4294967295LL * 10000000},
        {0u, 1u, Sntp::kEpochTicks + 4294967296LL * 10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        UdpTransport::Bytes reply(48, 0);
        reply[0] = 0x24; // leap 0, version 4, server
        // The stratum must not be 0, which marks a refusal instead of a time.
        reply[1] = 2;
        // Writes both numbers with the high byte first, seconds at bytes 40 to 43 and the fraction
        // at 44 to 47. For 2208988800, which is 0x83AA7E80, the bytes are 83, AA, 7E and 80.
        for (int i = 0; i < 4; ++i) {
            reply[static_cast<std::size_t>(40 + i)] = static_cast<std::uint8_t>(c.seconds >> (24 - 8 * i));
            reply[static_cast<std::size_t>(44 + i)] = static_cast<std::uint8_t>(c.fraction >> (24 - 8 * i));
        }
        std::string error;
        EXPECT_EQ(Sntp::ReadTransmitTime(reply, error), c.ticks) << error;
    }
    std::string error;
    // The sample time has whole milliseconds, so it survives the way into a reply and back without
    // loss.
    EXPECT_EQ(Sntp::ReadTransmitTime(Sntp::MakeReply(kSomeTime), error), kSomeTime);
}

TEST_F(NetworkTimeTest, BadRepliesTimeOutsAndUnknownHostsGiveNoTimeAndAWarning) {
    struct Case {
        const char* name;
        std::function<std::optional<UdpTransport::Bytes>()> reply;
        const char* warning;
    };
    // Starts from a good reply and changes a single byte, so that byte alone must be the cause of
    // the rejection. For example, 0xDC is 11 011 100 in bits: a server reply (mode 4) whose leap
    // value 3 means an unsynchronised clock.
    const auto patched = [](std::size_t at, std::uint8_t value) {
        // Captured by value, since the function is called long after patched has returned.
        return [at, value]() -> std::optional<UdpTransport::Bytes> {
            auto bytes = Sntp::MakeReply(kSomeTime);
            bytes[at] = value;
            return bytes;
        };
    };
    const Case cases[] = {
        {"time-out", [] { return std::nullopt; }, "no reply from 192.0.2.7 within 3000 ms"},
        {"short", [] { return UdpTransport::Bytes(47, 0); }, "the reply has 47 bytes, not 48"},
        {"client mode", patched(0, 0x1B), "the reply is not from a server (mode 3)"},
        {"kiss-o'-death", patched(1, 0), "the server refused the query"},
        {"unsynchronised", patched(0, 0xDC), "the server's clock is not synchronised"},
        {"no transmit time",
         [] {
             auto bytes = Sntp::MakeReply(kSomeTime);
             // Clears bytes 40 to 47, the whole transmit time, and leaves the header valid.
             std::fill(bytes.begin() + 40, bytes.end(), std::uint8_t{0});
             return std::optional<UdpTransport::Bytes>(bytes);
         },
         "the reply has no transmit time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a warning from an earlier case could satisfy the check.
        log.Clear();
        fake->SetResponder([&c](const UdpTransport::Bytes&) { return c.reply(); });
        EXPECT_FALSE(NetworkTime(fake).GetNetworkTime("time.example.org"));
        EXPECT_TRUE(log.Contains(std::string("network time: time.example.org: ") + c.warning))
            << (log.Lines().empty() ? "" : log.Lines().front().text);
    }
    log.Clear();
    EXPECT_FALSE(NetworkTime(fake).GetNetworkTime("nowhere.example.org"));
    EXPECT_TRUE(log.Contains("network time: cannot resolve 'nowhere.example.org': unknown host"));
}

/// A UDP socket on the loopback interface; answers one datagram with `reply` when given.
class LoopbackServer {
public:
    LoopbackServer() : fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        // The port stays 0, which lets the system choose a free one; getsockname then reads back
        // which it was, so tests do not collide over a fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackServer() {
        // The worker uses the socket, so it must have ended before the close. Destroying a thread
        // that is still joinable would also end the program.
        if (worker.joinable())
            worker.join();
        ::close(fd);
    }
    // The worker blocks without a time-out until a datagram arrives, so one must be sent after
    // this call or the join never returns. The reply is copied into the thread and goes back to
    // the sender's address.
    void AnswerOnce(UdpTransport::Bytes reply) {
        worker = std::thread([this, reply] {
            UdpTransport::Bytes buffer(512);
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            // A failed receive gives -1, which is taken as 0 bytes and leaves received empty.
            received.assign(buffer.begin(), buffer.begin() + (n > 0 ? n : 0));
            ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        });
    }

    int fd;
    std::uint16_t port = 0;
    std::thread worker;
    // Written by the worker, so it may be read only after worker has been joined.
    UdpTransport::Bytes received;
};

TEST_F(NetworkTimeTest, ThePosixTransportExchangesDatagramsAndTimesOut) {
    PosixUdpTransport udp;
    std::string error;
    const auto addresses = udp.Resolve("localhost", error);
    ASSERT_FALSE(addresses.empty()) << error;

    LoopbackServer server;
    server.AnswerOnce(Sntp::MakeReply(kSomeTime));
    const auto reply =
        udp.Exchange("127.0.0.1", server.port, Sntp::MakeRequest(), std::chrono::milliseconds(2000), error);
    ASSERT_TRUE(reply) << error;
    // The join makes the worker's write to received visible here; the destructor then finds
    // nothing left to join.
    server.worker.join();
    EXPECT_EQ(server.received, Sntp::MakeRequest());
    EXPECT_EQ(Sntp::ReadTransmitTime(*reply, error), kSomeTime);

    LoopbackServer silent; // bound, never answers
    EXPECT_FALSE(udp.Exchange("127.0.0.1", silent.port, Sntp::MakeRequest(), std::chrono::milliseconds(20), error));
    EXPECT_EQ(error, "no reply from 127.0.0.1 within 20 ms");
    EXPECT_FALSE(udp.Exchange("not an address", 123, Sntp::MakeRequest(), std::chrono::milliseconds(20), error));
}

} // namespace
