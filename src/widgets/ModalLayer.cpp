/*
 * Gives popups their common input: the constructor turns on touch and keys, and an accepted back
 * key arrives in btnClick() like a button press.
 */
#include "widgets/ModalLayer.h"

#include "app/Tags.h"
#include "common/Common.h"

ModalLayer::ModalLayer(int touchPriority) {
    enableTouch(engine::TouchMode::Swallowing, touchPriority);
    setKeysEnabled(true);
}

bool ModalLayer::touchBegan(const engine::Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}

void ModalLayer::keyBackClicked() {
    if (popupLayerStatus || loadingStatus) return;
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

void ModalLayer::onExit() {
    onDismissed();
    engine::Layer::onExit();
}
