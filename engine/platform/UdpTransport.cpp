/*
 * Resolves host names and exchanges single UDP datagrams, once over POSIX sockets and once from a
 * script held in memory. A caller passes an address from Resolve to Exchange, which opens a fresh
 * socket for each call, so the POSIX side keeps no state between requests. Failures come back as
 * an empty result with the reason in the error text; nothing here retries a lost datagram.
 */
#include "engine/platform/UdpTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {
namespace {

/// Closes the socket on every way out.
class Socket {
public:
    explicit Socket(int descriptor) : fd(descriptor) {}
    ~Socket() {
        // A failed socket() leaves -1 here, which must not be closed.
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, and by then the number might belong to another
    // open file.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// unique_ptr skips its deleter for a null pointer, so a lookup that leaves the list null frees
// nothing.
struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

// Every family other than AF_INET6 is read as IPv4, so the caller must filter the families first.
// Gives an empty string when the conversion fails.
std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address->sa_family == AF_INET6
                          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
                          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (::inet_ntop(address->sa_family, raw, text, sizeof text) == nullptr)
        return {};
    return text;
}

} // namespace

std::vector<std::string> PosixUdpTransport::Resolve(const std::string& host, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type keeps getaddrinfo from listing the same address once for each type it
    // supports.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* raw = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &raw);
    AddrInfoList list(raw);
    if (rc != 0) {
        error = "cannot resolve '" + host + "': " + ::gai_strerror(rc);
        return {};
    }
    std::vector<std::string> addresses;
    for (const addrinfo* a = list.get(); a; a = a->ai_next)
        if (a->ai_family == AF_INET || a->ai_family == AF_INET6)
            if (std::string text = AddressText(a->ai_addr); !text.empty())
                addresses.push_back(std::move(text));
    if (addresses.empty())
        error = "'" + host + "' has no address";
    return addresses;
}

std::optional<UdpTransport::Bytes> PosixUdpTransport::Exchange(const std::string& address, std::uint16_t port,
                                                               const Bytes& request, std::chrono::milliseconds timeout,
                                                               std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV; // no second lookup: the address is numeric
    addrinfo* raw = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &raw);
    AddrInfoList peer(raw);
    if (rc != 0) {
        error = "bad address '" + address + "': " + ::gai_strerror(rc);
        return std::nullopt;
    }
    // Only the first entry is used, and its family decides between an IPv4 and an IPv6 socket.
    // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
    Socket sock(::socket(peer->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) {
        error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Connected, so the kernel drops datagrams from anyone but the peer.
    if (::connect(sock.get(), peer->ai_addr, peer->ai_addrlen) != 0) {
        error = "cannot reach " + address + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::send(sock.get(), request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        error = "cannot send to " + address + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The deadline is set once, on a clock that wall-time changes do not move, so interruptions
    // cannot stretch the wait: with a 500 ms timeout, a signal after 200 ms leads to a second poll
    // of about 300 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than a millisecond left ends the wait. A negative
        // value must not reach poll, which would take it as no time limit.
        if (left.count() <= 0)
            break;
        pollfd p{sock.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            error = std::string("waiting for the reply failed: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (ready == 0)
            break;
        // A datagram longer than this buffer is cut to its size by recv. An empty datagram is
        // still a reply: it returns an empty vector, not nullopt.
        Bytes reply(2048);
        const ssize_t n = ::recv(sock.get(), reply.data(), reply.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // On a connected socket a refused port is reported here as an error, which can end the
        // wait before the deadline.
        if (n < 0) {
            error = "no reply from " + address + ": " + std::strerror(errno);
            return std::nullopt;
        }
        reply.resize(static_cast<std::size_t>(n));
        return reply;
    }
    error = "no reply from " + address + " within " + std::to_string(timeout.count()) + " ms";
    return std::nullopt;
}

// Replaces the whole list of a host already known, so each name has one entry and the lookup in
// Resolve can stop at its first match.
void FakeUdpTransport::SetAddresses(const std::string& host, std::vector<std::string> addresses) {
    for (auto& entry : hosts)
        if (entry.first == host) {
            entry.second = std::move(addresses);
            return;
        }
    hosts.emplace_back(host, std::move(addresses));
}

std::vector<std::string> FakeUdpTransport::Resolve(const std::string& host, std::string& error) {
    for (const auto& entry : hosts)
        if (entry.first == host) {
            // A host registered with an empty list fails differently from one never registered,
            // which falls through to the unknown host error.
            if (entry.second.empty())
                error = "'" + host + "' has no address";
            return entry.second;
        }
    error = "cannot resolve '" + host + "': unknown host";
    return {};
}

std::optional<UdpTransport::Bytes> FakeUdpTransport::Exchange(const std::string& address, std::uint16_t port,
                                                              const Bytes& request, std::chrono::milliseconds timeout,
                                                              std::string& error) {
    // Recorded before the responder runs, so unanswered datagrams show up in Sent too. The timeout
    // is only stored and quoted in the error; nothing waits for it.
    sent.push_back({address, port, request, timeout});
    std::optional<Bytes> reply = responder ? responder(request) : std::nullopt;
    if (!reply)
        error = "no reply from " + address + " within " + std::to_string(timeout.count()) + " ms";
    return reply;
}

} // namespace engine
