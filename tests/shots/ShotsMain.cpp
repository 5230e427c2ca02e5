// tamvelo-shots OUT_DIR [--lang CODE] [--size WxH] [--log]: plays the whole game headless against the local server,
// with a songs folder of made-up sets beside the starter song, and saves a PNG of every screen, popup and play state on
// the way. Prints each file it saves; a state that never came is named on stderr, and the exit code is then 1.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/Format.h"
#include "desktop/Host.h"
#include "engine/files/Store.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "game/GameRules.h"
#include "game/NoteLayer.h"
#include "hub/MainLayer.h"
#include "hub/MusicInfoObject.h"
#include "hub/MusicSubCellLayer.h"
#include "online/AttendanceLayer.h"
#include "online/LoginLayer.h"
#include "online/MRankingLayer.h"
#include "online/MRankingLayerCell.h"
#include "support/base/Paths.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/base/Zip.h"
#include "support/engine/Driver.h"
#include "support/game/PlayBot.h"
#include "widgets/MAlertLayer.h"

namespace fs = std::filesystem;
using engine::Node;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Made-up sets.

/// A picture in BMP form: a diagonal blend of two colours with soft bands, which any picture reader takes.
std::string backdrop(unsigned from, unsigned to, int width = 640, int height = 360) {
    // BMP rows take a multiple of four bytes and no padding is written here, so the width must be
    // a multiple of 4. The default gives 640 * 3 = 1920 bytes a row and 54 + 1920 * 360 = 691254
    // bytes in all.
    const int row = width * 3;
    const int size = 54 + row * height;
    std::string bytes(std::size_t(size), '\0');
    // Writes the low count bytes of value, lowest first, as BMP headers need: put(10, 54, 4)
    // stores 54, 0, 0, 0.
    auto put = [&](int at, unsigned value, int count) {
        for (int i = 0; i < count; ++i) bytes[std::size_t(at + i)] = char((value >> (8 * i)) & 0xff);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, unsigned(size), 4);
    // The pixels start after the 14-byte file header and the 40-byte info header. Fields not
    // written stay zero from the string's fill, which for the compression field means plain
    // pixels.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, unsigned(width), 4);
    put(22, unsigned(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, unsigned(row * height), 4);
    // A positive height means the rows are stored bottom up, so y = 0 is the lowest row and the
    // from colour lies in the bottom left corner.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double t = (double(x) / width + double(y) / height) / 2;
            // Swings between 0.70 and 1.00, so the bands only darken the blend.
            const double band = 0.85 + 0.15 * std::sin(double(x + 2 * y) / 23);
            const int at = 54 + y * row + x * 3;
            // BMP stores blue, green, red. Taking the lowest byte first therefore lets from and to
            // be written as 0xRRGGBB.
            for (int c = 0; c < 3; ++c) {
                const double a = (from >> (8 * c)) & 0xff, b = (to >> (8 * c)) & 0xff;
                const auto level = static_cast<unsigned char>(std::clamp((a + (b - a) * t) * band, 0.0, 255.0));
                bytes[std::size_t(at + c)] = static_cast<char>(level);
            }
        }
    }
    return bytes;
}

// One difficulty of a set. The version also goes into the .osu file's name in writeSet(), so it
// must differ between the levels of one set.
struct Level {
    std::string version;
    int beatmapId;
    float overall;
};

// What writeSet() needs to build one archive. The setId is what the run later looks sets up by, in
// text form such as "7001"; from and to are the 0xRRGGBB ends of the backdrop, and seconds sets
// the length of both the song and the chart.
struct MadeSet {
    std::string file;
    int setId;
    std::string title, artist, creator;
    std::vector<Level> levels;
    unsigned from, to;
    double seconds = 70;
};

