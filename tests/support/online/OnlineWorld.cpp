/*
 * Sets up the global records, the cipher and the sheets for online play without a window, and
 * stands in for both ends the game talks to. Bridge calls go to FakeHost, which records each one
 * it can read and sends back the prepared answer if there is one. Web requests go to whatever
 * address pointAt() has set, which startLocalServer() does for the local server. logInAsGuest()
 * needs such an address first, and fills in the user records by running the real login step by
 * step.
 */
#include "support/online/OnlineWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/WaitingFiles.h"
#include "engine/net/Bridge.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "online/LoginFunc.h"
#include "server/Cipher.h"
#include "support/base/Paths.h"

using namespace engine;

namespace support {

FakeHost::FakeHost() {
    // The bridge keeps a callback that holds this object's address, so the destructor has to take
    // it away again.
    bridge::setHost([this](const std::string& message) { receive(message); });
}

FakeHost::~FakeHost() {
    bridge::setHost(nullptr);
}

void FakeHost::answer(const std::string& name, Dictionary members) {
    answers_[name] = std::move(members);
}

void FakeHost::silence(const std::string& name) {
    answers_.erase(name);
}

void FakeHost::send(const std::string& name, Dictionary members) {
    members["callname"] = name;
    bridge::deliver(bridge::compose(name, &members));
}

std::vector<FakeHost::Call> FakeHost::calls(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

void FakeHost::receive(const std::string& message) {
    const bridge::Message parsed = bridge::parse(message);
    const Dictionary* params = parsed.params.asDictionary();
    // A message whose parameters are not an object is dropped without a record.
    if (!params) return;
    Call call{params->getString("callname"), {}};
    for (const auto& [key, value] : *params) {
        if (key != "callname" && key != "to_be_called") call.params[key] = value.asString();
    }
    // Recorded before it is answered, so the list keeps the order of the calls even if the answer
    // sets off another one.
    calls_.push_back(call);
    if (const auto answer = answers_.find(call.name); answer != answers_.end()) send(call.name, answer->second);
}

OnlineWorld::GlobalsReset::~GlobalsReset() {
    // Runs last of all the members' destructors, since reset_ is declared first: the driver's
    // scene can still read the globals as it goes.
    resetGlobals();
}

OnlineWorld::OnlineWorld(const Driver::Options& options)
    : driver(options), serverConfig{.database = folder / "server/server.db", .assets = assetDir() / "server"} {
    for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
        EXPECT_TRUE(spriteFrames::addSheet(sheet)) << sheet;
    }
    __winSize = Director::shared().getWinSize();
    __winOriginSize = Director::shared().getFrameSize();
    __docPath = folder / "";
    __lang = "eng";
    __settingInfo.theme = "pink";
    __langPackJson =
        CommonFunc::jsonMerge(CommonFunc::fileToJson("lang/common.json"), CommonFunc::fileToJson("lang/eng.json"));
    // The record has to exist before the lines below write through __userInfo.
    Common::createUserInfo();
    __userInfo->deviceID = "device-1";
    __userInfo->deviceType = "linux";
    __userInfo->deviceIP = "127.0.0.1";
    __userInfo->deviceInfo = "x86_64";
    __userInfo->OSVersion = "6.1";
    // The game gets the server's own key and vector, which also lets requestText() decrypt what
    // the game sends.
    EXPECT_TRUE(appConfig().setCipher(serverConfig.secret.key, serverConfig.secret.iv));
}

OnlineWorld::~OnlineWorld() {
    waitingFiles::forget();
    // A fresh configuration drops the address and the cipher, so the next test does not start with
    // them.
    appConfig() = AppConfig();
}

server::LocalServer& OnlineWorld::startLocalServer() {
    // A second call replaces the running server, and a reference returned by the first is then
    // dead.
    server.emplace(serverConfig);
    pointAt(server->appInfoUrl());
    return *server;
}

namespace {

// Turns the login's callbacks into one value that a loop can poll. A response counts by its
// arrival; its arguments are not looked at.
struct LoginWaiter : LoginFuncDelegate {
    enum class Outcome { Waiting, AppInfo, UserInfo, Failed } outcome = Outcome::Waiting;
    void responseAppInfo(bool, const std::string&) override { outcome = Outcome::AppInfo; }
    void responseUserInfo(bool, const std::string&) override { outcome = Outcome::UserInfo; }
    void responseFacebookSuccess() override {}
    void resetLoginView() override { outcome = Outcome::Failed; }
    void showAlert(const std::string& text, int code, bool, bool) override {
        ADD_FAILURE() << "Alert " << code << " while logging in: " << text;
        outcome = Outcome::Failed;
    }
};

}  // namespace

bool OnlineWorld::logInAsGuest() {
    LoginWaiter waiter;
    const Ref<LoginFunc> login = LoginFunc::create();
    login->delegate = &waiter;
    driver.show(login);
    __settingInfo.loginType = LoginType::Guest;

    const auto waitFor = [&](LoginWaiter::Outcome wanted) {
        // Any outcome ends the wait, so a failure is known at once instead of at the time limit;
        // only the wanted one counts as success.
        return driver.runUntil([&] { return waiter.outcome != LoginWaiter::Outcome::Waiting; }, 10) &&
               waiter.outcome == wanted;
    };
    login->requestAppInfo();
    bool loggedIn = waitFor(LoginWaiter::Outcome::AppInfo);
    if (loggedIn) {
        // Without this the second wait would end at once on the AppInfo left from the first, and
        // report a failure.
        waiter.outcome = LoginWaiter::Outcome::Waiting;
        login->requestUserInfo();
        loggedIn = waitFor(LoginWaiter::Outcome::UserInfo);
    }
    // The waiter is a local, so the login must let go of it before this method returns.
    login->delegate = nullptr;
    login->removeFromParent();
    // Padded with zeros to eight digits: index 42 gives "TM00000042".
    if (loggedIn) __userInfo->userName = fmt::format("TM{:08d}", __userInfo->user_idx);
    return loggedIn;
}

void OnlineWorld::pointAt(const std::string& appInfoUrl) {
    appConfig().appInfoUrl = appInfoUrl;
}

std::string OnlineWorld::requestText(const std::string& body) const {
    constexpr std::string_view kField = "jsonbody=";
    if (!body.starts_with(kField)) return "";
    // The body is undone in the reverse order of its making: percent signs first, then the cipher.
    return server::decrypt(serverConfig.secret, server::percentDecode(body.substr(kField.size()))).value_or("");
}

std::string OnlineWorld::reply(const std::string& elementsJson) {
    // The elements are pasted in as they stand, so they must be valid JSON themselves.
    return R"({"responseCode":"SUCCESS","data":)" + elementsJson + "}";
}

}  // namespace support
