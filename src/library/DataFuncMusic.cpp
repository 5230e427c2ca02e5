// The menu music, the picture behind the menus, and the music and play clock.
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/SetFiles.h"

namespace {

/// Random picks of a set with a picture, beyond the first.
constexpr int kMostRetries = 10;
constexpr int kMostFirstSongTries = 10;
constexpr float kPlayCap90 = 90, kPlayCap180 = 180;

bool isPlayView(MainView view) {
    return view == VIEW_GAME || view == VIEW_MENU_HIDDEN;
}

/// The extension of the extracted copy, which names a file of ours whatever the cache says.
std::string songExtension(const std::string& musicExt) {
    return musicExt == "ogg" ? "ogg" : "mp3";
}

}  // namespace

void DataFunc::setClock(double seconds) {
    clock_ = seconds;
    __musicPlayer.musicTime = static_cast<float>(clock_);
}

void DataFunc::advanceClock(float seconds) {
    // Someone else may have set the clock meanwhile, such as a play that restarts.
    if (static_cast<float>(clock_) != __musicPlayer.musicTime) clock_ = __musicPlayer.musicTime;
    setClock(clock_ + seconds);
}

void DataFunc::playBackgroundMusic(const MusicInfo& set) {
    if (set.fileInfo.zipFilePath.empty() || set.mp3.empty()) return;
    const std::string location = set.fileInfo.zipFilePath + set.fileInfo.zipFileName;
    const bool isFolder = set.fileInfo.fileType == SetFileType::Folder;
    auto files = std::make_unique<SetFiles>(location, set.fileInfo.fileType != SetFileType::Archive);
    // The song that the chosen difficulty names, which need not be the set's last one.
    const std::string song = files->songOf(set);
    if (song.empty()) return;

    SongLoader::Start start{.files = std::move(files), .song = song, .extract = !isFolder};
    if (isFolder) {
        start.file = location + "/" + song;
    } else {
        __musicPlayer.tmpMusicIndex = __musicPlayer.tmpMusicIndex == 1 ? 2 : 1;
        start.file = songCopy(__musicPlayer.tmpMusicIndex, songExtension(set.musicExt));
    }
    // The song is read, extracted and opened on the loader's thread; it starts in a later frame. The one before it
    // ends now, so that its clock cannot run out meanwhile.
    __musicPlayer.duration = 0;
    const int request = stopSong();
    songFile_ = start.file;
    __musicPlayer.songOnItsWay = true;
    songLoader_->load(std::move(start), [this, self = self_, request, location, song](SongLoader::Loaded loaded) {
        auto held = std::make_shared<SongLoader::Loaded>(std::move(loaded));
        engine::mainThread::post(
            self, [this, request, location, song, held] { songLoaded(request, location, song, std::move(*held)); });
    });
}

int DataFunc::stopSong() {
    engine::audio::stopMusic();
    songFile_.clear();
    __musicPlayer.songOnItsWay = false;
    return ++songRequest_;
}

void DataFunc::songLoaded(int request, const std::string& location, const std::string& song,
                          SongLoader::Loaded loaded) {
    if (request != songRequest_) {
        // Overtaken: it never plays, so its copy goes too.
        songLoader_->tidy(songFile_);
        return;
    }
    if (!loaded.extracted || !loaded.song) __musicPlayer.songOnItsWay = false;
    if (!loaded.extracted) {
        engine::log("## cannot extract the song {} of {} ##", song, location);
        return;
    }
    __musicPlayer.duration = 0;
    engine::audio::playMusic(std::move(loaded.song));
    engine::audio::setMusicVolume(1.0f);
    __musicPlayer.musicState = MusicState::Started;
    __musicPlayer.musicFilePath = location + "/" + song;
    if (delegate) delegate->reloadMusicList();
}

std::string DataFunc::songCopy(int index, const std::string& extension) const {
    return docPath_ + kTempFolder + "tmp." + std::to_string(index) + "." + extension;
}