/// A beatmap in the standard mode: taps across the width, sliders that become chains, and a spinner after 20 s.
std::string beatmapText(const MadeSet& set, const Level& level) {
    // The names song.mp3 and bg.bmp must match the entries that writeSet() puts in the archive.
    // The timing point makes a beat 400 ms long, so the 200 ms slots below are half beats.
    std::string text = fmt::format(
        "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: 0\n\n[Metadata]\nTitle:{}\nArtist:{}\n"
        "Creator:{}\nVersion:{}\nSource:\nTags:shots\nBeatmapID:{}\nBeatmapSetID:{}\n\n[Difficulty]\nHPDrainRate:5\n"
        "CircleSize:4\nOverallDifficulty:{}\nApproachRate:5\nSliderMultiplier:1.4\nSliderTickRate:1\n\n[Events]\n"
        "0,0,\"bg.bmp\",0,0\n\n[TimingPoints]\n0,400,4,2,0,100,1,0\n\n[HitObjects]\n",
        set.title, set.artist, set.creator, level.version, level.beatmapId, set.setId, level.overall);
    // Leaves the last three seconds without new objects: a 70 s song stops taking them at 67000
    // ms.
    const int end = int(set.seconds * 1000) - 3000;
    int step = 0;
    bool spun = false;
    // The step count goes up on skipped slots too, so the pattern after the spinner depends on how
    // many slots it covered.
    for (int ms = 1500; ms < end; ms += 200, ++step) {
        // The spinner goes into the first slot at or after 21000 ms, and the other slots before
        // 27000 stay empty. With 3600 ms for each nine steps, step 49 falls at 20300 and is a
        // slider, which moves the next slot to 22300: the spinner runs from 22.3 to 27.3 s. play()
        // takes its spinner picture by these times, so change them together.
        if (ms >= 21000 && ms < 27000) {
            if (!std::exchange(spun, true)) text += fmt::format("256,192,{},12,0,{},0:0:0:0:\n", ms, ms + 5000);
            continue;
        }
        // Spreads the taps over 40 to 479, inside the 512-wide field: steps 0 to 3 give 40, 137,
        // 234 and 331, and step 5 wraps round to 85.
        const int x = 40 + (step * 97) % 440;
        if (step % 9 == 4) {
            // A slider across the field and back, with room around it for its chain.
            text += fmt::format("{},192,{},2,0,B|256:192|472:192,2,420\n", 40, ms + 400);
            // The loop adds its own 200, so the next slot comes 2000 ms after this one, which is
            // 1600 after the slider's start. The first slider takes the slot at 2300 and starts at
            // 2700.
            ms += 1800;
        } else {
            text += fmt::format("{},192,{},1,0,0:0:0:0:\n", x, ms);
            // Every fifth step, unless it is a slider, gets a second tap at the same moment half a
            // field away: step 0 pairs 40 with 296.
            if (step % 5 == 0) text += fmt::format("{},192,{},1,0,0:0:0:0:\n", (x + 256) % 512, ms);
        }
    }
    return text;
}

// Seven sets which, with the starter song, make the eight that list() waits for; keep that number
// in step with this table. The long title and the Japanese and Korean names put wide and non-Latin
// text on the tiles. The run asks for 7001, 7002, 7005 and 7006 by id, so those have to stay.
std::vector<MadeSet> madeSets() {
    return {
        {"glass-harbor.osz",
         7001,
         "Glass Harbor",
         "Mira Sol",
         "lanternfish",
         {{"Easy", 70011, 2}, {"Normal", 70012, 4.5f}, {"Hard", 70013, 7}, {"Insane", 70014, 9}},
         0x1b3a6b,
         0x4fc3c9},
        {"paper-lanterns.osz",
         7002,
         "Paper Lanterns Over the Quiet River (Extended Mix)",
         "Kite Theory",
         "ProfessionalBox",
         {{"Light", 70021, 3}, {"Heavy", 70022, 8}},
         0x5a1f3d,
         0xf2a65a},
        {"yoake.osz", 7003, "夜明けのメロディ", "ハルカ", "sora", {{"Normal", 70031, 5}}, 0x22104a, 0xd46fb0},
        {"byeolbit.osz",
         7004,
         "별빛 고속도로",
         "하늘소리",
         "minji",
         {{"Easy", 70041, 2.5f}, {"Hard", 70042, 7.5f}},
         0x0c2a1e,
         0x6fd17a},
        {"chrome-sunset.osz",
         7005,
         "Chrome Sunset",
         "Velvet Static",
         "rook",
         {{"Normal", 70051, 5}},
         0x3b0d0d,
         0xffb347},
        {"tidal.osz", 7006, "Tidal Lock", "Northbound", "keel", {{"Hard", 70061, 6.5f}}, 0x0a1f33, 0x7fb2ff},
        {"pixel-bloom.osz", 7007, "Pixel Bloom", "Bit Garden", "fern", {{"Easy", 70071, 1.5f}}, 0x2d1b4e, 0xb8f28c},
    };
}

// Packs a set as a zip archive with one .osu entry for each level. All levels share the one silent
// song and the one backdrop.
void writeSet(const fs::path& folder, const MadeSet& set) {
    std::vector<support::ZipEntry> entries{{"song.mp3", support::silentSong(set.seconds)},
                                           {"bg.bmp", backdrop(set.from, set.to)}};
    for (const Level& level : set.levels) {
        entries.push_back(
            {fmt::format("{} - {} [{}].osu", set.artist, set.title, level.version), beatmapText(set, level)});
    }
    support::writeZip(folder / set.file, entries);
}

// ---------------------------------------------------------------------------------------------------------------
// The run.

/// Further states a run can show on the way.
struct Extras {
    bool longScore = false;    ///< A seven-figure score in fever.
    bool missInFever = false;  ///< Notes passing unhit in fever.
};

// Walks one game session from the login to the last play, saving pictures on the way. The steps
// share the live game and its globals, so each starts from the screen the one before it left,
// normally the song list. A state that fails to come is counted in missed_ and the walk goes on,
// so that one gap does not cost the remaining pictures.
class Shots {
public:
    Shots(fs::path out, std::string lang, engine::Size size, bool printLog)
        : out_(std::move(out)),
          lang_(std::move(lang)),
          printLog_(printLog),
          driver_(support::Driver::Options{.frameSize = size}) {
        // The songs folder has to exist before list() copies archives into it.
        fs::create_directories(storage_ / "Tamvelo/songs");
        fs::create_directories(out_);
    }
    // Ends the game first, while the bot, the temporary folders and the driver still exist. By
    // member order alone, bot_ would be destroyed before host_.
    ~Shots() { host_.reset(); }

