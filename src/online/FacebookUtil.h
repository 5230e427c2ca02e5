// The blocking transfers of the graph API, and conversions between JSON and the engine's values.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

class FacebookUtil {
public:
    using TextMap = std::map<std::string, std::string>;

    /// What one call to the social network gave its caller.
    struct Result {
        std::string callname;
        std::string result;         ///< "success" or a failure word.
        TextMap info;               ///< Token calls: "status", "accessToken". Profile: "id", "name", "img".
        std::vector<TextMap> rows;  ///< One for each person of a friend list.
        std::string rawText;
        std::string reason;

        bool succeeded() const { return result == "success"; }
    };
    /// The callback of one call name. Runs from the frame loop, never inside the request, and only while the client
    /// is in the scene.
    using ResponseInfo = engine::Callback<const Result&>;

    static constexpr int kGraphTimeout = 3;  ///< Seconds.
    static constexpr int kStatusCompleted = 200, kStatusFailed = -1;

    struct CURLResponse {
        std::string body;
        std::string callname;
        std::string errorCode;
        std::string errorMessage;
        int status = 0;  ///< kStatusCompleted for any whole answer, whatever its HTTP status.
        bool success = false;
    };

    /// `timeout` is in seconds. A body makes it a POST.
    static CURLResponse CURLRequest(const std::string& url, const std::string& body, bool isPost, int timeout);
    /// Follows the list through its pages. The body is one JSON object for each friend, joined by commas.
    static CURLResponse requestFriendsInfoUrl(const std::string& url);

    /// Null for a text that is no JSON.
    static Json::Value stringToJson(const std::string& text);
    static TextMap dicToMapData(const engine::Dictionary* dictionary);
    static std::string dicToJsonStr(const engine::Dictionary* dictionary);
    /// A delimiter at the very end gives no empty last piece.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    /// Null becomes an empty array. Objects are left out.
    static engine::Array jsonToArray(const Json::Value& array);
    static engine::Dictionary jsonToDictionary(const Json::Value& object);
};
