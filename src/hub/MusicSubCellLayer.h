// One card of the difficulty list: the album picture, the version, the best score and grade, the creator and the
// difficulty icon of one beatmap. The whole card is a button.
#pragma once

#include <string>

#include "app/MusicInfo.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TableView.h"

class MusicSubCellLayerDelegate {
public:
    virtual ~MusicSubCellLayerDelegate() = default;
    /// The set, with this card's beatmap as its beatmapID.
    virtual void btnCellClick(const MusicInfo& /*info*/) {}
};

class MusicSubCellLayer : public engine::TableCell {
public:
    static constexpr float kCardWidth = 240;
    static constexpr float kCardHeight = 350;

    static MusicSubCellLayer* create() { return engine::make<MusicSubCellLayer>(); }

    void dataInit(int cellIndex, MusicInfo set, const std::string& beatmapKey);
    void setMusicInfo();
    void setAlbumImage();
    engine::Node* createLabel(engine::Size size, const std::string& text, float fontSize, engine::Color color);
    void scrollLabel(engine::Node* label);
    void btnClick(engine::Node* sender);

    /// The space before the first card that centres `count` cards in `width`.
    static float centringOffset(float width, int count);

    engine::Sprite* getCard() const { return cardSprite; }

    MusicSubCellLayerDelegate* delegate = nullptr;
    int index = 0;
    MusicInfo musicInfo;

private:
    engine::Sprite* cardSprite = nullptr;
    engine::Menu* cardMenu = nullptr;
    engine::Node* albumBox = nullptr;
};
