#include "common/NativeCall.h"

#include "engine/core/Log.h"

namespace {

constexpr char kMethod[] = "callFuncCPP";
constexpr char kFacebookMethod[] = "callFuncFacebook";
constexpr char kUnnamedGroup[] = "callFuncNative";

engine::Dictionary toDictionary(const NativeCall::Params& params) {
    engine::Dictionary dictionary;
    for (const auto& [key, value] : params) dictionary.emplace(key, value);
    return dictionary;
}

/// One receiver a name: a later one replaces it.
void listen(const std::string& group, NativeCall::Receiver receiver) {
    engine::bridge::removeGroup(group);
    engine::bridge::addReceiver(group, group, std::move(receiver));
}

}  // namespace

void NativeCall::callMap(const std::string& name, const Params& params, Receiver receiver) {
    call(kMethod, name, name, toDictionary(params), std::move(receiver));
}

void NativeCall::callMapFB(const std::string& name, const Params& params, Receiver receiver) {
    call(kFacebookMethod, name, name, toDictionary(params), std::move(receiver));
}

void NativeCall::callReturn(const std::string& name, Receiver receiver) {
    if (name.empty() || !receiver) return;
    listen(name, std::move(receiver));
}

void NativeCall::call(const std::string& method, const std::string& group, const std::string& callname,
                      engine::Dictionary params, Receiver receiver) {
    if (receiver) listen(group.empty() ? kUnnamedGroup : group, std::move(receiver));
    params.insert_or_assign("to_be_called", method);
    params.insert_or_assign("callname", callname);
    engine::bridge::send(method, &params);
}

void NativeCall::call(const std::string& method, const std::string& callname, engine::Dictionary params) {
    engine::log("NativeCall::call : {}, {}", method, callname);
    call(method, method, callname, std::move(params), {});
}
