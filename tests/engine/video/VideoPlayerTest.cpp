// VideoPlayer on clips the test encodes itself: rate, looping, stopping, and broken files.
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/ClipWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("wg_video_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // 10 frames a second, 12 frames: 1.2 s.
        ASSERT_TRUE(engine::WriteGeneratedClip((dir_ / "clip.mp4").string(), 64, 36, 10, 12));
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        engine::MainThread::MarkCurrent();
        renderer_ = &scene_->AddSystem(std::make_unique<engine::NullRenderer>());
        engine::GameObject& object = scene_->CreateObject("Video");
        texture_ = &object.AddComponent<engine::UiTexture>();
        player_ = &object.AddComponent<engine::VideoPlayer>();
    }
    // One frame of the scene, with a moment of wall time for the decoder thread.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene_->RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool StepUntilStopped(double seconds) {
        for (int i = 0; i < seconds * 60 && player_->isPlaying(); ++i) Step();
        return !player_->isPlaying();
    }
    // Lets the decoder fill its queue before the clock starts, so the rate test is not racing it.
    void PlayAndPrime() {
        player_->Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    static inline fs::path dir_;
    std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
    engine::RenderSystem* renderer_ = nullptr;
    engine::UiTexture* texture_ = nullptr;
    engine::VideoPlayer* player_ = nullptr;
};

}  // namespace

TEST_F(VideoPlayerTest, ShowsFramesAtTheClipsRateIntoThePictureThenEnds) {
    player_->isLooping = false;
    player_->SetSource((dir_ / "clip.mp4").string());
    PlayAndPrime();
    Step(33);   // 0.55 s: frames at 0.0 .. 0.5 are due
    EXPECT_NEAR(static_cast<double>(player_->framesShown()), 6.0, 1.0);
    ASSERT_NE(player_->picture(), nullptr);
    EXPECT_EQ(player_->picture()->width(), 64);
    EXPECT_EQ(player_->picture()->height(), 36);
    EXPECT_NE(player_->pictureId(), 0u);
    EXPECT_EQ(texture_->picture(), player_->pictureId());
    EXPECT_EQ(renderer_->PictureSize(player_->pictureId()), glm::ivec2(64, 36));
    // The picture holds decoded pixels, not the blank it was made with.
    int lit = 0;
    for (std::size_t i = 0; i < player_->picture()->pixels().size(); i += 4) lit += player_->picture()->pixels()[i] > 40;
    EXPECT_GT(lit, 100);
    engine::LogCapture log;
    ASSERT_TRUE(StepUntilStopped(3));
    EXPECT_TRUE(log.Contains("Video: finished"));
    EXPECT_GE(player_->framesShown(), 10u);
    EXPECT_LE(player_->framesShown(), 12u);
}

TEST_F(VideoPlayerTest, LoopsUntilStoppedOrDeactivated) {
    player_->SetSource((dir_ / "clip.mp4").string());
    PlayAndPrime();
    Step(60 * 3);   // 2.5 loops of the clip
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_GT(player_->framesShown(), 20u);
    player_->Stop();
    const auto shown = player_->framesShown();
    Step(10);
    EXPECT_EQ(player_->framesShown(), shown);
    player_->Play();
    Step(5);
    player_->gameObject().SetActive(false);
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(VideoPlayerTest, BrokenOrMissingFilesEndCleanlyWithALogLine) {
    const fs::path garbage = dir_ / "garbage.mp4";
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    // The first part of a real clip: its index is missing.
    const fs::path cut = dir_ / "cut.mp4";
    {
        std::ifstream in(dir_ / "clip.mp4", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    }
    for (const fs::path& file : {garbage, cut, dir_ / "absent.mp4"}) {
        SCOPED_TRACE(file.string());
        engine::LogCapture log;
        player_->SetSource(file.string());
        player_->Play();
        ASSERT_TRUE(StepUntilStopped(5));
        EXPECT_EQ(log.Count("Video: cannot play " + file.string()) + log.Count("Video: finished " + file.string()), 1u);
    }
}
