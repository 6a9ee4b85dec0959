// The page turn: a page that rolls over (not a cross-fade), turning forwards or back, and
// handing over to the incoming scene at the end. Pictures at half way are kept as
// page_turn_forwards.png and page_turn_backwards.png.
#include <string>

#include "../../support/pictures.h"
#include "engine/frame_keeping.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "gl_fixture.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;
using gltest::Rgba;
using testsupport::gradient;

struct Census {
    double in = 0, out = 0, crossFade = 0, other = 0;  // fractions of the window's pixels
};

bool close(const uint8_t* p, Rgba c, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - c[i]) > tolerance) return false;
    return true;
}

// A node that counts how often it is drawn.
class DrawCounter : public Node {
public:
    void draw(DrawContext&, const Affine&) override { ++draws; }
    int draws = 0;
};

class PageTurnTest : public GlSceneTest {
protected:
    static constexpr Rgba kIn{255, 0, 0, 255};
    static constexpr Rgba kOut{0, 0, 255, 255};

    ScenePtr solidScene(const std::string& picture, Rgba colour) {
        makePicture(picture, kWidth, kHeight, colour);
        auto scene = Scene::create();
        auto sprite = Sprite::create(picture);
        sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(sprite);
        return scene;
    }

    // Runs the outgoing scene, then turns to the incoming one over one second.
    TransitionScene* startTurn(bool backwards) {
        Director& d = Director::instance();
        d.runWithScene(solidScene("out.png", kOut));
        frames(1);
        in = solidScene("in.png", kIn);
        d.replaceScene(TransitionPageTurn::create(1.0, in, backwards));
        frames(1);
        auto* turn = dynamic_cast<TransitionScene*>(d.runningScene());
        EXPECT_NE(turn, nullptr);
        return turn;
    }

    static Census census(const Image& image) {
        Census c;
        const double n = static_cast<double>(image.width) * image.height;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.at(x, y);
                if (close(p, kIn, 2))
                    c.in += 1 / n;
                else if (close(p, kOut, 2))
                    c.out += 1 / n;
                else if (close(p, {128, 0, 128, 255}, 40))
                    c.crossFade += 1 / n;
                else
                    c.other += 1 / n;
            }
        return c;
    }

    ScenePtr in;
};

TEST_F(PageTurnTest, HalfWayShowsBothScenesAndARolledPage) {
    struct Case {
        bool backwards;
        const char* file;
        Rgba topLeft, bottomRight;  // what the two far corners show at half way
    };
    const Case cases[] = {
        {false, "page_turn_forwards.png", kOut, kIn},  // the outgoing page rolls away to the left
        {true, "page_turn_backwards.png", kIn, kOut},  // the incoming page rolls in from the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TransitionScene* turn = startTurn(c.backwards);
        ASSERT_NE(turn, nullptr);
        frames(30);
        EXPECT_NEAR(turn->progress(), 0.5, 0.01);
        const Image frame = readWindow();
        ASSERT_TRUE(savePng(frame, c.file));

        const Census n = census(frame);
        EXPECT_GT(n.in, 0.1);
        EXPECT_GT(n.out, 0.1);
        EXPECT_GT(n.other, 0.1) << "no rolled, shaded page";
        EXPECT_LT(n.crossFade, 0.01) << "looks like a cross-fade";
        EXPECT_TRUE(near(frame, 4, kHeight - 5, c.topLeft, std::string("corner_") + c.file, 2));
        EXPECT_TRUE(near(frame, kWidth - 5, 4, c.bottomRight, std::string("corner_") + c.file, 2));

        // The back of the page is shaded: the rolled part holds many different tones.
        std::vector<int> tones(256, 0);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* p = frame.at(x, y);
                if (!close(p, kIn, 2) && !close(p, kOut, 2)) ++tones[p[1]];
            }
        EXPECT_GT(std::count_if(tones.begin(), tones.end(), [](int k) { return k > 0; }), 20);
        Director::instance().reset();
    }
}

