// Members of Common and CommonFunc that nothing in the game calls. They still behave, for whoever calls them next.
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/net/Transfer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Particles.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNMenu.h"

namespace {

constexpr float kEffectGapMs = 30;
constexpr float kPopupDrop = 21;
constexpr int kRemoteFileTimeout = 3;  ///< Seconds.
constexpr float kBadgeScale = 0.65f;
constexpr float kBadgeHeight = 58;
constexpr int kBadgeDimmed = 170;

// Clamps before converting, because turning a double that is out of range into a narrower type is
// undefined. For int, 3e9 gives 2147483647. NaN passes through the clamp, so callers must drop it
// first.
template <class Number>
Number saturate(double value) {
    constexpr auto low = static_cast<double>(std::numeric_limits<Number>::lowest());
    constexpr auto high = static_cast<double>(std::numeric_limits<Number>::max());
    return static_cast<Number>(std::clamp(value, low, high));
}

}  // namespace

// Lets a file sound again only after a gap of kEffectGapMs, counted for each file on its own. A
// file played at 1000 stores 1030: a call at 1030 is dropped and one at 1031 plays. A file not
// seen before starts from 0.
void Common::playEffect(const std::string& file) {
    const float now = CommonFunc::getMilliCount();
    float& earliest = __settingInfo.effectPlayTime[file];
    if (!(earliest < now)) return;
    engine::audio::playEffect(file);
    earliest = now + kEffectGapMs;
}

// True while today's free item is still unused. The day is part of the key, so a new value of
// serverStatus.today starts afresh without a reset. Names other than "boostRand" have no free
// item.
bool Common::getFreeItemStatus(const std::string& name) {
    if (name != "boostRand") return false;
    return loadIntData(name + "_FREE4_" + __settingInfo.serverStatus.today) != 1;
}

// Writes the key that getFreeItemStatus() reads, with the sense turned round: used stores 1, which
// reads back as false. The name is not checked here.
void Common::setFreeItemStatus(const std::string& name, bool used) {
    saveIntData(name + "_FREE4_" + __settingInfo.serverStatus.today, used ? 1 : 0);
}

void Common::removeLayer(engine::Node* node) {
    if (!node) return;
    // Actions are stopped while the node is surely alive; leaving the parent may drop the last
    // reference to it.
    node->stopAllActions();
    node->removeFromParent();
}

// Takes the two-number array that notiTouchScreen() posts, x first. The sparks are not removed
// here: the handler receives them after the delay and has to do that itself.
void Common::touchScreen(const engine::Array& point, engine::Node* parent, const engine::ButtonHandler& handler) {
    if (point.size() != 2 || !parent) return;
    engine::ParticleSystem* sparks = engine::ParticleSystem::fromFile("images/png2/touchScreen.plist");
    if (!sparks) return;
    sparks->setPosition({static_cast<float>(point[0].asDouble()), static_cast<float>(point[1].asDouble())});
    sparks->setScale(0.5f);
    parent->addChild(sparks, 999999);
    sparks->runAction(engine::after(2, [handler, sparks] { handler(sparks); }));
}

// Builds the badge from two end caps and a middle stretched to fit the text. The badge node itself
// has no size, and its origin is the edge from which the pieces grow. A negative count shows "!",
// and 100 or more shows "99+". If an image is missing, the caller gets an empty badge, not null.
engine::Sprite* Common::setPointBGCnt(int count, bool growRight, bool blink) {
    auto* badge = engine::Sprite::create();
    badge->setScale(kBadgeScale);

    const std::string text = count >= 100 ? "99+" : count < 0 ? "!" : std::to_string(count);
    QNLabel* label = QNLabel::create(text, count < 0 ? 35 : 30);
    label->setColor(engine::kWhite);

    engine::Sprite* left = engine::Sprite::fromFile("images/png/mRedPointLeft.png");
    engine::Sprite* middle = engine::Sprite::fromFile("images/png/mRedPointCenter.png");
    engine::Sprite* right = engine::Sprite::fromFile("images/png/mRedPointRight.png");
    if (!left || !middle || !right) return badge;

    // Single digits and "!" sit on the two ends alone.
    const float textWidth = label->getLabel()->getContentSize().width;
    // The end caps take up 17 of the text's width and the middle covers the rest, but at least 4.
    // A text 30 wide gives 13, and one 20 wide gives 4 instead of 3.
    const float middleWidth = count < 10 ? 0 : std::max(4.0f, std::trunc(textWidth - 17));
    middle->setTextureRect({0, 0, middleWidth, kBadgeHeight});

    const float leftWidth = left->getContentSize().width, rightWidth = right->getContentSize().width;
    const engine::Point leftAnchor{0, 0.5f}, rightAnchor{1, 0.5f};
    // Growing right, the left cap starts at 0 and the others follow: with a cap 20 wide and a
    // middle of 13, the right cap starts at 33. Otherwise the right cap ends at 0 and the pieces
    // run to the left.
    if (growRight) {
        ui::add(badge, left, {.at = {0, 0}, .anchor = leftAnchor, .z = 0});
        ui::add(badge, middle, {.at = {leftWidth, 0}, .anchor = leftAnchor, .z = 1});
        ui::add(badge, right, {.at = {leftWidth + middleWidth, 0}, .anchor = leftAnchor});
    } else {
        ui::add(badge, right, {.at = {0, 0}, .anchor = rightAnchor});
        ui::add(badge, middle, {.at = {-leftWidth, 0}, .anchor = rightAnchor, .z = 1});
        ui::add(badge, left, {.at = {-(rightWidth + middleWidth), 0}, .anchor = rightAnchor, .z = 0});
    }
    // The label is a child of the middle piece, so it stays centred on it in either direction,
    // even when that piece has no width.
    label->setPosition({middleWidth / 2, kBadgeHeight / 2 - 1});
    middle->addChild(label);

    if (blink) {
        for (engine::Sprite* piece : {left, middle, right}) piece->runAction(ui::blink(0.3f, kBadgeDimmed));
    }
    return badge;
}

