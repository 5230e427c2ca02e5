// The language popup: one button for each of the five languages that the pack offers.
#pragma once

#include <map>
#include <string>

#include "widgets/ModalLayer.h"

class SettingLangLayerDelegate {
public:
    virtual ~SettingLangLayerDelegate() = default;
    /// Another language has been stored.
    virtual void reloadApp() {}
    virtual void setPopupLayerStatus(bool /*open*/) {}
};

class SettingLangLayer : public ModalLayer {
public:
    static SettingLangLayer* create() { return engine::make<SettingLangLayer>(); }
    SettingLangLayer();
    bool init() override;

    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    SettingLangLayerDelegate* delegate = nullptr;
    std::map<int, std::string> languageCodes;  ///< By button tag.

protected:
    void onDismissed() override;

private:
    engine::Sprite* background = nullptr;
};
