// The game's end of the download web page: opens it, counts the day's downloads and queues what the page asks for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Codes.h"
#include "engine/core/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
struct HttpResponse;
}

class MusicDownloadLayerDelegate {
public:
    virtual ~MusicDownloadLayerDelegate() = default;
    virtual void requestMusicList(bool /*rescan*/) {}
    virtual void musicDownloadStatusChange() {}
    virtual void showView(MainView) {}
};

class MusicDownloadLayer : public engine::Layer {
public:
    static MusicDownloadLayer* create() { return engine::make<MusicDownloadLayer>(); }
    static engine::Scene* scene();
    bool init() override;

    void showWebView();
    /// A message of the page.
    void returnCallFunc(const engine::Dictionary* answer);
    /// TAG_CLOSE closes the page and removes the layer.
    void btnClick(engine::Node* button);

    /// Reading either also refreshes the copy that the platform's thread gets.
    static int getTodayDownloadCnt();
    static int getDownloadLimit();
    struct Counts {
        int limit = 0, today = 0;
    };
    /// That copy. Any thread may ask.
    static Counts publishedCounts();

    /// The name under which a URL's archive is saved in the songs folder.
    static std::string archiveName(const std::string& url);

    void showDownloadAlert(const std::string& url);
    void responseWriteFile(const engine::HttpResponse& answer);
    /// Moves the archive `path` + `name` into a folder of its own among the documents and unpacks it there.
    void unzip(const std::string& path, const std::string& name);
    static bool createDirectory(const std::string& path);
    bool touchBegan(const engine::Touch& touch) override;

    MusicDownloadLayerDelegate* delegate = nullptr;

private:
    void registerWithTouchDispatcher();
    void send(const std::string& call, const std::map<std::string, std::string>& params);
    void sendDownloadCnt();
    void queueDownload(const std::string& url);
};

/// What the exported function needs of the Java environment: it only makes arrays of strings.
struct JNIEnv {};
using jobjectArray = std::vector<std::string>;

jobjectArray getJavaStringArray(JNIEnv* env, const std::string* texts, int n);
/// The daily download limit and the day's count, as decimal texts. The platform calls it on a thread of its own.
jobjectArray Java_com_morvex4_common_WebViewX_requestDownloadCnt(JNIEnv* env);
