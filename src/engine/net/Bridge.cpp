/*
 * Exchanges JSON messages with the host: a method name and optional parameters go out, and answers
 * come back to receivers registered by name. Outgoing calls are composed and handed to the host
 * function at once. Incoming text is posted to the main thread, where it is parsed and matched
 * against the registrations. The host function and the registrations share one state, which
 * shutdown empties.
 */
#include "engine/net/Bridge.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <list>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine::bridge {
namespace {

constexpr const char* kMethodKey = "calling_method_name";
constexpr const char* kParamsKey = "calling_method_params";

// The group serves only for removal; answers are matched by name alone.
struct Registration {
    std::string group;
    std::string name;
    Receiver receiver;
    Ref<Object> target;
};

struct Bridge {
    std::function<void(const std::string&)> host;
    std::list<Registration> registrations;
};

// The predicate is asked twice about a match, so it must give the same answer both times.
template <class Predicate>
void removeIf(Predicate matches) {
    std::erase_if(immortal<Bridge>().registrations, [&](const Registration& registration) {
        // The target may be the caller, and its destructor may come back here.
        if (matches(registration)) keepUntilFrameEnd(registration.target);
        return matches(registration);
    });
}

// Int is tested before double so that each number keeps its own kind. Bool is the one kind left at
// the end.
Json::Value toJson(const Value& value) {
    if (const auto* dictionary = value.asDictionary()) {
        Json::Value object(Json::objectValue);
        for (const auto& [key, member] : *dictionary) object[key] = toJson(member);
        return object;
    }
    if (const auto* array = value.asArray()) {
        Json::Value list(Json::arrayValue);
        for (const auto& element : *array) list.append(toJson(element));
        return list;
    }
    if (value.isNull()) return {};
    if (value.isString()) return value.asString();
    if (value.isInt()) return value.asInt();
    if (value.isDouble()) return value.asDouble();
    return value.asBool();
}

// Scalars all arrive as texts, so receivers must read them with getString: 42 becomes "42" and
// true becomes "1". This is not the reverse of toJson, which keeps numbers and booleans as they
// are.
Value fromJson(const Json::Value& json) {
    switch (json.type()) {
        case Json::objectValue: {
            Dictionary dictionary;
            for (auto member = json.begin(); member != json.end(); ++member) {
                // A null member is left out, and so reads like a missing key.
                if (!member->isNull()) dictionary[member.name()] = fromJson(*member);
            }
            return dictionary;
        }
        case Json::arrayValue: {
            Array array;
            for (const auto& element : json) {
                // Nulls are dropped here too, which shifts what follows: [1, null, 2] becomes "1",
                // "2".
                if (!element.isNull()) array.push_back(fromJson(element));
            }
            return array;
        }
        case Json::nullValue: return {};
        case Json::booleanValue: return json.asBool() ? "1" : "0";
        // Keeps six significant digits: 0.25 gives "0.25", but 1234567.5 gives "1.23457e+06".
        case Json::realValue: return fmt::format("{:g}", json.asDouble());
        default: return json.asString();
    }
}

bool parseJson(const std::string& text, Json::Value& root) {
    Json::Reader reader;
    // Stands unless the parser reports an error of its own; the parser throws when the nesting
    // passes its limit.
    std::string problem = "nested too deeply";
    std::ptrdiff_t offset = 0;
    try {
        if (reader.parse(text, root, false)) return true;
        const auto error = reader.getStructuredErrors().at(0);
        problem = error.message;
        // Kept within the text, because the count below walks up to this offset.
        offset = std::clamp<std::ptrdiff_t>(error.offset_start, 0, std::ssize(text));
    } catch (const std::exception&) {
    }
    const auto line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
    std::fprintf(stderr, "error: on line %d: %s\n", static_cast<int>(line), problem.c_str());
    return false;
}

}  // namespace

// Gives one line of JSON. For "pause" without parameters it is {"calling_method_name":"pause"}; an
// empty dictionary still adds the parameters key.
std::string compose(const std::string& method, const Dictionary* params) {
    Json::Value message;
    message[kMethodKey] = method;
    if (params) message[kParamsKey] = toJson(*params);

    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    return Json::writeString(compact, message);
}

Message parse(const std::string& text) {
    Json::Value root;
    // The object test must precede the lookup, since looking up a key in an array or a plain value
    // throws. A failure gives an empty message.
    if (!parseJson(text, root) || !root.isObject() || !root[kMethodKey].isString()) return {};
    // Parameters that are no object become null, and the receiver then gets a null dictionary.
    return {root[kMethodKey].asString(), root[kParamsKey].isObject() ? fromJson(root[kParamsKey]) : Value()};
}

void send(const std::string& method, const Dictionary* params) {
    const auto& host = immortal<Bridge>().host;
    // Without a host, or with an empty method name, the call is dropped silently.
    if (host && !method.empty()) host(compose(method, params));
}

void addReceiver(const std::string& group, const std::string& name, Receiver receiver) {
    // A receiver without a target is not registered. The target is fetched before the receiver is
    // moved from.
    if (Object* target = receiver.target()) {
        immortal<Bridge>().registrations.push_back({group, name, std::move(receiver), target});
    }
}

void removeGroup(const std::string& group) {
    removeIf([&](const Registration& registration) { return registration.group == group; });
}

void removeReceiversOf(const Object* target) {
    removeIf([&](const Registration& registration) { return registration.target.get() == target; });
}

void setHost(std::function<void(const std::string& message)> host) {
    immortal<Bridge>().host = std::move(host);
}

std::function<void(const std::string& message)> host() {
    return immortal<Bridge>().host;
}

void deliver(std::string message) {
    // The lookup happens when the task runs, so receivers added or removed before then count.
    mainThread::post([text = std::move(message)] {
        const Message answer = parse(text);
        const auto& registrations = immortal<Bridge>().registrations;
        // Only the earliest registration of a name gets the answer; an answer that nobody
        // registered for is ignored.
        const auto found = std::ranges::find(registrations, answer.method, &Registration::name);
        if (found == registrations.end()) return;

        const Receiver receiver = found->receiver;  // A copy, since it may register anew.
        receiver(answer.params.asDictionary());
    });
}

void shutDown() {
    // The old state is destroyed after the bridge is already empty, so a destructor that calls
    // back in finds an empty list and not one half torn down.
    std::exchange(immortal<Bridge>(), {});
}

}  // namespace engine::bridge