    int run();

private:
    fs::path songs() const { return storage_ / "Tamvelo/songs"; }
    // Looked up afresh on each call instead of being kept, so no stale pointer outlives a change
    // of scene.
    MainLayer* hub() const { return driver_.find<MainLayer>(); }

    // Runs one more frame before saving, so that a change made just before the call can reach the
    // picture. A repeated name replaces the earlier file but still adds to saved_.
    void shot(const std::string& name) {
        driver_.step();
        const fs::path path = out_ / (name + ".png");
        driver_.screenshot(path.string());
        std::printf("%s\n", path.c_str());
        ++saved_;
    }
    // Runs the game until the condition holds or the seconds are used up. A timeout is reported
    // and counted but not thrown; callers that cannot go on without the state test the result.
    bool waitFor(const std::string& what, const std::function<bool()>& condition, double seconds = 30) {
        if (driver_.runUntil(condition, seconds)) return true;
        std::fprintf(stderr, "tamvelo-shots: %s never came\n", what.c_str());
        ++missed_;
        return false;
    }
    // For buttons that must be there: a missing one counts as a missed state. Buttons that may
    // rightly be absent are tested with findButton() at the call instead, which counts nothing.
    bool tapIfShown(int tag) {
        if (!driver_.findButton(tag)) {
            std::fprintf(stderr, "tamvelo-shots: no button %d\n", tag);
            ++missed_;
            return false;
        }
        driver_.tapButton(tag);
        driver_.step();
        return true;
    }
    // Needs a hub. The cast gives null when nothing of that type sits under the tag, which is how
    // closeAlert() knows it is done.
    MAlertLayer* alert() const { return dynamic_cast<MAlertLayer*>(hub()->getChildByTag(TAG_ALERT_LAYER)); }
    void closeAlert() {
        // Goes back once for each alert still showing; the limit of five keeps an alert that will
        // not close from hanging the run.
        for (int tries = 0; tries < 5 && alert(); ++tries) {
            driver_.back();
            driver_.run(0.3);
        }
    }
    // Presses back without checking that a popup is open, so call it once for each open popup; one
    // press too many acts on the screen beneath.
    void closePopup() {
        driver_.back();
        driver_.run(0.4);
    }

    void believableUser();
    void titleAndLogin();
    void tutorial();
    void list();
    void alerts();
    void menus();
    void rankings();
    MusicInfoObject* tileOf(const std::string& setID) const;
    bool openReady(const std::string& setID, int card);
    void ready();
    bool startPlay(const std::string& setID, int line, int hidden);
    void play(const std::string& setID, int line, int hidden, bool withBot, const std::string& name,
              Extras extras = {});
    void hiddenPlay(int line, int hidden, const std::string& name);

    fs::path out_;
    std::string lang_;
    bool printLog_ = false;
    support::Driver driver_;
    support::TempDir data_, storage_;
    std::optional<desktop::Host> host_;
    // Made anew for each play, so no state of the bot carries over from one run to the next.
    std::optional<support::PlayBot> bot_;
    std::optional<std::array<int, 4>> serverAllowance_;  ///< As the server gave them: what a new player has.
    // Set by the first openReady() that reaches the difficulty list, so its picture is taken once
    // however many plays follow.
    bool difficultyShot_ = false;
    int saved_ = 0, missed_ = 0;
};

// Fills the account with values that look like a long-time player's. It can be called again at any
// point once the hub exists: the rows have fixed keys and replace themselves.
void Shots::believableUser() {
    UserInfo& user = *__userInfo;
    user.rankLevel = 23;
    // Lies inside the level's bounds: (18400 - 16000) / (21000 - 16000) is 48% of the way.
    user.rankExp = 18400;
    user.rankCurrentLevelExp = 16000;
    user.rankNextLevelExp = 21000;
    user.totalScore = 2847310;
    user.dia = 340;
    user.heart = 4;
    // Saved on the first call only, because the lines below overwrite these limits and a later
    // call would save the raised ones. The order is speed, line, play time, hidden mode, and
    // ready() unpacks it the same way.
    if (!serverAllowance_)
        serverAllowance_ = {user.allow_speed, user.allow_line, user.allow_play_time, user.allow_hidden_mode};
    user.allow_speed = kMaxSpeed;
    user.allow_line = kMaxLine;
    user.allow_play_time = PLAY_TIME_180;
    user.allow_hidden_mode = HIDDEN_ALL;
    const char* names[] = {"Aurora",   "beatkid", "Nox",   "Sunny Lane", "kettle", "Mika",
                           "DJ Ferro", "lumen",   "Otter", "Rhea",       "Quill",  "starling"};
    // Levels fall from 40 to 7 and scores from 9800000 to 1759000. The user's own 2847310 lies
    // between the tenth and the eleventh row.
    for (int i = 0; i < 12; ++i) {
        PeopleInfo row{.user_id = fmt::format("u-{}", i + 2),
                       .user_idx = 900 + i,
                       .facebook_id = fmt::format("u-{}", i + 2),
                       .user_name = names[i],
                       .rankLevel = 40 - 3 * i,
                       .totalScore = 9800000 - 731000 * i,
                       .type = "rank",
                       .ymd = "20261228"};
        user.rankTotalMap[row.user_id] = row;
        // Rows 1, 4, 7 and 10 also become friends. They are changed on a copy, so the ranking row
        // keeps its own type.
        if (i % 3 == 1) {
            PeopleInfo friendRow = row;
            friendRow.friendFacebookId = fmt::format("fb-{}", i);
            friendRow.isFriend = friendRow.installed = true;
            friendRow.type = "friend";
            user.friendMap[friendRow.friendFacebookId] = friendRow;
        }
    }
    hub()->reloadHeart();
}

