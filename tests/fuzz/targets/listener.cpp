// Raw bytes on connections to the local server, as any program on the machine could send them: the listener must
// answer or close, and answer the game all the while.
//
// The bytes up to the first line "%%" go on one connection, which then ends its sending side. Each later part, split by
// the same line, is a caller that stays on the line meanwhile: the callers are all connected first and send their
// parts a few bytes each in turn, so that their requests stand half-sent beside one another, and the game is answered
// before any of them ends its sending side.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Target.h"
#include "server/LocalServer.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace {

constexpr int kPatienceMs = 5000;
/// Far fewer than the server keeps open, so that it never needs to drop one of them for the game.
constexpr std::size_t kMaxCallers = 24;
constexpr std::size_t kBytesEachTurn = 7;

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

/// False when the server has closed its end, or on an error.
bool sendAll(int socket, std::string_view bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

/// Reads until the server closes; false when it never does.
bool readToEnd(int socket, std::string* answer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return true;
        if (answer) answer->append(buffer, static_cast<std::size_t>(count));
    }
    return false;
}

/// Sends the bytes and reads until the server closes; false when it never does. A request of the game's own keeps its
/// sending side open, as the server takes a half-closed connection for one that has gone.
bool exchange(int port, std::string_view bytes, std::string* answer = nullptr) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    bool closed = false;
    if (connectTo(socket, port)) {
        sendAll(socket, bytes);
        if (!answer) ::shutdown(socket, SHUT_WR);
        closed = readToEnd(socket, answer);
    }
    ::close(socket);
    return closed;
}

struct Caller {
    int socket;
    std::string_view left;
};

/// Connects every caller, then sends their parts a few bytes each in turn.
std::vector<Caller> call(int port, std::string_view parts) {
    std::vector<Caller> callers;
    while (!parts.empty() && callers.size() < kMaxCallers) {
        const std::size_t split = parts.find("\n%%\n");
        const Caller caller{::socket(AF_INET, SOCK_STREAM, 0), parts.substr(0, split)};
        parts = split == std::string_view::npos ? std::string_view() : parts.substr(split + 4);
        if (connectTo(caller.socket, port)) {
            callers.push_back(caller);
        } else {
            ::close(caller.socket);
        }
    }
    for (bool sending = true; sending;) {
        sending = false;
        for (Caller& caller : callers) {
            const std::string_view piece = caller.left.substr(0, kBytesEachTurn);
            caller.left.remove_prefix(piece.size());
            if (!sendAll(caller.socket, piece)) caller.left = {};
            sending = sending || !caller.left.empty();
        }
    }
    return callers;
}

bool answersTheGame(int port) {
    std::string answer;
    exchange(port, "GET /tamvelo/songs.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", &answer);
    if (answer.starts_with("HTTP/1.1 200")) return true;
    std::fprintf(stderr, "the local server stopped answering the game: %s\n", answer.substr(0, 200).c_str());
    return false;
}

}  // namespace

FUZZ_TARGET(listener) {
    static const support::TempDir folder;
    static server::LocalServer local({.database = folder / "server.db", .assets = support::assetDir() / "server"});

    const std::size_t split = bytes.find("\n%%\n");
    const std::vector<Caller> callers =
        call(local.port(), split == std::string_view::npos ? std::string_view() : bytes.substr(split + 4));
    if (!exchange(local.port(), bytes.substr(0, split))) {
        std::fprintf(stderr, "the local server kept a connection open after its request ended\n");
        std::abort();
    }
    if (!answersTheGame(local.port())) std::abort();

    bool allClosed = true;
    for (const Caller& caller : callers) {
        ::shutdown(caller.socket, SHUT_WR);
        allClosed = readToEnd(caller.socket, nullptr) && allClosed;
        ::close(caller.socket);
    }
    if (!allClosed) {
        std::fprintf(stderr, "the local server kept a caller's connection open after its request ended\n");
        std::abort();
    }
    if (!answersTheGame(local.port())) std::abort();
}
