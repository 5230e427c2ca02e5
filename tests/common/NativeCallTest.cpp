#include <gmock/gmock.h>

#include "common/NativeCall.h"
#include "engine/core/MainThread.h"

using testing::ElementsAre;

namespace {

struct Host {
    Host() {
        engine::bridge::setHost([this](const std::string& message) { sent.push_back(message); });
    }
    ~Host() {
        engine::bridge::shutDown();
        engine::mainThread::clear();
    }

    /// Every answer that a receiver got, as "receiver:key=value,...".
    NativeCall::Receiver receiver(const std::string& name) {
        return {target, [this, name](const engine::Dictionary* answer) {
                    std::string line = name + ":";
                    if (answer) {
                        for (const auto& [key, value] : *answer) line += key + "=" + value.asString() + ",";
                    }
                    answers.push_back(line);
                }};
    }

    void answer(const std::string& name, const std::string& params) {
        engine::bridge::deliver(R"({"calling_method_name":")" + name + R"(","calling_method_params":)" + params + "}");
        engine::mainThread::drain();
    }

    engine::Ref<engine::Object> target = engine::make<engine::Object>();
    std::vector<std::string> sent, answers;
};

}  // namespace

TEST(NativeCall, SendsTheCallWithItsNameAndTheMethod) {
    Host host;
    NativeCall::callMap("writeLog", {{"MSG", "hi"}, {"callname", "mine"}, {"to_be_called", "mine"}});
    NativeCall::callMap("gameExit");
    EXPECT_THAT(host.sent, ElementsAre(R"({"calling_method_name":"callFuncCPP","calling_method_params":{"MSG":"hi",)"
                                       R"("callname":"writeLog","to_be_called":"callFuncCPP"}})",
                                       R"({"calling_method_name":"callFuncCPP","calling_method_params":{)"
                                       R"("callname":"gameExit","to_be_called":"callFuncCPP"}})"));
}

TEST(NativeCall, TheLastReceiverOfANameGetsEveryAnswer) {
    Host host;
    NativeCall::callMap("getNetwork", {}, host.receiver("first"));
    NativeCall::callMap("getNetwork", {}, host.receiver("second"));
    host.answer("getNetwork", R"({"callname":"getNetwork","status":2,"wifi":true,"gone":null})");
    host.answer("getNetwork", R"({"callname":"getNetwork","status":1})");
    // A call without a receiver leaves the registration alone.
    NativeCall::callMap("getNetwork");
    host.answer("getNetwork", R"({"callname":"getNetwork","status":0})");
    host.answer("unknown", R"({"callname":"unknown"})");
    EXPECT_THAT(host.answers,
                ElementsAre("second:callname=getNetwork,status=2,wifi=1,", "second:callname=getNetwork,status=1,",
                            "second:callname=getNetwork,status=0,"));
}

TEST(NativeCall, NoticesAndNamelessCallsHaveTheirOwnReceivers) {
    Host host;
    NativeCall::callReturn("GPG_requestLogout", host.receiver("logout"));
    NativeCall::callReturn("", host.receiver("never"));
    NativeCall::callReturn("FB_ready", {});
    NativeCall::call("callFuncCPP", "", "", {}, host.receiver("nameless"));
    host.answer("GPG_requestLogout", R"({"callname":"GPG_requestLogout"})");
    host.answer("callFuncNative", R"({"callname":""})");
    EXPECT_THAT(host.answers, ElementsAre("logout:callname=GPG_requestLogout,", "nameless:callname=,"));
    EXPECT_EQ(host.sent.size(), 1u);
}
