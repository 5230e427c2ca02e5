// The data hub, an invisible layer under the menus. It loads the settings and runs the start-up chain with the
// platform, and then keeps the music and play clock, the score caches, the downloads and the thumbnails going.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/MusicInfo.h"
#include "engine/core/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "library/BackgroundLoader.h"
#include "library/QNAssetsManager.h"
#include "library/SongLoader.h"
#include "library/Worker.h"
#include "widgets/RemoteImage.h"

struct ServerResult;

class DataFuncDelegate {
public:
    virtual ~DataFuncDelegate() = default;
    /// With each answer about the banner.
    virtual void initMainView() {}
    /// Shortly after a download has started or ended.
    virtual void musicDownloadStatusChange() {}
    /// With each tick of a play's clock.
    virtual void updateNote(float /*seconds*/) {}
    virtual void setSubMusicList(const MusicInfo&) {}
    /// A song has started.
    virtual void reloadMusicList() {}
    virtual void resumeGame() {}
    /// With TAG_LOGOUT_FACEBOOK when the platform has signed the player out.
    virtual void btnAlertClick(engine::Node* /*button*/) {}
};

class DataFunc : public engine::Layer, public QNAssetsManagerDelegateProtocol, public RemoteImageDelegate {
public:
    /// The interval at which the hub schedules updateBackgroundMusic.
    static constexpr float kMusicTick = 0.01f;

    static DataFunc* create() { return engine::make<DataFunc>(); }
    static engine::Scene* scene();
    /// Loads every stored setting and makes a new user record.
    DataFunc();
    ~DataFunc() override;
    /// Loads the language pack, and empties the temporary folder once a week.
    bool init() override;

    // The start-up chain.
    void initData();
    void requestNetworkCheck();
    void showLeaderboard();
    void returnCallFuncDeviceInfo(const engine::Dictionary* answer);
    void returnCallFuncAdmob(const engine::Dictionary* answer);
    void returnCallFuncNetwork(const engine::Dictionary* answer);
    void returnCallFuncGameCenterLogout();

    // Music.
    /// Chooses the set, or a random one, whose picture shows and whose song starts after `delay` seconds. A random
    /// pick starts its song once its picture is read, and gives way to another pick when it has none.
    void setBackgroundInfo(MusicInfo set, bool random, int depth, float delay);
    void playBackgroundMusic(const MusicInfo& set);
    void requestPlayBGMusic();
    /// The set's own picture, or else the plain stage, takes the place of the shown one in a later frame, once the
    /// picture has been read on the loader's thread. A later call overtakes this one.
    void showBackgroundImage(const MusicInfo& set);
    /// Starts a song of the last run's library, before the list exists.
    void playBackgroundFirstAutoLoading(int attempt);
    void updateBackgroundMusic(float seconds);

    // What the disk refused, as a full one does.
    /// Tells the player of it once, between runs.
    void tellOfWaitingFiles(float seconds);
    /// Tries again to write it.
    void writeWaitingFiles(float seconds);

    // Rankings and best scores.
    /// Its answer, or its failure, clears the ready screen's loading mark of that difficulty.
    void requestMusicScoreRank(const MusicInfo& set);
    void requestUserMusicScoreAll();
    void responseMusicScoreRank(const ServerResult& result);
    void responseUserMusicScoreAll(const ServerResult& result);

    // Downloads and thumbnails.
    void updateDownload(float seconds);
    /// Tells the delegate that the downloads have changed.
    void reloadMusicList();
    void onError(QNAssetsManager* manager, QNAssetsManager::ErrorCode code) override;
    void onSuccess(QNAssetsManager* manager) override;
    /// On a loader's thread.
    void responseZipImage(const MusicInfo& set) override;

    DataFuncDelegate* delegate = nullptr;

private:
    struct AlbumImageJob;
    /// A random pick of the menu, whose song waits for the answer about its picture.
    struct RandomPick {
        MusicInfo set;
        int choice = 0;
        int depth = 0;
        float delay = 0;
    };
    /// A finished download whose archive a worker reads.
    struct DownloadRead {
        std::string url;
        std::weak_ptr<QNAssetsManager> manager;  ///< That finished it, so that a later transfer is told from it.
        std::optional<MusicInfo> row;            ///< Once read.
        std::unique_ptr<Worker> worker;
    };

    /// Stops the song, and the start of any song still on its way. Gives the number of the next start.
    int stopSong();
    void songLoaded(int request, const std::string& location, const std::string& song, SongLoader::Loaded loaded);
    /// The extracted copy of an archived song in the data folder; index 1 and 2 take turns.
    std::string songCopy(int index, const std::string& extension) const;
    void startChosenSong(const MusicInfo& set, int choice, float delay);
    /// `picture` holds premultiplied pixels, or nothing for a set without a picture that can be shown.
    void backgroundRead(int request, std::optional<engine::Image> picture);
    /// Null for the plain stage.
    void placeBackground(engine::Sprite* picture);
    void updateMenuClock(float seconds);
    void updatePlayClock(float seconds);
    void setClock(double seconds);
    void advanceClock(float seconds);

    void rankingArrived(const ServerResult& result, const std::string& askedSet, const std::string& askedBeatmap);
    void startDownload(const std::string& url, MusicInfo& entry);
    void downloadRead(const std::string& url, MusicInfo row);
    /// Puts the read set in the list, unless its download was deleted meanwhile.
    void listDownload(DownloadRead& read);
    void endDownload(const std::string& url);
    void updateAlbumImages();
    /// Decodes, scales and writes one thumbnail, on the loader's worker.
    static bool createAlbumImage(AlbumImageJob& job);
    void albumImageDone(const std::string& setID, bool made);

    const engine::Weak<engine::Object> self_{this};  ///< Made here, because a worker cannot.
    const std::string docPath_;                      ///< For the thumbnail workers, which may not read the globals.
    MusicInfo backgroundInfo;
    int songChoice_ = 0;    ///< Counts choices, so that a delayed start knows when it has been overtaken.
    int songRequest_ = 0;   ///< Counts starts and stops, so that a loaded song knows when it has been overtaken.
    std::string songFile_;  ///< What the latest start plays, until the song is stopped.
    std::unique_ptr<SongLoader> songLoader_;
    int backgroundRequest_ = 0;  ///< Counts pictures asked for, so that an answer knows when it has been overtaken.
    std::optional<RandomPick> randomPick_;  ///< Until the picture of the latest request is read.
    std::unique_ptr<BackgroundLoader> backgroundLoader_ = std::make_unique<BackgroundLoader>();
    double clock_ = 0;  ///< What MusicPlayerStruct::musicTime is rounded from.
    std::map<std::string, engine::Ref<RemoteImage>> albumImageLoaders;
    int albumImageCount = 0;
    std::map<std::string, std::unique_ptr<Worker::Busy>> albumImageWork_;  ///< Until each loader's answer is in.
    std::deque<DownloadRead> downloadReads_;  ///< In the order in which the downloads ended.
};
