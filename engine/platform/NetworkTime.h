#pragma once

#include "engine/platform/UdpTransport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// SNTP messages (RFC 4330): the client request and the server's transmit time.
class Sntp {
public:
    static constexpr std::size_t kPacketSize = 48;
    static constexpr std::uint16_t kPort = 123;
    /// 1900-01-01 00:00 UTC, the NTP epoch, in ticks (100 ns since 0001-01-01).
    static constexpr std::int64_t kEpochTicks = 599266080000000000;

    /// 48 bytes: 0x1B (no leap warning, version 3, client mode), then zeros.
    static UdpTransport::Bytes MakeRequest();
    /// The transmit time of a server reply (bytes 40..47: seconds and fraction, big-endian) as
    /// UTC ticks at millisecond precision, or none with the reason in `error`. Refused: a reply
    /// shorter than 48 bytes, one not in server mode, a kiss-o'-death (stratum 0), an
    /// unsynchronised server (leap indicator 3), a zero transmit time. Seconds without their top
    /// bit count from 2036-02-07 (the next NTP era), as RFC 4330 section 3 says.
    static std::optional<std::int64_t> ReadTransmitTime(const UdpTransport::Bytes& reply, std::string& error);
    /// A server reply carrying `utcTicks` (tests, fakes).
    static UdpTransport::Bytes MakeReply(std::int64_t utcTicks);
};

/// The network-time query: one SNTP exchange with a time server over the UDP seam. Nothing in
/// the game starts it; it blocks its caller for up to the time-out.
class NetworkTime {
public:
    static constexpr std::chrono::milliseconds kTimeout{3000};

    explicit NetworkTime(std::shared_ptr<UdpTransport> transport = std::make_shared<PosixUdpTransport>(),
                         std::chrono::milliseconds timeout = kTimeout);

    /// Asks `server` (its first resolved address, port 123) for the time: UTC ticks at
    /// millisecond precision, or none. Every failure is logged as a warning.
    std::optional<std::int64_t> GetNetworkTime(const std::string& server);

private:
    std::shared_ptr<UdpTransport> transport;
    std::chrono::milliseconds timeout;
};

} // namespace engine
