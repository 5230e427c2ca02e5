#include "common/NotiAlertInfo.h"

engine::Value NotiAlertInfo::toValue() const {
    engine::Dictionary payload{{"msg", msg},
                               {"confirmTag", confirmTag},
                               {"cancelTag", cancelTag},
                               {"showCancel", showCancel},
                               {"showClose", showClose}};
    if (dic) payload.emplace("dic", *dic);
    return payload;
}

NotiAlertInfo NotiAlertInfo::fromValue(const engine::Value& payload) {
    NotiAlertInfo info;
    const engine::Dictionary* members = payload.asDictionary();
    if (!members) return info;
    info.msg = members->getString("msg");
    info.confirmTag = members->getInt("confirmTag");
    info.cancelTag = members->getInt("cancelTag");
    info.showCancel = members->getBool("showCancel");
    info.showClose = members->getBool("showClose");
    if (const engine::Dictionary* dic = members->getDictionary("dic")) info.dic = *dic;
    return info;
}
