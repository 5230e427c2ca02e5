// Calls to the host's services: device data, sign-in, adverts, the web page. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/net/Bridge.h"

class NativeCall {
public:
    using Params = std::map<std::string, std::string>;
    /// Written {this, &Screen::handler}, for a handler that takes `const engine::Dictionary*`, which may be null.
    using Receiver = engine::bridge::Receiver;

    /// A receiver replaces the last one of that name, and gets every later answer to it.
    static void callMap(const std::string& name, const Params& params = {}, Receiver receiver = {});
    static void callMapFB(const std::string& name, const Params& params = {}, Receiver receiver = {});
    /// Listens for a notice that the host sends by itself.
    static void callReturn(const std::string& name, Receiver receiver);

    static void call(const std::string& method, const std::string& group, const std::string& callname,
                     engine::Dictionary params, Receiver receiver);
    static void call(const std::string& method, const std::string& callname, engine::Dictionary params);
};