void Shots::titleAndLogin() {
    desktop::Options options;
    options.dataDir = data_ / "";
    options.storageDir = storage_.path().string();
    host_.emplace(options, [] { return MainLayer::scene(); });
    // Stored after the host is made and before launch(), so the chosen language is in place when
    // the game starts.
    engine::store::setString("LANG", lang_);
    host_->launch();
    driver_.step();
    driver_.run(0.3);
    shot("01-login-splash");
    waitFor("the title", [&] {
        const LoginLayer* login = driver_.find<LoginLayer>();
        return login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch;
    });
    driver_.run(2.5);  // The splash's blind lifts after two seconds.
    shot("02-title");
    driver_.tap(__winSize.center());
    waitFor("the chooser", [&] { return driver_.findButton(LoginLayer::TAG_GUEST) != nullptr; });
    driver_.run(0.6);
    shot("03-login-chooser");
    driver_.tapButton(LoginLayer::TAG_GUEST);
    // Single frames instead of a longer run, to catch the loading state before the login has gone
    // through.
    driver_.step();
    driver_.step();
    shot("04-login-loading");
    waitFor(
        "the attendance", [&] { return driver_.find<AttendanceLayer>() != nullptr; }, 60);
    driver_.run(0.4);
    shot("05-attendance");
    waitFor(
        "the attendance reward", [&] { return driver_.find<MAlertLayer>() != nullptr; }, 10);
    driver_.run(0.4);
    shot("06-attendance-reward");
    // Taps the reward whenever its alert shows, until the attendance screen is gone. After 180
    // frames without an alert it tries back instead, and after 600 it gives up, so the loop always
    // ends.
    for (int tries = 0; tries < 600 && driver_.find<AttendanceLayer>(); ++tries) {
        if (driver_.find<MAlertLayer>()) {
            driver_.tapButton(TAG_ATTENDANCE_REWARD);
        } else if (tries > 180) {
            driver_.back();
        }
        driver_.step();
    }
    driver_.run(0.5);
}

void Shots::tutorial() {
    // The wait also proves that the hub exists, which believableUser() relies on.
    if (!waitFor(
            "the tutorial", [&] { return hub() && hub()->isShowingTutorial(); }, 30))
        return;
    believableUser();
    driver_.run(1.5);
    shot("07-tutorial");
    tapIfShown(TAG_MENU_SETTING);
    driver_.run(0.4);
    shot("08-tutorial-settings");
    closePopup();
}

// Finds a tile that is on show; a set scrolled out of view gives null, and callers must handle
// that. With several matches the last in node order wins.
MusicInfoObject* Shots::tileOf(const std::string& setID) const {
    MusicInfoObject* found = nullptr;
    for (Node* node : driver_.nodes()) {
        auto* tile = dynamic_cast<MusicInfoObject*>(node);
        if (tile && tile->isShown() && tile->info.setID == setID) found = tile;
    }
    return found;
}

void Shots::list() {
    // The songs are put in place only now, after the login and the tutorial, and the request below
    // makes the game read the folder.
    fs::copy_file(support::assetDir() / "server/starter.osz", songs() / "starter.osz",
                  fs::copy_options::overwrite_existing);
    for (const MadeSet& set : madeSets()) writeSet(songs(), set);
    hub()->requestMusicList(true);
    // One frame only, so that the scan is still under way in the picture.
    driver_.step();
    shot("09-list-scanning");
    // Eight is the starter song plus the seven sets of madeSets().
    waitFor(
        "the list", [&] { return __musicPlayer.musicList.size() >= 8 && hub()->getMusicListLayer(); }, 60);
    driver_.run(0.3);
    shot("10-list-before-background");
    driver_.run(2.5);
    believableUser();
    driver_.run(0.2);
    for (int layout = 0; layout < 3; ++layout) {
        // Named after the setting's own value instead of the loop counter, so the name tells which
        // layout is pictured wherever the cycle starts.
        shot(fmt::format("11-list-layout-{}", __settingInfo.musicListType));
        tapIfShown(TAG_MENU_LIST_TYPE);
        driver_.run(1.2);
    }
    tapIfShown(TAG_MENU_FAVORITE);
    driver_.run(0.5);
    shot("12-list-favourites");
    driver_.back();
    driver_.run(0.5);

    // Shown and removed by hand, as no real loading is going on at this point.
    Common::showLoadingLayer(0, hub(), Common::lang("loading::sync"), Common::size("loading::sync"));
    driver_.run(0.3);
    shot("13-loading-overlay");
    Common::removeLoadingLayer(hub());
    driver_.run(0.3);

    if (MusicInfoObject* tile = tileOf("7002")) {
        // Taken before the press, because the same spot is tapped again once the tile is marked.
        const engine::Point at = tile->getBackground()->getWorldBox().center();
        driver_.press(at);
        // Holds a little past the long-touch limit; a shorter press would count as an ordinary
        // tap.
        driver_.run(MusicInfoObject::kLongTouchSeconds + 0.2);
        driver_.release();
        driver_.run(0.3);
        shot("14-list-marked-for-deletion");
        driver_.tap(at);
        driver_.run(0.3);
        shot("15-alert-delete");
        // Answers the question with the keep button, so the set stays in the list for the rest of
        // the run.
        if (alert()) driver_.tapButton(TAG_KEEP_MUSIC);
        driver_.run(0.3);
        closeAlert();
    }
}