// Every frame of a turn drawn by what changed is the picture of the same frame drawn whole,
// while a sprite moves in each scene (the incoming one runs; the outgoing one must not show
// its move) and each scene holds a picture copied over it, alpha and all, so that neither
// page is opaque everywhere and what lies below them shows. A frame in the middle of the turn redraws only part of the
// window.
TEST_F(PageTurnTest, EveryFrameIsTheWholeFramesPictureAndRedrawsOnlyWhatMoves) {
    ASSERT_TRUE(savePng(gradient(40, 30), (assets / "grad.png").string()));
    const auto withMoverAndVeil = [](const ScenePtr& scene) {
        auto mover = Sprite::create("grad.png");
        mover->setPosition(60, 60);
        scene->addChild(mover);
        scene->schedule("move", 0.0f, [mover](float) { mover->setPosition(mover->position() + Vec2{3, 1}); });
        auto veil = Sprite::create("grad.png");
        veil->setPosition(kWidth * 0.4f, kHeight * 0.6f);
        veil->setScale(3.0f);
        veil->setOpacity(150);
        veil->setBlendFunc({BlendFactor::One, BlendFactor::Zero});  // its alpha replaces the scene's
        scene->addChild(veil);
    };
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        Director& d = Director::instance();
        d.setFrameKeeping(keepWindowBuffer());
        ScenePtr out = solidScene("out.png", kOut);
        withMoverAndVeil(out);
        d.runWithScene(out);
        frames(1);
        in = solidScene("in.png", kIn);
        withMoverAndVeil(in);
        d.replaceScene(TransitionPageTurn::create(1.0, in, backwards));
        int partial = 0;
        for (int i = 0; i < 64; ++i) {  // past the end, to the hand-over
            d.mainLoop(kFrame, false);
            const auto [report, difference] = drawByDamageThenWhole("page_turn_fail");
            ASSERT_EQ(difference, "") << "frame " << i;
            if (!report.whole && report.pixels < kWidth * kHeight * 3 / 4) ++partial;
        }
        EXPECT_GT(partial, 30);
        d.reset();
    }
    Director::instance().setFrameKeeping(keepOffscreenCopy());  // the default, for the tests after
}

// Whichever way it turns, the outgoing scene gives way step by step and the incoming one then runs.
TEST_F(PageTurnTest, IncomingSceneTakesOverAndRunsAtTheEnd) {
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        TransitionScene* turn = startTurn(backwards);
        ASSERT_NE(turn, nullptr);
        EXPECT_GT(census(readWindow()).out, 0.99);
        // The outgoing scene gives way step by step (forwards uncovered, backwards covered).
        double last = 1.0;
        for (int step = 0; step < 3; ++step) {
            frames(10);
            const double left = census(readWindow()).out;
            EXPECT_LT(left, last) << "after " << (step + 1) * 10 << " frames";
            last = left;
        }
        frames(35);
        EXPECT_EQ(Director::instance().runningScene(), in.get());
        EXPECT_GT(census(readWindow()).in, 0.99);
        Director::instance().reset();
    }
}

// The outgoing scene stands still during the turn, so it is drawn into its picture once;
// the incoming one is drawn every frame. After the graphics context is lost in the middle of
// the turn, the outgoing picture is taken again and the turn goes on looking the same.
TEST_F(PageTurnTest, OutgoingSceneIsCapturedOnceAndAgainAfterAContextLoss) {
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        Director& d = Director::instance();
        ScenePtr out = solidScene("out.png", kOut);
        auto outCounter = std::make_shared<DrawCounter>();
        out->addChild(outCounter);
        d.runWithScene(out);
        frames(1);
        in = solidScene("in.png", kIn);
        auto inCounter = std::make_shared<DrawCounter>();
        in->addChild(inCounter);
        d.replaceScene(TransitionPageTurn::create(1.0, in, backwards));
        frames(1);  // the turn's first frame, which captures the outgoing scene
        const int outBefore = outCounter->draws;
        frames(20);
        EXPECT_EQ(outCounter->draws, outBefore);
        EXPECT_GE(inCounter->draws, 20);
        const Census before = census(readWindow());

        ASSERT_TRUE(window->recreateContext());
        d.recoverGraphics();
        frames(1);
        EXPECT_EQ(outCounter->draws, outBefore + 1);
        const Census after = census(readWindow());
        EXPECT_NEAR(after.out, before.out, 0.05);
        EXPECT_NEAR(after.in, before.in, 0.05);
        EXPECT_GT(after.out, 0.1);
        d.reset();
    }
}

}  // namespace
