// What a NOTI_ALERT notification carries.
#pragma once

#include <optional>
#include <string>

#include "app/Tags.h"
#include "engine/core/Value.h"

struct NotiAlertInfo {
    std::string msg;
    int confirmTag = TAG_ALERT_OK;
    int cancelTag = TAG_CANCEL;
    bool showCancel = false;
    bool showClose = false;
    std::optional<engine::Dictionary> dic;  ///< Extra content for the alert.

    engine::Value toValue() const;
    static NotiAlertInfo fromValue(const engine::Value& payload);
};