// Opens each alert directly on the hub with the tags and buttons it is to show, without playing up
// to it. They are left through closeAlert(), so a confirm button such as the one for leaving the
// game is never tapped here.
void Shots::alerts() {
    struct Kind {
        const char* name;
        const char* key;
        int confirm;
        bool cancel, close;
    };
    const Kind kinds[] = {
        {"16-alert-plain", "login::errorNetwork", TAG_ALERT_OK, false, false},
        {"17-alert-exit", "alert::exitGame", TAG_EXIT_GAME, true, false},
        {"18-alert-hearts", "alert::lackOfHeart", TAG_MENU_STORE, true, false},
        {"19-alert-ads-heart", "ads::alertFreeHeart", TAG_ADS_HEART, true, false},
        {"20-alert-logout", "alert::logoutFacebook", TAG_LOGOUT_FACEBOOK, true, true},
        {"21-alert-long", "ads::txtFailAdsDia", TAG_ALERT_OK, false, true},
    };
    for (const Kind& kind : kinds) {
        std::string text = Common::lang(kind.key);
        // These two texts need a value filled in. The key is wrapped in a std::string because ==
        // on two char pointers would compare addresses, not letters.
        if (std::string(kind.key) == "ads::txtFailAdsDia") text = formatText(text, "TIMEOUT");
        if (std::string(kind.key) == "ads::alertFreeHeart") text = StoreLayer::freeHeartQuestion(3);
        hub()->showAlert(text, kind.confirm, TAG_CLOSE, kind.cancel, kind.close, nullptr);
        driver_.run(0.4);
        shot(kind.name);
        closeAlert();
    }
    // Passed by address, so it has to outlive the alert; it lives to the end of the function and
    // closeAlert() comes before that. Its count repeats the 5 in the text.
    engine::Dictionary reward;
    reward["type"] = std::string("d");
    reward["cnt"] = 5;
    hub()->showAlert(formatText(Common::lang("attendance::popupMsg"), Common::lang("attendance::dia"), 5),
                     TAG_ATTENDANCE_REWARD, TAG_CLOSE, false, false, &reward);
    driver_.run(0.4);
    shot("22-alert-reward");
    closeAlert();
}

void Shots::menus() {
    tapIfShown(TAG_MENU_SORT);
    driver_.run(0.5);
    shot("23-sort");
    closePopup();

    tapIfShown(TAG_MENU_SEARCH);
    driver_.run(0.5);
    shot("24-search");
    // The box is tapped first so that it has the focus when the typing starts.
    if (auto* search = driver_.find<SearchLayer>(); search && search->getEditBox()) driver_.tap(search->getEditBox());
    driver_.type("Glass");
    driver_.run(0.5);
    shot("25-search-typed");
    if (driver_.findButton(TAG_SEARCH)) {
        driver_.tapButton(TAG_SEARCH);
        // The search popup closing is the sign that the search went through.
        waitFor(
            "the found sets", [&] { return driver_.find<SearchLayer>() == nullptr; }, 10);
        driver_.run(1.5);
        shot("25-search-found");
        // Back to every set, through the tile that says so.
        if (Node* all = driver_.findByText(Common::lang("musicList::txtAllList"))) driver_.tap(all);
        driver_.run(1);
    } else {
        closePopup();
    }
    closeAlert();
    driver_.run(1);

    tapIfShown(TAG_MENU_STORE);
    driver_.run(0.5);
    shot("26-store-hearts");
    if (driver_.findButton(TAG_STORE_TAB_DIA)) {
        driver_.tapButton(TAG_STORE_TAB_DIA);
        driver_.run(0.4);
        shot("27-store-dia");
    }
    closePopup();

    tapIfShown(TAG_MENU_SETTING);
    driver_.run(0.5);
    shot("28-settings");
    // Opens on top of the settings, so the closePopup() in this block takes away only the inner
    // popup and the one at the end takes the settings.
    if (driver_.findButton(TAG_SETTING_LANG)) {
        driver_.tapButton(TAG_SETTING_LANG);
        driver_.run(0.5);
        shot("29-settings-language");
        closePopup();
    }
    if (driver_.findButton(TAG_SETTING_SDCARD)) {
        driver_.tapButton(TAG_SETTING_SDCARD);
        driver_.run(0.5);
        shot("30-settings-songs-folder");
        closePopup();
    }
    closePopup();
    closeAlert();
}

