// The game's records as they stand after start-up, on the headless driver, with a host that answers bridge calls as a
// test tells it to, and a game server to talk to: the local one, or any other address.
//
//     OnlineWorld world;
//     world.startLocalServer();
//     world.host.answer("GPG_requestLogin", {{"result", "failure"}, {"reason", "RESULT_SIGN_IN_FAILED"}});
//     world.driver.show(LoginLayer::create());
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/LocalServer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace support {

/// Plays the host's side of the bridge. Calls that it has no answer for are only recorded.
class FakeHost {
public:
    struct Call {
        std::string name;
        std::map<std::string, std::string> params;  ///< Without "callname" and "to_be_called".
    };

    FakeHost();
    ~FakeHost();

    /// Answers every later call of that name with these members, in the next frame.
    void answer(const std::string& name, engine::Dictionary members);
    /// Stops answering that name.
    void silence(const std::string& name);
    /// Sends an answer of that name now, asked for or not.
    static void send(const std::string& name, engine::Dictionary members);

    std::vector<Call> calls(const std::string& name) const;
    std::vector<Call> allCalls() const { return calls_; }

private:
    void receive(const std::string& message);

    std::map<std::string, engine::Dictionary> answers_;
    std::vector<Call> calls_;
};

class OnlineWorld {
public:
    /// Sheets and language pack loaded, a user record with a device id, and the game's cipher set. No server yet.
    explicit OnlineWorld(const Driver::Options& options = {});
    ~OnlineWorld();

    /// Starts the local game server and points the app-information URL at it.
    server::LocalServer& startLocalServer();
    /// Logs in as a guest at the server, as the title screen would, without showing it: the app information and the
    /// user information are then in the global records. False when either failed.
    [[nodiscard]] bool logInAsGuest();
    /// Points the app-information URL elsewhere.
    static void pointAt(const std::string& appInfoUrl);
    /// The text of a request body as the game sent it, or "" when it does not decrypt.
    std::string requestText(const std::string& body) const;

    /// A reply as the game server sends it, in plain JSON: {"responseCode": "SUCCESS", "data": elements}.
    static std::string reply(const std::string& elementsJson);

private:
    struct GlobalsReset {
        ~GlobalsReset();
    };
    GlobalsReset reset_;  // Goes after the driver has taken the scene down.

public:
    TempDir folder;
    Driver driver;
    FakeHost host;
    server::Config serverConfig;
    std::optional<server::LocalServer> server;
};

}  // namespace support
