// The songs-folder popup: a field for the folder in which the game looks for beatmaps, and a button for the default.
#pragma once

#include <string>

#include "engine/ui/EditBox.h"
#include "widgets/ModalLayer.h"

class SettingFolderLayerDelegate {
public:
    virtual ~SettingFolderLayerDelegate() = default;
    virtual void setPopupLayerStatus(bool /*open*/) {}
    /// Another folder has been stored, and this popup is gone.
    virtual void close() {}
};

class SettingFolderLayer : public ModalLayer, public engine::EditBoxDelegate {
public:
    static constexpr int TAG_FOLDER_DEFAULT = 30161;
    static constexpr float kApplyDelay = 0.1f;

    static SettingFolderLayer* create() { return engine::make<SettingFolderLayer>(); }
    SettingFolderLayer();
    bool init() override;

    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    /// Checks and stores the field's folder.
    void apply();
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    void editingBegan(engine::EditBox* box) override;

    engine::EditBox* getEditBox() const { return editBox; }

    SettingFolderLayerDelegate* delegate = nullptr;
    std::string initialFolder;

protected:
    void onDismissed() override;

private:
    engine::Sprite* background = nullptr;
    engine::EditBox* editBox = nullptr;
};