void Shots::rankings() {
    if (!tapIfShown(TAG_MENU_RANKING)) return;
    driver_.run(0.8);
    shot("31-ranking-top");
    for (const auto& [tab, name] :
         {std::pair{tabFriendsRanking, "32-ranking-friends"}, std::pair{tabInviteFriends, "33-ranking-invite"}}) {
        // A missing tab is skipped and leaves a gap in the pictures without counting as missed.
        if (!driver_.findButton(tab)) continue;
        driver_.tapButton(tab);
        driver_.run(0.8);
        shot(name);
    }
    closePopup();
    closeAlert();
}

// Goes from the song list through a set's difficulty list to the ready screen, and returns true
// only once that screen is up. The card is the row in the difficulty list, counted from 0. It
// starts with a single back when the list is not showing, so the caller may be at most one screen
// away from it.
bool Shots::openReady(const std::string& setID, int card) {
    if (__gameInfo.currentView != VIEW_MUSIC_LIST) {
        driver_.back();
        driver_.run(0.5);
    }
    believableUser();
    driver_.run(0.2);
    if (MusicInfoObject* tile = tileOf(setID)) {
        driver_.tap(tile->getBackground());
    } else {
        // Off the screen: as a tap on it would.
        const auto& rows = __musicPlayer.musicList;
        // Searches the whole list, not just the visible tiles, and compares each entry's setID
        // through the projection.
        const auto row = std::ranges::find(rows, setID, &MusicInfo::setID);
        if (row == rows.end()) {
            std::fprintf(stderr, "tamvelo-shots: no set %s\n", setID.c_str());
            ++missed_;
            return false;
        }
        hub()->showSubMusicList(*row);
    }
    if (!waitFor("the difficulty list", [&] { return __gameInfo.currentView == VIEW_SUB_MUSIC_LIST; })) return false;
    driver_.run(0.8);
    auto* sub = dynamic_cast<MusicSubLayer*>(hub()->getContentLayer()->getChildByTag(TAG_MUSIC_SUB_LAYER));
    if (!sub) return false;
    // Only a row on show has a cell, so the card must be visible without scrolling.
    auto* cell = dynamic_cast<MusicSubCellLayer*>(sub->getTableView()->visibleCell(card));
    if (!cell) return false;
    if (!std::exchange(difficultyShot_, true)) shot("34-difficulty-list");
    driver_.tap(cell->getCard());
    if (!waitFor("the ready screen", [&] { return driver_.find<GameReady>() != nullptr; })) return false;
    driver_.run(0.8);
    return true;
}

void Shots::ready() {
    if (!openReady("7001", 2)) return;
    GameReady* screen = driver_.find<GameReady>();
    shot("35-ready");
    struct State {
        int speed, line, time, hidden;
    };
    const State states[] = {{9, 7, PLAY_TIME_90, HIDDEN_HALF}, {1, 5, PLAY_TIME_180, HIDDEN_ALL}};
    int index = 0;
    for (const State& state : states) {
        __gameInfo.speed = state.speed;
        __gameInfo.line = state.line;
        __gameInfo.playTime = state.time;
        __gameInfo.hiddenMode = state.hidden;
        // The options were written straight into the game's globals, so the four rows have to be
        // told to show them again.
        for (int row = 0; row < 4; ++row) screen->setBtnInfo(row);
        driver_.run(0.3);
        shot(fmt::format("36-ready-options-{}", ++index));
    }
    // Locked options and their unlock dialog.
    UserInfo& user = *__userInfo;
    // Puts back the limits the server gave, so that options beyond them show as locked. They are
    // saved by now, as openReady() calls believableUser().
    if (serverAllowance_) {
        const auto [speed, line, time, hidden] = *serverAllowance_;
        user.allow_speed = speed;
        user.allow_line = line;
        user.allow_play_time = time;
        user.allow_hidden_mode = hidden;
    }
    // Line and speed drop to the highest allowed values; play time and hidden mode keep what the
    // last state set.
    __gameInfo.line = user.allow_line;
    __gameInfo.speed = user.allow_speed;
    for (int row = 0; row < 4; ++row) screen->setBtnInfo(row);
    driver_.run(0.3);
    shot("37-ready-locked");
    // The option's type is passed in place of a confirm tag, which picks the option the unlock
    // dialog is about.
    screen->showAlert("", int(OptionType::Line), TAG_CANCEL, false, true, nullptr);
    driver_.run(0.5);
    shot("38-ready-unlock");
    driver_.back();
    driver_.run(0.4);
    // Looked up again because the back may have closed the ready screen itself, and the old
    // pointer would then dangle.
    if ((screen = driver_.find<GameReady>())) {
        screen->showAlert("", int(OptionType::HiddenMode), TAG_CANCEL, false, true, nullptr);
        driver_.run(0.5);
        shot("39-ready-unlock-hidden");
        driver_.back();
        driver_.run(0.4);
    }
    // Lifts the limits again for the plays that follow.
    believableUser();
    if (driver_.find<GameReady>()) {
        driver_.back();
        driver_.run(0.5);
    }
}

