// Members that nothing in the game calls.
#include "app/Globals.h"
#include "game/GameData.h"
#include "game/NoteLayer.h"

using namespace engine;

Scene* GameData::scene() {
    return Scene::with(GameData::create());
}

void GameData::setLine(Point /*point*/, Node* /*parent*/, bool /*isCentre*/) {
    // The guide lines are drawn only for a debug build of the settings, which nothing turns on.
    if (!__settingInfo.isDebug) return;
}

void GameData::checkNoteTouch(NoteLayer* /*note*/) {}

void GameData::removeObject(Node* node) {
    if (node) node->removeFromParent();
}

bool GameData::intersectsRect(const QNRect& a, const QNRect& b) {
    return !(a.x + a.width / 2 < b.x - b.width / 2 || a.x - a.width / 2 > b.x + b.width / 2 ||
             a.y + a.height / 2 < b.y - b.height / 2 || a.y - a.height / 2 > b.y + b.height / 2);
}
