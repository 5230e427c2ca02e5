// What a tap on a tile of the list or of the tutorial does.
#include "app/Globals.h"
#include "common/Common.h"
#include "hub/DeletionMark.h"
#include "hub/HubRules.h"
#include "hub/MainLayer.h"

using namespace engine;

void MainLayer::showSubMusicList(const MusicInfo& info) {
    switch (info.status) {
        case STATUS_ROW_GET_MORE: openDownloadPage(); return;
        case STATUS_ROW_RECOMMEND:
            if (__settingInfo.serverStatus.recommend_list.empty()) return;
            downloadRecommended(info);
            break;
        case STATUS_ROW_BACK:
            __musicPlayer.favoriteMode = false;
            if (MenuLayer* menu = menuLayer.get()) menu->setFavoriteBtn();
            // The back row and the get-more row share an id, so the list must be built anew.
            listDirty_ = true;
            showView(VIEW_MUSIC_LIST);
            return;
        default: break;
    }

    const DeletionMark& mark = deletionMark();
    if (!mark.empty()) {
        if (mark.matches(info) && info.fileInfo.fileType == SetFileType::Folder) {
            Common::notiAlert(NOTI_ALERT, Common::lang("alert::noDeleteFolderFile"), TAG_ALERT_OK, TAG_CLOSE, false,
                              false);
        } else if (mark.matches(info)) {
            Common::notiAlert(NOTI_ALERT, Common::lang("alert::deleteMusic"), TAG_DELETE_MUSIC, TAG_KEEP_MUSIC, true,
                              true);
            return;
        }
        clearDeletionMark();
        return;
    }

    if (info.setID == "A_") {
        Common::notiAlert(NOTI_ALERT, Common::lang("alert::noReadOSUFile"), TAG_ALERT_OK, TAG_CANCEL, false, false);
        return;
    }
    if (info.status != STATUS_PLAYABLE) return;

    __musicPlayer.musicInfo = info;
    showView(VIEW_SUB_MUSIC_LIST);
    const MusicInfo& current = __musicPlayer.musicInfo;
    const std::string beatmapFile = current.arrFile.get(current.beatmapID);
    const std::string song = current.fileInfo.fullnamepath + "/" + current.mp3;
    // Two sets may name their .osu files alike, so the song's own path decides too.
    if (beatmapFile != __musicPlayer.beatmapFile || song != __musicPlayer.musicFilePath) {
        if (DataFunc* data = dataFunc.get()) data->setBackgroundInfo(current, false, 0, kSongDelay);
    }
}

void MainLayer::downloadRecommended(const MusicInfo& row) {
    // The list shrinks first, so that the rescan which the download asks for no longer offers the set.
    const std::vector<std::string> urls = hub::takeRecommended(__settingInfo.serverStatus.recommend_list, row.setID);
    for (const std::string& url : urls) {
        MusicDownloadLayer* page = MusicDownloadLayer::create();
        if (!page) continue;
        page->delegate = this;
        addChild(page);
        const Dictionary request{{"callname", "showWebView"},
                                 {"result", "request"},
                                 {"status", "download"},
                                 {"url", url},
                                 {"callback", "close"}};
        page->returnCallFunc(&request);
    }
}
