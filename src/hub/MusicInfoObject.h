// One tile of the beatmap list and of the tutorial: a framed card for one row, which a tap hands to the delegate and
// a long press marks for deletion. What it draws depends on the row's status.
#pragma once

#include <string>
#include <vector>

#include "app/MusicTile.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"

class MusicInfoObjectDelegate {
public:
    virtual ~MusicInfoObjectDelegate() = default;
    /// A copy of the tapped tile's row.
    virtual void btnCellClick(const MusicInfo& /*info*/) {}
    virtual void btnLongClick(engine::Node* /*sender*/) {}
};

class MusicInfoObject : public MusicTile {
public:
    /// One difficulty of a set.
    struct MusicModeStruct {
        std::string beatmapID;
        int mode = 0;
        int grade = 0;
    };

    static constexpr float kLongTouchSeconds = 0.7f;
    static constexpr float kGaugeTick = 0.1f;

    static MusicInfoObject* create() { return engine::make<MusicInfoObject>(); }
    static engine::Scene* scene();
    ~MusicInfoObject() override;
    bool init() override;

    /// Draws the tile for `info`. Called once, after `info` is written and before the delegate is set.
    void setMusicInfo();
    void setAlbumImage() override;
    void showDel(bool shown) override;
    void initRemoveIcon();
    /// The pulse of the set whose song is playing.
    void actionCurrnetAlbum();
    /// The wobble of the set marked for deletion.
    void actionAlbumDel();

    engine::Node* createLabel(engine::Size size, const std::string& text, float fontSize, engine::Color color);
    void scrollLabel(engine::Node* label);

    void btnClick(engine::Node* sender);
    void btnLongClick(engine::Node* sender);
    void updateGauge(float seconds);

    /// The row's difficulties, ascending by mode * 100 + grade.
    static std::vector<MusicModeStruct> orderedModes(const MusicInfo& set);

    engine::Sprite* getBackground() const { return tileBackground; }
    engine::Menu* getMenu() const { return tileMenu; }
    engine::Sprite* getFavoriteMark() const { return favoriteMark; }
    engine::Node* getStatusLabel() const { return statusLabel; }
    engine::Node* getGauge() const { return gaugeLayer; }
    bool isMarkShown() const;

    MusicInfoObjectDelegate* delegate = nullptr;

private:
    void drawGetMore();
    void drawBack();
    void drawRecommend();
    void drawDownload();
    void drawUnreadable();
    void drawPlayable();
    void addPlayableLabels();
    void addDifficultyIcons(const std::vector<MusicModeStruct>& modes);
    void addNewMark();
    void addLowQualityLabels();
    void addButtonFace(engine::Node* panel, const std::string& key, engine::Color color);
    /// The mark and the motion of a rebuilt tile.
    void showMotion();

    engine::Sprite* tileBackground = nullptr;
    engine::Menu* tileMenu = nullptr;
    engine::Sprite* albumBox = nullptr;
    engine::Sprite* favoriteMark = nullptr;
    engine::Sprite* wifiIcon = nullptr;
    engine::Label* statusLabel = nullptr;
    engine::Sprite* deleteMark = nullptr;
    engine::ColorLayer* gaugeLayer = nullptr;
    std::vector<engine::Node*> richLabels;  ///< The scrolling ones, which low quality hides.
    std::string registryKey;                ///< Its key in __arrMusicListBtn, once registered.

    friend void registerTile(const std::string& key, MusicInfoObject* tile);
};

/// Enters the tile in __arrMusicListBtn. Its destructor erases the entry only while it is still its own.
void registerTile(const std::string& key, MusicInfoObject* tile);
/// The key under which a row's tile is registered: the URL of a download, else the set id.
std::string tileKey(const MusicInfo& row);
