// The sort popup: one button for each order of the language pack's "sortList", the order in force highlighted.
#pragma once

#include "widgets/ModalLayer.h"

class SortLayerDelegate {
public:
    virtual ~SortLayerDelegate() = default;
    virtual void resortMusicList() = 0;
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void showAdmob() {}
};

class SortLayer : public ModalLayer {
public:
    static constexpr float kCloseDelay = 0.1f;

    static SortLayer* create() { return engine::make<SortLayer>(); }
    SortLayer();
    bool init() override;

    /// A tag other than close and cancel is a sort type.
    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    /// The end of a sort.
    void resortMusicList();
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    SortLayerDelegate* delegate = nullptr;

protected:
    void onDismissed() override;

private:
    void addOrderButtons();

    engine::Sprite* background = nullptr;
};