// Starts a play of the set's first difficulty over the whole song and waits for the game view. The
// options are written after openReady(), so they replace whatever the ready screen came up with.
bool Shots::startPlay(const std::string& setID, int line, int hidden) {
    if (!openReady(setID, 0)) return false;
    GameReady* screen = driver_.find<GameReady>();
    __gameInfo.speed = 5;
    __gameInfo.line = line;
    __gameInfo.playTime = PLAY_TIME_WHOLE;
    __gameInfo.hiddenMode = hidden;
    for (int row = 0; row < 4; ++row) screen->setBtnInfo(row);
    // Raises the hearts but never lowers them: 1 becomes 3, while the 4 from believableUser()
    // stays.
    __userInfo->heart = std::max(__userInfo->heart, 3);
    driver_.tapButton(GameReady::TAG_START);
    return waitFor("the play", [&] { return __gameInfo.currentView == VIEW_GAME; });
}

// Plays one song to its end, picturing each state the first time it comes, then leaves for the
// song list, where the next play starts. Without the bot no note is hit.
void Shots::play(const std::string& setID, int line, int hidden, bool withBot, const std::string& name, Extras extras) {
    if (!startPlay(setID, line, hidden)) return;
    driver_.run(0.6);
    shot(name + "-tip");
    if (waitFor(
            "the count-down", [&] { return __gameInfo.playState == PlayState::CountDown; }, 10)) {
        driver_.run(0.7);
        shot(name + "-countdown");
    }

    bot_.emplace(driver_);
    bool chains = false, spinner = false, fever = false, paused = false;
    // The bot acts after each frame. Stretches that use driver_.run() leave it out, so notes may
    // pass unhit during them.
    const auto step = [&] {
        driver_.step();
        if (withBot) bot_->onFrame();
    };
    // At 60 frames a second this is 90 s for a 70 s song. Frames run inside the body are not
    // counted; the limit only stops a play that never ends.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        step();
        if (driver_.findButton(GameResult::TAG_MAIN) || driver_.findButton(GameResult::TAG_REVIVE)) break;
        const double at = __musicPlayer.musicTime;
        if (!chains && at > 4) {
            for (Node* node : driver_.nodes()) {
                // A chain is a live note with more than one part. The search repeats every frame
                // until one is found.
                auto* note = dynamic_cast<NoteLayer*>(node);
                if (note && note->subNotes.size() > 1 && note->state == NOTE_LIVE) chains = true;
            }
            if (chains) {
                // Made at the far end: let the chain come halfway down.
                for (int frame = 0; frame < 30; ++frame) step();
                shot(name + "-chains");
            }
        }
        if (!paused && at > 8) {
            // Set before the popup opens, so the run pauses only once whether or not the resume
            // button turns up.
            paused = true;
            driver_.back();
            driver_.run(0.5);
            shot(name + "-pause");
            if (driver_.findButton(GamePopup::TAG_RESUME)) driver_.tapButton(GamePopup::TAG_RESUME);
            driver_.run(0.2);
        }
        // Lies inside the spinner's 22.3 to 27.3 s in the made-up charts. The upper bound drops
        // the picture if the run gets here late.
        if (!spinner && at > 22.5 && at < 25) {
            spinner = true;
            shot(name + "-spinner");
        }
        if (!fever && __gameInfo.feverTime > 0) {
            fever = true;
            driver_.run(0.3);
            shot(name + "-fever");
            if (extras.longScore) {
                // A seven-figure score, as a long run at a high combo earns, beside the judgement texts.
                __gameInfo.totalPoint += 1234567;
                for (int frame = 0; frame < 90; ++frame) step();
                shot(name + "-long-score");
            }
            if (extras.missInFever && withBot) {
                // The bot looks away for a moment: the notes pass unhit over the fever's colours.
                bot_->releaseAll();
                // Steps the driver directly, not through step(), which would let the bot play on.
                for (int frame = 0; frame < 40; ++frame) driver_.step();
                shot(name + "-fever-miss");
            }
        }
    }
    if (withBot) bot_->releaseAll();
    driver_.run(1);
    // The loop may have stopped at its frame limit, so this still gives the result screen time to
    // come. Either button will do: main after a finished run, revive after a failed one.
    if (!waitFor(
            "the result",
            [&] {
                return driver_.findButton(GameResult::TAG_MAIN) != nullptr ||
                       driver_.findButton(GameResult::TAG_REVIVE) != nullptr;
            },
            120))
        return;
    driver_.run(0.6);
    // Taken twice, shortly after the screen appears and again five seconds later.
    shot(name + "-result-early");
    driver_.run(5);
    shot(name + "-result");
    if (driver_.findButton(GameResult::TAG_REVIVE)) {
        driver_.tapButton(GameResult::TAG_REVIVE);
        driver_.run(1);
        shot(name + "-revive");
        // Back in the run: leave it through the pause menu.
        if (driver_.findButton(TAG_ALERT_OK)) driver_.tapButton(TAG_ALERT_OK);
        driver_.run(1);
        driver_.back();
        driver_.run(0.5);
        if (driver_.findButton(GamePopup::TAG_LEAVE)) driver_.tapButton(GamePopup::TAG_LEAVE);
    } else if (driver_.findButton(GameResult::TAG_MAIN)) {
        driver_.tapButton(GameResult::TAG_MAIN);
    }
    waitFor(
        "the list after a play",
        [&] {
            // Taps on every check whatever button stands between here and the list, so the
            // condition moves the game along as well as testing it. The casts give the tags, which
            // come from different enums, one common type.
            for (const int tag : {int(GameResult::TAG_MAIN), int(GamePopup::TAG_LEAVE), int(TAG_ALERT_OK)}) {
                if (driver_.findButton(tag)) driver_.tapButton(tag);
            }
            return __gameInfo.currentView == VIEW_MUSIC_LIST;
        },
        30);
    driver_.run(1);
}