void DataFunc::setBackgroundInfo(MusicInfo set, bool random, int depth, float delay) {
    stopSong();
    randomPick_.reset();
    const auto& list = __musicPlayer.musicList;
    if (list.size() < 2) return;

    if (random) {
        set = list[engine::random32() % list.size()];
        __musicPlayer.musicInfo = set;
    }
    __musicPlayer.duration = 0;
    setClock(0);
    __musicPlayer.beatmapFile = set.arrFile.get(set.beatmapID);
    __musicPlayer.musicState = MusicState::Chosen;

    // A later choice overtakes this one.
    const int choice = ++songChoice_;
    if (random) {
        // Set before the request, which may answer at once.
        randomPick_ = RandomPick{set, choice, depth, delay};
        showBackgroundImage(set);
        return;
    }
    showBackgroundImage(set);
    startChosenSong(set, choice, delay);
}

void DataFunc::startChosenSong(const MusicInfo& set, int choice, float delay) {
    backgroundInfo = set;
    if (delay > 0) {
        runAction(engine::after(delay, [this, choice] {
            if (choice == songChoice_) requestPlayBGMusic();
        }));
    } else {
        playBackgroundMusic(set);
    }
}

void DataFunc::requestPlayBGMusic() {
    playBackgroundMusic(backgroundInfo);
}

void DataFunc::showBackgroundImage(const MusicInfo& set) {
    const int request = ++backgroundRequest_;
    // The stage's own call and the list's extra rows have no set file, and so no archive to open.
    if (__settingInfo.background != SETTING_ON || set.fileInfo.fullnamepath.empty()) {
        backgroundRead(request, std::nullopt);
        return;
    }
    // The shown picture stays until the new one is read and decoded on the loader's thread.
    backgroundLoader_->load(set, [this, self = self_, request](std::optional<engine::Image> picture) {
        auto held = std::make_shared<std::optional<engine::Image>>(std::move(picture));
        engine::mainThread::post(self, [this, request, held] { backgroundRead(request, std::move(*held)); });
    });
}

void DataFunc::backgroundRead(int request, std::optional<engine::Image> picture) {
    if (request != backgroundRequest_) return;
    engine::Sprite* sprite =
        picture ? engine::Sprite::fromTexture(engine::Texture::createPremultiplied(std::move(*picture))) : nullptr;
    if (!randomPick_) {
        placeBackground(sprite);
        return;
    }
    const RandomPick pick = std::move(*randomPick_);
    randomPick_.reset();
    // A pick without a picture gives way to another before anything shows, so the stage never flashes between them.
    if (!sprite && pick.depth < kMostRetries) {
        setBackgroundInfo({}, true, pick.depth + 1, 0);
        return;
    }
    placeBackground(sprite);
    startChosenSong(pick.set, pick.choice, pick.delay);
}

void DataFunc::placeBackground(engine::Sprite* picture) {
    removeChildByTag(TAG_BACKGROUND_IMAGE);
    // Without a picture of the set's own the stage stands behind the menus, never a black screen.
    engine::Sprite* sprite = picture ? picture : engine::Sprite::fromFile("images/png2/bg.png");
    if (!sprite) return;
    sprite->setPosition({__winSize.width / 2, __winSize.height / 2});
    if (picture) {
        const engine::Size size = sprite->getContentSize();
        if (size.width < __winSize.width) {
            sprite->setScale(__winSize.width / size.width);
        } else if (size.height < __winSize.height) {
            sprite->setScale(__winSize.height / size.height);
        }
    }
    addChild(sprite, 0, TAG_BACKGROUND_IMAGE);
}

