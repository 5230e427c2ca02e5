// The search popup: a field and a button. It stores the keyword, leaves the favourites and has the list rebuilt; the
// list applies the keyword once.
#pragma once

#include "engine/ui/EditBox.h"
#include "widgets/ModalLayer.h"

class SearchLayerDelegate {
public:
    virtual ~SearchLayerDelegate() = default;
    virtual void resortMusicList() = 0;
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void showAdmob() {}
};

class SearchLayer : public ModalLayer, public engine::EditBoxDelegate {
public:
    static constexpr float kCloseDelay = 0.1f;

    static SearchLayer* create() { return engine::make<SearchLayer>(); }
    /// Drops a keyword that no list has applied yet.
    SearchLayer();
    bool init() override;

    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    /// The end of a search.
    void close();
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    engine::EditBox* getEditBox() const { return editBox; }

    SearchLayerDelegate* delegate = nullptr;

protected:
    void onDismissed() override;

private:
    engine::Sprite* background = nullptr;
    engine::EditBox* editBox = nullptr;
};
