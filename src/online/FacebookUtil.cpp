/*
 * Fetches graph pages with libcurl, parses them with JsonCpp and converts them to the engine's
 * dictionaries and arrays. The conversion is recursive: toValue, arrayOf and jsonToDictionary call
 * one another and pass on a Place, because some values are kept or left out by where they sit.
 * requestFriendsInfoUrl joins the parts: it follows the paging links, converts each page and
 * writes the people out as one run of JSON objects.
 */
#include "online/FacebookUtil.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <climits>
#include <memory>
#include <optional>

#include "app/AppConfig.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr const char* kProtocols = "http,https";

// libcurl may call this many times for one transfer, with pieces that have no terminating null.
// Returning anything but the full size makes it abort the transfer.
std::size_t writeInto(char* data, std::size_t size, std::size_t count, void* buffer) {
    static_cast<std::string*>(buffer)->append(data, size * count);
    return size * count;
}

const Value& member(const Dictionary* dictionary, const std::string& key) {
    // Stands in for a missing dictionary, so a chain such as picture, data, url needs no check at
    // each step. It is static because the function returns a reference.
    static const Value null;
    return dictionary ? dictionary->get(key) : null;
}

std::string textOf(const Dictionary* dictionary, const std::string& key) {
    return member(dictionary, key).asString();
}

const Dictionary* dictionaryOf(const Dictionary* dictionary, const std::string& key) {
    return member(dictionary, key).asDictionary();
}

// InArrayMember is an element of a list that is itself a member of a record. In
// {"data":[{"id":"1"}]} the list is InDictionary and its element InArrayMember, so the object is
// kept. The same list given to jsonToArray has InArray elements and loses the object, as does a
// list within a list.
enum class Place { InArray, InDictionary, InArrayMember };

/// Whole numbers within 32 bits are integers, and other numbers doubles; nullopt leaves the value out.
std::optional<Value> toValue(const Json::Value& value, Place place);

Array arrayOf(const Json::Value& array, Place place) {
    Array elements;
    for (const Json::Value& element : json::elements(array)) {
        // Left-out elements leave no gap, so positions can shift: [1, {}, 2] read as InArray
        // becomes [1, 2].
        if (auto converted = toValue(element, place)) elements.push_back(std::move(*converted));
    }
    return elements;
}

std::optional<Value> toValue(const Json::Value& value, Place place) {
    switch (value.type()) {
        case Json::stringValue: return Value(value.asString());
        case Json::realValue: return Value(value.asDouble());
        case Json::intValue: return value.isInt() ? Value(value.asInt()) : Value(static_cast<double>(value.asInt64()));
        case Json::uintValue:
            if (value.isInt()) return Value(value.asInt());
            // Above the signed range but within 32 bits: a list leaves it out, a record keeps it as a double.
            if (value.asUInt64() <= UINT_MAX && place == Place::InArray) return std::nullopt;
            // A number beyond 32 bits, such as 5000000000, gets here from a list as well. A double
            // holds whole numbers exactly up to 2 to the 53rd.
            return Value(static_cast<double>(value.asUInt64()));
        case Json::booleanValue: return Value(value.asBool());
        // A null shares the array's case, so it becomes an array value and its key stays in the
        // record.
        case Json::nullValue:
        case Json::arrayValue:
            return Value(arrayOf(value, place == Place::InDictionary ? Place::InArrayMember : Place::InArray));
        case Json::objectValue:
            if (place == Place::InArray) return std::nullopt;
            return Value(FacebookUtil::jsonToDictionary(value));
    }
    return std::nullopt;
}

std::string scoreOf(const Dictionary& person) {
    const Array* entries =
        dictionaryOf(&person, "scores") ? dictionaryOf(&person, "scores")->getArray("data") : nullptr;
    const std::string& appId = appConfig().socialAppId;
    // Without an id of its own the game can tell none of the scores as its.
    if (!entries || appId.empty()) return "";
    std::string score;
    for (const Value& entry : *entries) {
        const Dictionary* scored = entry.asDictionary();
        if (scored && textOf(dictionaryOf(scored, "application"), "id") == appId) {
            // The last entry under the game's own id wins. A score of 0 gives "0", which callers
            // can tell from "" for no score.
            score = std::to_string(scored->getInt("score"));
        }
    }
    return score;
}

std::string pictureOf(const Dictionary& person) {
    return textOf(dictionaryOf(dictionaryOf(&person, "picture"), "data"), "url");
}

}  // namespace

