// Stands in for the beatmap list while the library holds no set and no download: says that music is needed, shows the
// settings and sync buttons of a copy of the menu bars, and the tiles that open the download page and a recommended
// download.
#pragma once

#include <map>
#include <string>

#include "hub/MenuLayer.h"
#include "hub/MusicInfoObject.h"

class TutorialMainLayerDelegate {
public:
    virtual ~TutorialMainLayerDelegate() = default;
    virtual void btnMenuClick(engine::Node* /*button*/) {}
    virtual void showSubMusicList(const MusicInfo& /*info*/) {}
};

class TutorialMainLayer : public engine::Layer, public MusicInfoObjectDelegate {
public:
    using MenuInfo = MenuLayer::MenuInfo;

    static TutorialMainLayer* create() { return engine::make<TutorialMainLayer>(); }
    bool init() override;

    void initSyncBtn();
    void initFreeDownloadBtn();
    /// Hands the press on, and goes unless it opened the settings.
    void btnMenuClick(engine::Node* sender);
    void btnCellClick(const MusicInfo& info) override;

    bool touchBegan(const engine::Touch& touch) override;
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    TutorialMainLayerDelegate* delegate = nullptr;

private:
    MusicInfoObject* addTile(MusicInfoStatus status, float x);

    float bottomHeight = 0;
    float winWidth = 0;
    float leftWidth = MenuLayer::kLeftWidth;
    engine::ColorLayer* bottomDim = nullptr;
    engine::Layer* bottomBar = nullptr;
    engine::ColorLayer* leftBar = nullptr;
    std::map<int, std::map<std::string, MenuInfo>> menus;
};
