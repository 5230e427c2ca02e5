// The settings popup: who the user is, and a grid of buttons whose captions show the settings. A press changes and
// stores a setting at once. It opens the language and songs-folder popups over itself.
#pragma once

#include <map>
#include <string>

#include "hub/SettingFolderLayer.h"
#include "hub/SettingLangLayer.h"

class QNMenu;

class SettingLayerDelegate {
public:
    virtual ~SettingLayerDelegate() = default;
    /// The logout button.
    virtual void btnSettingClick(engine::Node* button) = 0;
    virtual void reloadApp() {}
    virtual void showBackgroundImage() {}
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void showAdmob() {}
    virtual void reloadMusicList() {}
};

class SettingLayer : public ModalLayer, public SettingLangLayerDelegate, public SettingFolderLayerDelegate {
public:
    static SettingLayer* create() { return engine::make<SettingLayer>(); }
    SettingLayer();
    bool init() override;

    /// Captions every button from the present settings.
    void initBtn();
    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    void setPopupLayerStatus(bool open) override { popupLayerStatus = open; }
    void close() override;
    void reloadApp() override;
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    /// The caption that a button of that tag shows for the present settings.
    static std::string caption(int tag);
    const std::map<std::string, QNMenu*>& getButtons() const { return buttons; }

    SettingLayerDelegate* delegate = nullptr;

protected:
    void onDismissed() override;

private:
    void addInformation();
    void addSettingButtons();

    engine::Sprite* background = nullptr;
    std::map<std::string, QNMenu*> buttons;  ///< By the pack's member name.
};
