// The two menu bars around the list views: the bottom bar across the screen and the left bar with the user box and
// the total score. The entries come from the language pack's "menu" object; a press goes to the delegate.
#pragma once

#include <map>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "widgets/RemoteImage.h"

class QNLabel;
class QNLabel2;
class QNMenu;

class MenuLayerDelegate {
public:
    virtual ~MenuLayerDelegate() = default;
    /// The pressed entry's item, whose tag says what to do.
    virtual void btnMenuClick(engine::Node* /*button*/) {}
};

class MenuLayer : public engine::Layer, public RemoteImageDelegate {
public:
    /// Where an entry stands.
    enum Placement : int { PLACE_BOTTOM = 0, PLACE_LEFT = 1, PLACE_LEFT_BOTTOM = 2 };

    /// One entry of the pack's "menu" object.
    struct MenuInfo {
        std::string name;
        std::string str;
        float size = 0;
        std::string img;
        std::string img2;  ///< The bottom icon while favourites are on.
        int seq = 0;       ///< From 1.
        QNMenu* btn = nullptr;
        int type = PLACE_BOTTOM;
        int tag = 0;
        engine::Sprite* icon = nullptr;

        /// The entry of that name in the pack's "menu" object; its button and icon are made later.
        static MenuInfo fromPack(const std::string& name);
    };

    static constexpr float kLeftWidth = 195;
    static constexpr float kUserBoxWidth = 200;
    /// Of the design height.
    static constexpr float kBarShare = 0.125f;
    /// The left bar's buttons are drawn at this scale.
    static constexpr float kLeftScale = 0.8f;
    /// Where a left-bottom caption stands from the middle of its button, in the button's points.
    static constexpr engine::Point kLeftBottomCaptionShift{-5, -40};
    /// The middle of the left-bottom button of that place in the left bar, counted from 1.
    static engine::Point leftBottomPosition(int seq, float barHeight);

    static MenuLayer* create() { return engine::make<MenuLayer>(); }
    static engine::Scene* scene();
    ~MenuLayer() override;
    bool init() override;

    void initMenu();
    /// Shows the favourites icon of the present mode.
    void setFavoriteBtn();
    void btnClick(engine::Node* sender);

    /// A caption of that width that runs as a marquee when its text is wider.
    engine::Node* createLabel(engine::Size size, const std::string& text, float fontSize, engine::Color color);
    void scrollLabel(engine::Node* label);
    void nativeCallbackData(const engine::Dictionary*) {}

    // The user box.
    void setUserInfo();
    /// Name, level, experience and photo.
    void reloadUserInfo();
    /// Total score, dia and hearts.
    void reloadHeart();
    /// The heart refill tick, every second.
    void setLeftTime(float seconds = 0);

    /// A bottom-bar button of that size for the entry, captioned and in its place, not yet added.
    static QNMenu* makeBottomButton(const MenuInfo& entry, engine::Size size, int priority,
                                    engine::ButtonHandler handler);

    const std::map<int, std::map<std::string, MenuInfo>>& getMenuInfo() const { return arrMenuInfo; }
    float getBarHeight() const { return bottomHeight; }

    MenuLayerDelegate* delegate = nullptr;

private:
    void addBottomButton(MenuInfo& entry, float entryWidth);
    void addLeftButton(MenuInfo& entry);
    void addIconPulse(const std::string& frame, const std::string& overlay, engine::Point at);

    float bottomHeight = 0;
    float userBoxWidth = kUserBoxWidth;
    float bottomWidth = 0;
    float leftWidth = kLeftWidth;
    engine::ColorLayer* bottomBar = nullptr;
    engine::Layer* userBox = nullptr;
    engine::Sprite* bottomBackground = nullptr;
    engine::ColorLayer* leftBar = nullptr;
    engine::ColorLayer* photoFrame = nullptr;
    engine::Layer* scoreBox = nullptr;
    engine::Layer* leftMenuBox = nullptr;
    QNLabel2* levelLabel = nullptr;
    QNLabel2* expLabel = nullptr;
    QNLabel* diaLabel = nullptr;
    QNLabel* heartLabel = nullptr;
    QNLabel* leftTimeLabel = nullptr;
    std::map<int, std::map<std::string, MenuInfo>> arrMenuInfo;
    QNLabel2* nameLabel = nullptr;
    QNLabel2* totalScoreLabel = nullptr;
};