/// A short run in a hidden mode: the notes over the lanes, then the same in fever once its banner has gone, and out
/// through the pause menu.
void Shots::hiddenPlay(int line, int hidden, const std::string& name) {
    if (!startPlay("7001", line, hidden)) return;
    if (!waitFor(
            "the song", [&] { return __musicPlayer.musicState == MusicState::Playing; }, 10))
        return;
    bot_.emplace(driver_);
    const auto playUntil = [&](const std::function<bool()>& done) {
        // Gives up after 1800 frames, about 30 s, without reporting it; the picture that follows
        // is then taken in whatever state the run has reached.
        for (int frame = 0; frame < 60 * 30 && !done(); ++frame) {
            driver_.step();
            bot_->onFrame();
        }
    };
    // In this chart the last tap before 6.1 s is at 5.7 and the next slider starts at 6.3.
    playUntil([] { return __musicPlayer.musicTime > 6.1; });
    shot(name);
    __gameInfo.feverPoint = 200;  // The next judgement starts fever.
    playUntil([] { return __gameInfo.feverTime > 0; });
    const double feverAt = __musicPlayer.musicTime;
    playUntil([&] { return __musicPlayer.musicTime > feverAt + 1.7; });
    shot(name + "-fever");
    bot_->releaseAll();
    driver_.back();
    driver_.run(0.5);
    if (driver_.findButton(GamePopup::TAG_LEAVE)) driver_.tapButton(GamePopup::TAG_LEAVE);
    waitFor(
        "the list after a hidden run",
        [&] {
            if (driver_.findButton(TAG_ALERT_OK)) driver_.tapButton(TAG_ALERT_OK);
            return __gameInfo.currentView == VIEW_MUSIC_LIST;
        },
        30);
    driver_.run(1);
}

// The order matters: the login creates the host, list() adds the songs that everything later
// opens, and ready() puts the raised limits back before the plays use six and seven lanes.
int Shots::run() {
    titleAndLogin();
    tutorial();
    list();
    alerts();
    menus();
    rankings();
    ready();
    play("7001", 4, HIDDEN_NONE, true, "40-play-4-lanes", {.missInFever = true});
    play("7001", 5, HIDDEN_NONE, true, "41-play-5-lanes", {.longScore = true});
    play("7006", 6, HIDDEN_HALF, true, "42-play-6-lanes-hidden");
    play("7005", 7, HIDDEN_ALL, false, "43-play-7-lanes-failed");
    hiddenPlay(4, HIDDEN_HALF, "45-hidden-half-4-lanes");
    hiddenPlay(5, HIDDEN_ALL, "46-hidden-all-5-lanes");
    hiddenPlay(6, HIDDEN_ALL, "47-hidden-all-6-lanes");
    hiddenPlay(7, HIDDEN_HALF, "48-hidden-half-7-lanes");
    if (openReady("7001", 0)) shot("44-ready-after-play");
    if (printLog_)
        for (const std::string& line : driver_.logLines()) std::fprintf(stderr, "log: %s\n", line.c_str());
    std::fprintf(stderr, "tamvelo-shots: %d pictures, %d states missed\n", saved_, missed_);
    // One missed state is enough for exit code 1, even when all the other pictures were saved.
    return missed_ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Saves a picture of every screen, popup and play state of the game."};
    std::string out, lang = "eng", size = "1280x720";
    app.add_option("OUT_DIR", out, "Where the PNG files go")->required();
    app.add_option("--lang", lang, "eng, kor, jpn, chn or idn")
        ->check(CLI::IsMember({"eng", "kor", "jpn", "chn", "idn"}));
    app.add_option("--size", size, "Frame size in pixels, such as 1280x720 or 1024x768");
    bool printLog = false;
    app.add_flag("--log", printLog, "Print the game's log at the end");
    // Returns from main by itself for --help and for arguments it cannot take, such as an unknown
    // language.
    CLI11_PARSE(app, argc, argv);
    int width = 0, height = 0;
    // Both numbers have to be read: "1280" alone gives 1 and is refused, as is any frame below 320
    // by 240. This ends with 2, apart from the 1 for missed states and errors.
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 320 || height < 240) {
        std::fprintf(stderr, "tamvelo-shots: --size takes WxH, such as 1280x720\n");
        return 2;
    }
    try {
        // Built inside the try so that a failure in the constructor, such as an output folder that
        // cannot be created, is also printed and ends with 1.
        Shots shots(out, lang, {float(width), float(height)}, printLog);
        return shots.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamvelo-shots: %s\n", error.what());
        return 1;
    }
}
