#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The network seam of the time query: name resolution and one datagram out, one back.
class UdpTransport {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~UdpTransport() = default;

    /// The host's addresses as numeric text, in the resolver's order; empty with the reason in
    /// `error` when it has none.
    virtual std::vector<std::string> Resolve(const std::string& host, std::string& error) = 0;
    /// Sends `request` to `address`:`port` and waits at most `timeout` for one datagram from
    /// that peer. The reply, or none with the reason in `error`. Blocks the caller.
    virtual std::optional<Bytes> Exchange(const std::string& address, std::uint16_t port, const Bytes& request,
                                          std::chrono::milliseconds timeout, std::string& error) = 0;
};

/// The machine's network through POSIX sockets: getaddrinfo, a connected UDP socket (only the
/// peer's datagrams are received) and poll for the time-out.
class PosixUdpTransport final : public UdpTransport {
public:
    std::vector<std::string> Resolve(const std::string& host, std::string& error) override;
    std::optional<Bytes> Exchange(const std::string& address, std::uint16_t port, const Bytes& request,
                                  std::chrono::milliseconds timeout, std::string& error) override;
};

/// A scripted network for tests: hosts resolve to the addresses given, and each datagram is
/// answered by the responder (none: it times out, at once). Every datagram is recorded.
class FakeUdpTransport final : public UdpTransport {
public:
    using Responder = std::function<std::optional<Bytes>(const Bytes& request)>;

    struct Datagram {
        std::string address;
        std::uint16_t port = 0;
        Bytes bytes;
        std::chrono::milliseconds timeout{0};
    };

    void SetAddresses(const std::string& host, std::vector<std::string> addresses);
    void SetResponder(Responder fn) { responder = std::move(fn); }

    std::vector<std::string> Resolve(const std::string& host, std::string& error) override;
    std::optional<Bytes> Exchange(const std::string& address, std::uint16_t port, const Bytes& request,
                                  std::chrono::milliseconds timeout, std::string& error) override;

    const std::vector<Datagram>& Sent() const { return sent; }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> hosts;
    Responder responder;
    std::vector<Datagram> sent;
};

} // namespace engine