// An empty key skips both lookups and gives a blank label of size 10, to be filled later, for
// example by setLabelTTF().
engine::Label* Common::LabelTTF(const std::string& key) {
    engine::Label* label =
        engine::Label::create(key.empty() ? "" : lang(key), kDefaultFont, key.empty() ? 10 : size(key));
    label->setHorizontalAlignment(engine::HAlign::Center);
    label->setVerticalAlignment(engine::VAlign::Center);
    label->setColor(engine::kBlack);
    return label;
}

void Common::setLabelTTF(engine::Label* label, const std::string& key) {
    if (!label) return;
    label->setFontSize(size(key));
    label->setString(lang(key));
}

// The popup is an empty sprite with a size, placed a little below the centre: in a window of 720
// by 1280 it stands at (360, 619).
engine::Sprite* Common::createPopup(engine::Size size) {
    auto* popup = engine::Sprite::create();
    popup->setContentSize(size);
    const engine::Size window = engine::Director::shared().getWinSize();
    popup->setPosition({window.width / 2, window.height / 2 - kPopupDrop});
    return popup;
}

engine::Sprite* Common::createPopupContents(const std::string& file, bool fromFrameCache) {
    return fromFrameCache ? engine::Sprite::fromFrame(file) : engine::Sprite::fromFile(file);
}

// captionOffset is counted from the button's centre, so {0, 0} centres the caption. A larger
// priorityOffset gives a lower priority number: 0 becomes -128 and 5 becomes -133.
QNMenu* Common::createQNMenu(const std::string& frameName, int priorityOffset, int tag, engine::Point captionOffset,
                             engine::ButtonHandler handler) {
    QNMenu* button = QNMenu::createSpriteCache(frameName, std::move(handler));
    if (!button) return nullptr;
    button->setType(engine::PressStyle::Tint);
    button->setStringPosition(button->getContentSize().center() + captionOffset);
    button->setBtnPriority(-priorityOffset - 128);
    button->setBtnTag(tag);
    return button;
}

// Only wraps the pair in a map of one entry; nothing is stored.
std::map<std::string, std::string> Common::setPlistInfo(const std::string& key, const std::string& value) {
    return {{key, value}};
}

// Files in "common" do not depend on the language and keep their name. For others, folder "png",
// language "en" and file "a.png" give "images/png/en/a.png".
std::string Common::filename(const std::string& folder, const std::string& file) {
    if (folder == "common") return file;
    return "images/" + folder + "/" + __lang + "/" + file;
}

// A finite, non-zero double keeps its sign and is clamped to the range of float. What falls
// through counts only if it is an int, and then a negative one becomes 0. Anything else gives 0.
float CommonFunc::getObjectFloat(const engine::Value& object) {
    if (object.isDouble()) {
        const double value = object.asDouble();
        if (std::isfinite(value) && value != 0) return saturate<float>(value);
    }
    return object.isInt() ? static_cast<float>(std::max(0, object.asInt())) : 0;
}

// Works as getObjectFloat() does, but cuts the fraction towards zero: 2.9 gives 2 and -2.9 gives
// -2. The finite check also keeps NaN away from saturate().
int CommonFunc::getObjectInt(const engine::Value& object) {
    if (object.isDouble()) {
        const double value = object.asDouble();
        if (std::isfinite(value) && value != 0) return saturate<int>(std::trunc(value));
    }
    return object.isInt() ? std::max(0, object.asInt()) : 0;
}

// Downloads one file to folder + file.path and returns true only once it is written. The two are
// joined as they stand, so folder has to end in a slash, and it must exist already because only
// the folders below it are made. With "data/" and "a/b/c.png", "data/a" and "data/a/b" are made
// before the download, and they stay if it fails.
bool CommonFunc::copyRemoteFile(const UpdateDataInfo& file, const std::string& folder) {
    if (file.path.empty() || file.path.back() == '/' || !staysInFolder(file.path)) {
        engine::log("copyRemoteFile: refused a path outside its folder");
        return false;
    }
    if (!engine::isWebUrl(file.url)) {
        engine::log("copyRemoteFile: refused an address that is not http or https");
        return false;
    }

    // The folders on the way, as the files of an update expect them.
    const std::size_t slash = file.path.rfind('/');
    std::string made = folder;
    if (slash != std::string::npos) {
        for (const std::string& piece : split3(file.path.substr(0, slash), "/", false)) {
            if (piece.empty()) continue;
            // A separator is added only where one is lacking. The result of mkdir is ignored,
            // since the folder often exists already; a real failure shows when the file is
            // written.
            made += (made.empty() || made.back() == '/' ? "" : "/") + piece;
            ::mkdir(made.c_str(), 0700);
        }
    }

    // The total limit covers the whole transfer, so a file that takes longer than that counts as
    // failed even while data is still arriving.
    const engine::TransferResult answer =
        engine::perform({.url = file.url, .connectTimeout = kRemoteFileTimeout, .totalTimeout = kRemoteFileTimeout});
    if (!answer.completed) return false;
    if (answer.status != 200) {
        engine::log("copyRemoteFile: the server answered {}", answer.status);
        return false;
    }
    // An empty body counts as a missing file, so a file already in place is not replaced by an
    // empty one.
    if (answer.body.empty()) {
        engine::log("file not found(url)");
        return false;
    }
    if (!engine::files::write(folder + file.path, answer.body)) {
        engine::log("can not create file : {}", folder + file.path);
        return false;
    }
    return true;
}
