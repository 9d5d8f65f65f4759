/*
 * Gives cross-promotion tests a network, storage and scene they fully control. The media files are
 * encoded once per suite; per test, the process-wide settings are pointed at private ones and the
 * routes are registered before the server starts. A test then serves a list or hands it to the
 * controller, builds the widgets and pumps frames until the downloads land. Handlers run on the
 * server's threads and share the list and the hit counts with the test under one mutex. Teardown
 * takes the scene down before the services it uses.
 */
#pragma once
// Fixture of the cross-promotion tests: a loopback file host serving the app list, pictures and a
// video the tests encode themselves; a scene with the controller, its loader and the promotion
// widgets as the scene builder makes them; a data directory and preferences of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/ClipWriter.h"
#include "engine/video/VideoPlayer.h"
#include "services/crosspromotion/ADsPromotion.h"
#include "services/crosspromotion/Controller.h"
#include "services/crosspromotion/Loader.h"
#include "support/LoopbackServer.h"

namespace wgtest {

namespace fs = std::filesystem;
namespace cp = Tessaro::CrossPromotion;

/// One record of an app list.
struct App {
    // The test's short form of a list record, turned into JSON by ListOf.
    std::string package;
    std::vector<std::string> promotes;
    // Icon, banner and video are paths on the loopback server, or empty for none. The link is
    // written into the list unchanged.
    std::string icon, banner, video, link;
};

// Base of the end-to-end tests. Controller and widgets are made on request, because some tests
// need their subscriptions or a cached file in place first.
class CrossPromotionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's folders.
        assets_ = fs::temp_directory_path() / ("wg_cp_assets_" + std::to_string(::getpid()));
        fs::create_directories(assets_);
        ASSERT_TRUE(engine::WriteGeneratedClip((assets_ / "clip.mp4").string(), 64, 36, 10, 10));
        // One grey buffer serves both pictures: the banner uses its 40 x 20 x 4 = 3200 bytes, the
        // icon the first 16 x 16 x 4 = 1024.
        std::vector<std::uint8_t> rgba(40 * 20 * 4, 200);
        ASSERT_TRUE(engine::WritePng((assets_ / "banner.png").string(), 40, 20, rgba.data()));
        ASSERT_TRUE(engine::WritePng((assets_ / "icon.png").string(), 16, 16, rgba.data()));
    }
    static void TearDownTestSuite() { fs::remove_all(assets_); }

    void SetUp() override {
        // The test's own thread runs the frames, so it has to count as the main thread.
        engine::MainThread::MarkCurrent();
        dataDir_ = fs::temp_directory_path() /
                   ("wg_cp_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since cached videos would change what gets
        // downloaded.
        fs::remove_all(dataDir_);
        engine::Files::SetDataDir(dataDir_);
        engine::Prefs::DeleteAll();
        engine::PlatformServices::SetCurrent(&platform_);
        // Records the address instead of opening it, and reports success.
        platform_.SetUrlOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        auto& s = server_.server();
        s.Get("/appdata.txt", [this](const httplib::Request& req, httplib::Response& res) {
            // Hit takes the same mutex, which is not recursive, so it must be called before the
            // lock below and not under it.
            Hit(req.path);
            std::lock_guard lock(mutex_);
            res.set_content(list_, "text/plain");
        });
        s.Get(R"(/missing/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            // The body is sent along with the status, so a loader that stored answers without
            // looking at the status would be caught.
            res.status = 404;
            res.set_content("<html>404 Not Found</html>", "text/html");
        });
        s.Get(R"(/cut/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            // Promises 100000 bytes, sends 12 at offset 0, and at the next call, with offset 12,
            // returns false, which drops the connection. The client is left with a partial file.
            res.set_content_provider(100000, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The literal is in two pieces because the f would otherwise be read as another
                // digit of the hex escape. The length is passed explicitly since the text starts
                // with zero bytes.
                if (offset == 0) sink.write("\0\0\0\x18" "ftypmp42", 12);
                return offset == 0;
            });
        });
        // A successful answer with the wrong content: the status is fine, so the failure has to be
        // noticed when the picture is decoded.
        s.Get(R"(/html/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            res.set_content("<html>a page, not a picture</html>", "text/html");
        });
        // Last: routes are matched in the order they were added.
        s.Get(R"(/(.*)\.(png|mp4))", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            // The file is chosen by ending and name, whatever the folder: /a/icon.png gives the
            // icon, another .png the banner, and an .mp4 the clip.
            const std::string file = req.matches[2] == "png" ? (req.path.find("icon") != std::string::npos ? "icon.png" : "banner.png") : "clip.mp4";
            auto bytes = engine::Files::ReadAllText(assets_ / file);
            res.set_content(bytes.value(), req.matches[2] == "png" ? "image/png" : "video/mp4");
        });
        // The port is known from here on, so Url and ListOf give usable addresses only after this.
        server_.Start();
        scene_->AddSystem(std::make_unique<engine::NullRenderer>());
    }
    // The scene goes first, while the server, the platform services and the data directory its
    // components use still exist.
    void TearDown() override {
        scene_.reset();
        server_.Stop();
        // The global pointer refers to a member of this fixture and would dangle after the test.
        engine::PlatformServices::SetCurrent(nullptr);
        engine::Prefs::DeleteAll();
        engine::Files::SetDataDir({});
        fs::remove_all(dataDir_);
    }

    /// The controller and loader, as the scene builder makes them (settings before waking).
    cp::Controller& MakeController(const std::string& listPath = "/appdata.txt") {
        engine::GameObject& object = scene_->CreateObject("CrossPromotion");
        // Kept inactive while the components are added, so that they wake together once the
        // address is set.
        object.SetActive(false);
        auto& c = object.AddComponent<cp::Controller>();
        object.AddComponent<cp::Loader>();
        // An empty path leaves the address empty, so no list is requested and the test feeds
        // OnText itself.
        c.getURL = listPath.empty() ? std::string() : server_.Url(listPath);
        object.SetActive(true);
        return c;
    }
    /// The promotion widgets under a menu object; the ADsPromotion starts with the next frame.
    cp::ADsPromotion& MakePromotion() {
        engine::GameObject& menu = scene_->CreateObject("MainMenu");
        engine::GameObject& banner = scene_->CreateObject("sprBanner", &menu.transform());
        engine::GameObject& icon = scene_->CreateObject("sprIcon", &menu.transform());
        engine::GameObject& panel = scene_->CreateObject("PnlVideo", &menu.transform());
        auto& p = menu.AddComponent<cp::ADsPromotion>();
        p.sprBanner = &banner.AddComponent<engine::UiTexture>();
        p.sprIcon = &icon.AddComponent<engine::UiTexture>();
        panel.AddComponent<engine::UiTexture>();
        p.videoPlayer = &panel.AddComponent<engine::VideoPlayer>();
        p.PnlVideo_ = &panel;
        // The widgets start hidden, so one found active later was switched on by the promotion.
        banner.SetActive(false);
        icon.SetActive(false);
        panel.SetActive(false);
        return p;
    }

    // Builds the JSON by joining strings without escaping, so the values must not contain quotes
    // or backslashes. Each record is marked active.
    std::string ListOf(const std::vector<App>& apps) const {
        std::string out = "{\"apps\":[";
        for (std::size_t i = 0; i < apps.size(); ++i) {
            const App& a = apps[i];
            // An empty path must stay empty; with the server's address in front it would turn into
            // a request for something.
            auto url = [&](const std::string& path) { return path.empty() ? std::string() : server_.Url(path); };
            std::string promoted;
            for (const auto& p : a.promotes) promoted += (promoted.empty() ? "\"" : ",\"") + p + "\"";
            out += (i ? "," : "") + std::string("{\"packageName\":\"") + a.package + "\",\"active\":true," +
                   "\"iconURL\":\"" + url(a.icon) + "\",\"bannerURL\":\"" + url(a.banner) + "\",\"videoURL\":\"" +
                   url(a.video) + "\",\"androidLink\":\"" + a.link + "\",\"promotionPackageName\":[" + promoted + "]}";
        }
        return out + "]}";
    }
    void Serve(const std::vector<App>& apps) {
        std::lock_guard lock(mutex_);
        list_ = ListOf(apps);
    }
    // Asking about a path that was not requested adds an entry of 0, which leaves TotalHits
    // unchanged.
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    int TotalHits() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [p, h] : hits_) n += h;
        return n;
    }
    void Hit(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++hits_[path];
    }
    /// Frames of `dt` game seconds, with a moment of wall time for the loopback answers, until
    /// `done` or 5 s of wall time.
    template <class F>
    bool RunUntil(F done, double dt = 1.0 / 60.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scene_->RunFrame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    /// Runs frames for a while so that anything in flight lands.
    void Settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) {
            scene_->RunFrame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static std::vector<fs::path> CacheFiles() {
        std::vector<fs::path> files;
        std::error_code ec;
        // The folder may not have been created yet; that gives an empty result and not an
        // exception.
        if (fs::exists(cp::Loader::CacheDirectory(), ec))
            for (const auto& e : fs::directory_iterator(cp::Loader::CacheDirectory())) files.push_back(e.path());
        return files;
    }

    static inline fs::path assets_;
    fs::path dataDir_;
    // Held by pointer so that a test can replace the scene midway and TearDown can end it early.
    std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
    LoopbackServer server_;
    engine::PlatformServices platform_;
    std::vector<std::string> opened_;
    // Guards list_ and hits_, which the server's handlers use while the test thread is running.
    std::mutex mutex_;
    std::string list_ = "{\"apps\":[]}";
    std::map<std::string, int> hits_;
};

}  // namespace wgtest