void DataFunc::playBackgroundFirstAutoLoading(int attempt) {
    for (; attempt < kMostFirstSongTries; ++attempt) {
        const Json::Value& list = __musicPlayer.backgroundMusicList;
        if (!list.isArray() || list.empty()) return;
        const Json::Value& entry = list[static_cast<Json::ArrayIndex>(engine::random32() % list.size())];
        if (!entry.isObject()) continue;
        const int folderType = entry.get("folderType", 0).isInt() ? entry["folderType"].asInt() : 0;
        const std::string folder = folderType == static_cast<int>(FolderType::Songs)
                                       ? Common::loadStringData("SDCARD_PATH")
                                   : folderType == static_cast<int>(FolderType::Documents) ? __docPath + "/"
                                                                                           : "";
        const auto text = [&](const char* key) {
            const Json::Value& value = entry[key];
            return value.isString() ? value.asString() : std::string();
        };
        const std::string zipFileName = text("zipFileName");
        if (folder.empty() || zipFileName.empty() || !engine::files::exists(folder + zipFileName)) continue;

        MusicInfo set = FolderParsingLayer::initMusicInfoStruct();
        set.fileInfo.folderType = static_cast<FolderType>(folderType);
        set.fileInfo.fileType =
            entry["fileType"].isInt() && entry["fileType"].asInt() == 1 ? SetFileType::Folder : SetFileType::Archive;
        set.fileInfo.zipFilePath = folder;
        set.fileInfo.zipFileName = zipFileName;
        set.fileInfo.fullnamepath = folder + zipFileName;
        set.mp3 = text("mp3");
        set.musicExt = text("musicExt");
        playBackgroundMusic(set);
        return;
    }
}

void DataFunc::updateBackgroundMusic(float seconds) {
    if (__musicPlayer.musicList.size() < 2) return;
    if (isPlayView(__gameInfo.currentView)) {
        updatePlayClock(seconds);
    } else {
        updateMenuClock(seconds);
    }
}

void DataFunc::updateMenuClock(float seconds) {
    MusicPlayerStruct& player = __musicPlayer;
    if (player.musicState == MusicState::Started && engine::audio::willPlayMusic()) {
        player.songOnItsWay = false;
        player.musicState = MusicState::Playing;
        player.duration = static_cast<float>(engine::audio::musicDuration());
        setClock(engine::audio::musicPosition());
        engine::audio::setMusicPosition(0);
    }
    if (player.musicState != MusicState::Playing) return;
    advanceClock(seconds);
    if (player.duration > 0 && Common::getCurrentTime() >= player.duration) {
        if (__gameInfo.currentView == VIEW_MUSIC_LIST) {
            setBackgroundInfo({}, true, 0, 0);
        } else {
            setBackgroundInfo(player.musicInfo, false, 0, 0);
        }
    }
}

void DataFunc::updatePlayClock(float seconds) {
    MusicPlayerStruct& player = __musicPlayer;
    if (__gameInfo.playState != PlayState::Playing) return;
    if (player.musicState == MusicState::Started && engine::audio::willPlayMusic()) {
        // Held at its start until the count-down ends.
        player.songOnItsWay = false;
        engine::audio::pauseMusic();
        player.musicState = MusicState::WaitingToResume;
        player.duration = static_cast<float>(engine::audio::musicDuration());
        engine::audio::setMusicPosition(0);
        setClock(0);
        player.scheduleCheckIndex = 0;
        if (player.duration > kPlayCap90 && __gameInfo.playTime == PLAY_TIME_90) {
            player.duration = kPlayCap90;
        } else if (player.duration > kPlayCap180 && __gameInfo.playTime == PLAY_TIME_180) {
            player.duration = kPlayCap180;
        }
    } else if (player.musicState == MusicState::WaitingToResume && engine::audio::isMusicPlaying()) {
        // The one moment at which the clock meets the audio.
        engine::audio::setMusicVolume(1.0f);
        player.musicState = MusicState::Playing;
        setClock(engine::audio::musicPosition());
    }
    if (player.musicState != MusicState::Playing) return;
    advanceClock(seconds);
    if (delegate) delegate->updateNote(seconds);
}