FacebookUtil::CURLResponse FacebookUtil::CURLRequest(const std::string& url, const std::string& body, bool isPost,
                                                     int timeout) {
    CURLResponse response;
    // Frees the handle on every way out.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) return response;

    std::string buffer;
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // A paging link comes from the reply, so it must not reach the device's files or any other kind of address.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeInto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which is not safe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, isPost ? 1L : 0L);
    if (!body.empty()) {
        // The size must be set before the body: libcurl copies the body at the next call, and
        // without a size it would stop at the first null byte. Setting a body also makes the
        // request a POST, whatever isPost says.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }

    // Fails only when the transfer does, such as on a timeout or an unknown host. An HTTP error
    // status still counts as completed, and its page becomes the body.
    if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
        log("FacebookUtil::CURLRequest : {}", curl_easy_strerror(code));
        response.status = kStatusFailed;
        return response;
    }
    response.success = true;
    response.status = kStatusCompleted;
    // Cuts the body at the first null byte. Without one, find returns npos and the whole text is
    // kept.
    response.body = buffer.substr(0, buffer.find('\0'));
    return response;
}

Json::Value FacebookUtil::stringToJson(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    bool parsed = false;
    try {
        // JsonCpp can throw, for instance on nesting that is too deep; that counts as a failed
        // parse. The last argument leaves comments out of the result.
        parsed = reader.parse(text, value, false);
    } catch (const std::exception&) {
    }
    if (!parsed) {
        // The graph's replies carry people's names, so the text stays out of the log.
        log("## CommonFunc::stringToJson result : false ## : {} bytes", text.size());
        // A fresh null value, not what the parser may have filled in before it failed.
        return {};
    }
    return value;
}

FacebookUtil::TextMap FacebookUtil::dicToMapData(const Dictionary* dictionary) {
    return Common::dicToMapData(dictionary);
}

std::string FacebookUtil::dicToJsonStr(const Dictionary* dictionary) {
    return Common::dicToJsonStr(dictionary);
}

std::vector<std::string> FacebookUtil::split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // An empty piece is kept in the middle but dropped at the end: "a,,b," gives "a", "" and "b".
    // An empty text gives no pieces.
    while (start < text.size()) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

Array FacebookUtil::jsonToArray(const Json::Value& array) {
    return arrayOf(array, Place::InArray);
}

Dictionary FacebookUtil::jsonToDictionary(const Json::Value& object) {
    Dictionary dictionary;
    for (const std::string& name : json::memberNames(object)) {
        if (auto value = toValue(json::get(object, name), Place::InDictionary)) dictionary[name] = std::move(*value);
    }
    return dictionary;
}

FacebookUtil::CURLResponse FacebookUtil::requestFriendsInfoUrl(const std::string& url) {
    std::vector<std::string> visited;
    CURLResponse result;
    std::string next = url;
    bool first = true;
    // A graph that hands back a page already read would otherwise keep this loop going for ever.
    while (!next.empty() && std::ranges::find(visited, next) == visited.end()) {
        visited.push_back(next);
        const CURLResponse page = CURLRequest(next, "", false, kGraphTimeout);
        // Emptied before the page is read, so only a link found in this page can carry the loop
        // on.
        next.clear();
        // On the first page this returns without success; later it ends the list with what was
        // gathered so far.
        if (page.body.empty()) break;

        const Json::Value parsed = stringToJson(page.body);
        if (!parsed.isObject()) {
            if (first) return result;  // No JSON is no list.
            break;
        }
        const Dictionary reply = jsonToDictionary(parsed);
        if (const Dictionary* error = reply.getDictionary("error")) {
            // Only an error on the first page is reported. On a later page it ends the list, and
            // the people already read still count as a success.
            if (!first) break;
            result.errorCode = std::to_string(error->getInt("code"));
            result.errorMessage = error->getString("message");
            return result;
        }

        std::string list;
        if (const Array* people = reply.getArray("data")) {
            for (const Value& entry : *people) {
                const Dictionary* person = entry.asDictionary();
                if (!person) continue;
                // Built by hand, so each text goes through json::quote. The id is written under
                // two names.
                std::string object = "{\"id\":" + json::quote(person->getString("id")) +
                                     ",\"facebook_id\":" + json::quote(person->getString("id")) +
                                     ",\"name\":" + json::quote(person->getString("name")) +
                                     ",\"first_name\":" + json::quote(person->getString("first_name")) +
                                     ",\"last_name\":" + json::quote(person->getString("last_name"));
                // Written without quotes, as a number; a person without a score gets no such
                // member.
                if (const std::string score = scoreOf(*person); !score.empty()) object += ",\"score\":" + score;
                object += ",\"img\":" + json::quote(pictureOf(*person)) + '}';
                list += (list.empty() ? "" : ",") + object;
            }
        }
        // The body is a run of objects without the enclosing brackets: two pages of one person
        // each give {...},{...}, and whoever parses it has to add them.
        if (!list.empty()) result.body += (result.body.empty() ? "" : ",") + list;
        // Set by the first readable page, even if it lists nobody.
        if (first) result.success = true;
        first = false;
        // The last page has no link, which gives "" and ends the loop.
        next = textOf(reply.getDictionary("paging"), "next");
    }
    return result;
}
