// When filled wheel faces are sent to the GPU ahead of their wheels: never in the frame that
// filled one, at most one a drawn frame, oldest first, skipping faces gone meanwhile.
#include "scene/FacePreloads.h"

#include <gtest/gtest.h>

#include <memory>

namespace scene {
namespace {

engine::TexturePtr Face() { return std::make_shared<engine::Texture>(4, 4); }

TEST(FacePreloads, WaitForAFrameThatFillsNoneAndGoOneADrawnFrame) {
    FacePreloads p;
    const engine::TexturePtr a = Face(), b = Face(), c = Face();
    // A run's first frame fills one face, the next two frames one each (a Challenges start).
    p.Filled(a);
    EXPECT_EQ(p.Next(10), nullptr) << "not in the frame that filled it";
    p.Filled(b);
    EXPECT_EQ(p.Next(11), nullptr);
    p.Filled(c);
    EXPECT_EQ(p.Next(12), nullptr);
    EXPECT_EQ(p.waiting(), 3u);
    // Then one a drawn frame, in the order filled; undrawn frames (a covering screen) send none.
    EXPECT_EQ(p.Next(13), a);
    EXPECT_EQ(p.Next(13), nullptr) << "the frame after was not drawn";
    EXPECT_EQ(p.Next(13), nullptr);
    EXPECT_EQ(p.Next(14), b);
    EXPECT_EQ(p.Next(15), c);
    EXPECT_EQ(p.Next(16), nullptr);
    EXPECT_EQ(p.waiting(), 0u);
}

TEST(FacePreloads, SkipFacesReleasedMeanwhileAndIgnoreNone) {
    FacePreloads p;
    engine::TexturePtr gone = Face();
    const engine::TexturePtr kept = Face();
    p.Filled(gone);
    p.Filled(nullptr);   // no face: adds nothing to wait for
    EXPECT_EQ(p.Next(1), nullptr);
    p.Filled(kept);
    EXPECT_EQ(p.Next(2), nullptr);
    gone.reset();
    EXPECT_EQ(p.Next(3), kept) << "the released face is skipped, not sent and not waited for";
    EXPECT_EQ(p.waiting(), 0u);
    // A frame that fills nothing sends nothing and needs no draw in between.
    EXPECT_EQ(p.Next(3), nullptr);
}

}  // namespace
}  // namespace scene
