/*
 * Builds and reads 48-byte SNTP messages and runs one query over a UDP transport. A query resolves
 * the server name, sends the request to the first address and decodes the reply, stopping at the
 * first step that fails. One error string passes through these steps; its text goes to the log,
 * while the caller gets only an empty result.
 */
#include "engine/platform/NetworkTime.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kEraSeconds = std::int64_t{1} << 32;

// Needs `at + 3` to lie inside `bytes`, since nothing is checked here; ReadTransmitTime tests the
// reply's size before it calls this.
std::uint32_t ReadBigEndian32(const UdpTransport::Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void WriteBigEndian32(UdpTransport::Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

} // namespace

UdpTransport::Bytes Sntp::MakeRequest() {
    UdpTransport::Bytes request(kPacketSize, 0);
    request[0] = 0x1B;
    return request;
}

std::optional<std::int64_t> Sntp::ReadTransmitTime(const UdpTransport::Bytes& reply, std::string& error) {
    if (reply.size() < kPacketSize) {
        error = "the reply has " + std::to_string(reply.size()) + " bytes, not " + std::to_string(kPacketSize);
        return std::nullopt;
    }
    // The first byte packs leap (2 bits), version (3) and mode (3): 0x1C is 00 011 100, so leap 0,
    // version 3, mode 4.
    const int leap = reply[0] >> 6;
    const int mode = reply[0] & 0x07;
    const int stratum = reply[1];
    if (mode != 4) {
        error = "the reply is not from a server (mode " + std::to_string(mode) + ")";
        return std::nullopt;
    }
    if (stratum == 0) {
        error = "the server refused the query (kiss-o'-death)";
        return std::nullopt;
    }
    if (leap == 3) {
        error = "the server's clock is not synchronised";
        return std::nullopt;
    }
    const std::uint32_t seconds = ReadBigEndian32(reply, 40);
    const std::uint32_t fraction = ReadBigEndian32(reply, 44);
    // Tested before the era is chosen, as two zero words would otherwise decode as the first
    // moment of the era that begins in 2036.
    if (seconds == 0 && fraction == 0) {
        error = "the reply has no transmit time";
        return std::nullopt;
    }
    // A clear top bit means the 32-bit count has wrapped, so 2^32 is added. Results run from 2^31
    // up to, but not including, 2^31 + 2^32 seconds after 1900.
    const std::int64_t sinceEpoch = std::int64_t{seconds} + ((seconds & 0x80000000u) ? 0 : kEraSeconds);
    // The fraction counts units of 1/2^32 s. Widened to 64 bits the product cannot overflow:
    // 0x80000000 * 1000 >> 32 gives 500 ms.
    const std::int64_t milliseconds =
        sinceEpoch * 1000 + static_cast<std::int64_t>((std::uint64_t{fraction} * 1000) >> 32);
    return kEpochTicks + milliseconds * kTicksPerMillisecond;
}

UdpTransport::Bytes Sntp::MakeReply(std::int64_t utcTicks) {
    UdpTransport::Bytes reply(kPacketSize, 0);
    reply[0] = 0x1C; // no leap warning, version 3, server mode
    reply[1] = 1;    // stratum 1: a primary server
    const std::int64_t milliseconds = (utcTicks - kEpochTicks) / kTicksPerMillisecond;
    // Keeps the low 32 bits and so drops the era, which ReadTransmitTime infers again from the top
    // bit.
    const auto seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds / 1000) & 0xFFFFFFFFu);
    // The smallest fraction that reads back as the same millisecond.
    const auto fraction =
        static_cast<std::uint32_t>(((static_cast<std::uint64_t>(milliseconds % 1000) << 32) + 999) / 1000);
    WriteBigEndian32(reply, 40, seconds);
    // For 1 ms the fraction is 4294968, which reads back as 1; rounded down to 4294967 it would
    // read back as 0.
    WriteBigEndian32(reply, 44, fraction);
    return reply;
}

NetworkTime::NetworkTime(std::shared_ptr<UdpTransport> udp, std::chrono::milliseconds wait)
    : transport(std::move(udp)), timeout(wait) {}

std::optional<std::int64_t> NetworkTime::GetNetworkTime(const std::string& server) {
    std::string error;
    const std::vector<std::string> addresses = transport->Resolve(server, error);
    if (addresses.empty()) {
        Log::Warning("network time: " + error);
        return std::nullopt;
    }
    const auto reply = transport->Exchange(addresses.front(), Sntp::kPort, Sntp::MakeRequest(), timeout, error);
    if (!reply) {
        Log::Warning("network time: " + server + ": " + error);
        return std::nullopt;
    }
    const auto ticks = Sntp::ReadTransmitTime(*reply, error);
    if (!ticks)
        Log::Warning("network time: " + server + ": " + error);
    return ticks;
}

} // namespace engine
