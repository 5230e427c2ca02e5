// Raw bytes on a connection to the local server, as any program on the machine could send them: the listener must
// answer or close, and go on answering the game afterwards.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Target.h"
#include "server/LocalServer.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace {

constexpr int kPatienceMs = 5000;

/// Connects to the server on loopback. A signal that interrupts connect() leaves the connection on its way, so it is
/// waited for, as any client does; false, with the reason, when no connection comes of it.
bool connectTo(int socket, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int error = 0;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) error = errno;
    if (error == EINTR) {
        pollfd writable{socket, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&writable, 1, kPatienceMs);
        } while (ready < 0 && errno == EINTR);
        socklen_t size = sizeof error;
        if (ready <= 0 || ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = ETIMEDOUT;
    }
    if (error != 0) std::fprintf(stderr, "no connection to the local server: %s\n", std::strerror(error));
    return error == 0;
}

/// Sends the bytes and reads until the server closes; false when it never does. A request of the game's own keeps its
/// sending side open, as the server takes a half-closed connection for one that has gone.
bool exchange(int port, std::string_view bytes, std::string* answer = nullptr) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    bool closed = false;
    if (connectTo(socket, port)) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            sent += static_cast<std::size_t>(count);
        }
        if (!answer) ::shutdown(socket, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{socket, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                closed = true;
                break;
            }
            if (answer) answer->append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(socket);
    return closed;
}

}  // namespace

FUZZ_TARGET(listener) {
    static const support::TempDir folder;
    static server::LocalServer local({.database = folder / "server.db", .assets = support::assetDir() / "server"});

    if (!exchange(local.port(), bytes)) {
        std::fprintf(stderr, "the local server kept a connection open after its request ended\n");
        std::abort();
    }
    std::string answer;
    exchange(local.port(), "GET /tamvelo/songs.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", &answer);
    if (!answer.starts_with("HTTP/1.1 200")) {
        std::fprintf(stderr, "the local server stopped answering the game: %s\n", answer.substr(0, 200).c_str());
        std::abort();
    }
}
