/*
 * Drives the real game from tests, with a null renderer and a temporary folder for its files.
 * SetUp resets the process state and routes trace events, message boxes and Java calls into lists
 * that tests read; launch then starts the application. From there a test steps time in fixed
 * frames, sends touches in design coordinates and finds nodes by name in the running scene.
 * TearDown reports missing assets as failures before it resets the process state and deletes the
 * folder.
 */
#include "game_fixture.h"

#include <cstdlib>
#include <filesystem>

#include <engine/application.h>
#include <engine/audio.h>
#include <engine/files.h>
#include <engine/java.h>
#include <engine/log.h>
#include <engine/platform.h>
#include <engine/process_state.h>
#include <engine/renderer.h>
#include <engine/user_defaults.h>

#include "bridge/JavaClasses.h"
#include "shell/GameState.h"
#include "shell/Startup.h"

namespace qt_test {

namespace {

struct JavaMethod {
    const char* classPath;
    const char* method;
};

// The Java methods that get a recording handler. Removal goes by method name alone, so a name
// listed under two classes would go from both.
const JavaMethod kJavaMethods[] = {
    {quimbletoft::java::kActivityClass, "showMore"},
    {quimbletoft::java::kActivityClass, "hideMore"},
    {quimbletoft::java::kActivityClass, "mainScreenTrue"},
    {quimbletoft::java::kActivityClass, "mainScreenFalse"},
    {quimbletoft::java::kActivityClass, "getInstance"},
    {quimbletoft::java::kBridgeClass, "SaveImageAndroidJNI"},
    {quimbletoft::java::kBridgeClass, "SaveImageToGallery"},
    {quimbletoft::java::kAnalyticsClass, "setTrackerWithTrackingId"},
    {quimbletoft::java::kAnalyticsClass, "sendScreen"},
};

}  // namespace

// --- RecordingTrace ----------------------------------------------------------------------

void RecordingTrace::onEvent(const engine::TraceEvent& event) {
    events.push_back(event);
    // Names of missing assets are kept apart from the events, so a test that clears events does
    // not hide them from TearDown.
    if (event.kind == "missing") missingAssets.push_back(stringField(event, "name"));
}

// The pointer leads into the event itself and lasts only as long as its fields do. If a key occurs
// twice, the first one counts.
const engine::TraceValue* field(const engine::TraceEvent& event, const std::string& key) {
    for (const auto& [k, v] : event.fields)
        if (k == key) return &v;
    return nullptr;
}

// An absent field, one of another type and an empty text all give an empty string.
std::string stringField(const engine::TraceEvent& event, const std::string& key) {
    const auto* v = field(event, key);
    if (v == nullptr) return {};
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    return {};
}

// Integers and booleans are widened to double, true being 1. An absent or non-numeric field gives
// NaN, which fails an equality check instead of passing for 0.
double numberField(const engine::TraceEvent& event, const std::string& key) {
    const auto* v = field(event, key);
    if (v == nullptr) return NAN;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    return NAN;
}

std::vector<std::string> RecordingTrace::logs() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == "log") out.push_back(stringField(e, "text"));
    return out;
}

// The pointers lead into events, so they must not be used after another event arrives or the list
// is cleared.
std::vector<const engine::TraceEvent*> RecordingTrace::ofKind(const std::string& kind) const {
    std::vector<const engine::TraceEvent*> out;
    for (const auto& e : events)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

std::vector<double> RecordingTrace::audioValues(const std::string& op) const {
    std::vector<double> out;
    // An event without a value still adds a NaN, so positions in the result match the order of the
    // operations.
    for (const auto* e : ofKind("audio"))
        if (stringField(*e, "op") == op) out.push_back(numberField(*e, "value"));
    return out;
}

std::vector<std::string> RecordingTrace::audioNames(const std::string& op) const {
    std::vector<std::string> out;
    for (const auto* e : ofKind("audio"))
        if (stringField(*e, "op") == op) out.push_back(stringField(*e, "name"));
    return out;
}

// Both from and the result count log events only, not all events. With logs A, B, A, a search for
// A from 0 gives 0 and from 1 gives 2.
long RecordingTrace::indexOfLog(const std::string& text, size_t from) const {
    const auto all = logs();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i] == text) return static_cast<long>(i);
    return -1;
}

// --- GameTest ----------------------------------------------------------------------------

void GameTest::SetUp() {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/qt_game_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    dataDir = std::string(made) + "/";

    engine::resetProcessState();
    engine::setLogToStderr(false);
    engine::setWritablePath(dataDir);
    engine::setAssetRoot(QT_TEST_ASSET_DIR);
    engine::UserDefaults::instance().reload();  // a fresh folder: its one "not found" line stays out of the trace
    engine::setTraceSink(&trace);
    quimbletoft::resetGameState();

    engine::Director::instance().setRenderer(engine::createNullRenderer());
    engine::setMessageBoxPresenter([this](const std::string& message, const std::string& title) {
        // The title goes first although it arrives second: message "Done" with title "Save" is
        // kept as "Save|Done".
        messageBoxes.push_back(title + "|" + message);
    });
    registerJavaHandlers();
}

void GameTest::TearDown() {
    if (!m_missingAssetsExpected)
        for (const std::string& name : trace.missingAssets) ADD_FAILURE() << "missing asset: " << name;
    engine::resetProcessState();
    // With an error code passed in, a failed deletion does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void GameTest::registerJavaHandlers() {
    // Clearing first is what makes removeJavaMethod work: a handler registered earlier would
    // otherwise remain for the method now skipped.
    engine::clearJavaHandlers();
    for (const auto& m : kJavaMethods) {
        if (m_missing.count(m.method)) continue;
        const std::string name = m.method;
        engine::registerJavaHandler(m.classPath, m.method, [this, name](const std::vector<std::string>& args) {
            std::string call = name + "(";
            // Arguments are joined by commas without quoting, such as name(a,b); a call without
            // arguments ends in "()".
            for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
            javaCalls.push_back(call + ")");
        });
    }
}

void GameTest::removeJavaMethod(const std::string& method) {
    m_missing.insert(method);
    registerJavaHandlers();
}

void GameTest::launch() {
    auto& director = engine::Director::instance();
    if (!director.hasView()) {
        quimbletoft::rendererInit(1024, 768);
    } else {
        // The process already started the game in an earlier test: start the application
        // again the way the first renderer initialisation does.
        engine::Application::instance()->run();
    }
}

void GameTest::startGame() {
    launch();
    frames(1);
}

void GameTest::startAtMainMenu() {
    startGame();
    tap(centreOf("playSprite"));
    frames(1);
    ASSERT_EQ(runningClass(), "HelloWorld");
}

void GameTest::startAtPetSelection() {
    startAtMainMenu();
    down(centreOf("playSprite"));
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
}

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::instance().mainLoop(1.0 / 60.0);
        // Audio moves on by the same time as the director, so sounds and scenes stay in step.
        engine::audio().advance(1.0 / 60.0);
    }
}

// Rounds up to whole frames: 0.6 s is 36 frames and 0.61 s is 37. The tiny subtraction keeps a
// rounding error just above a whole number from adding a frame.
void GameTest::wait(double seconds) { frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-9))); }

static engine::Vec2 toView(engine::Vec2 design) { return engine::Director::instance().convertToView(design); }

// down, move and up share touch id 0, so together they act as one finger.
void GameTest::down(engine::Vec2 at) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Began, 0, toView(at));
}
void GameTest::move(engine::Vec2 at) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Moved, 0, toView(at));
}
void GameTest::up(engine::Vec2 at) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Ended, 0, toView(at));
}
void GameTest::back() { engine::Director::instance().dispatchBackKey(); }

void GameTest::stroke(engine::Vec2 from, engine::Vec2 to, int steps) {
    down(from);
    // The last move lands on the end point: 4 steps go to 1/4, 2/4, 3/4 and 1 of the way. With 0
    // steps there are no moves.
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    up(to);
}

engine::Scene* GameTest::running() const { return engine::Director::instance().runningScene(); }

std::string GameTest::runningClass() const {
    engine::Scene* scene = running();
    return scene ? scene->className() : std::string();
}

engine::Node* GameTest::screen() const {
    engine::Scene* scene = running();
    if (!scene || scene->children().empty()) return nullptr;
    return scene->children().front().get();
}

// Only stores the settings. The squeeze shows in scenes entered afterwards, so call this before
// switchTo.
void squeezeLaterScenes(const BannerSqueeze& squeeze) {
    auto& defaults = engine::UserDefaults::instance();
    defaults.setFloat("Scale_Ratio", squeeze.scaleY);
    defaults.setBool("Ad_Gravity_Bottom", squeeze.bannerAtBottom);
}

// The centre and four points a tenth of the size in from the corners: a 100 by 50 box at the
// origin gives (50, 25), (10, 5), (90, 5), (10, 45) and (90, 45).
std::vector<engine::Vec2> pointsAllOver(const engine::Rect& box) {
    const float inX = box.width / 10, inY = box.height / 10;
    return {{box.x + box.width / 2, box.y + box.height / 2},
            {box.minX() + inX, box.minY() + inY},
            {box.maxX() - inX, box.minY() + inY},
            {box.minX() + inX, box.maxY() - inY},
            {box.maxX() - inX, box.maxY() - inY}};
}

void carryAStyledPet() {
    for (int i = 0; i < kHairStrandCount; ++i) {
        // Colours run from 1 to 18 and start over, so strand 18 has colour 1 again; styles
        // alternate between 0 and 1.
        Character_HairColor[i] = 1 + i % 18;
        Character_HairStyle[i] = i % 2;
    }
    cat_dressup_dress = 3;
    cat_dressup_sunglass = 5;
    cat_dressup_background = 7;
    cat_dressup_toy = 2;
}

void GameTest::expectTapsAllOverOpen(quimbletoft::ScreenClass screen, const std::string& sprite,
                                     const std::string& opens) {
    SCOPED_TRACE(sprite);
    for (const BannerSqueeze& squeeze : kBannerSqueezes) {
        SCOPED_TRACE(squeeze.name);
        squeezeLaterScenes(squeeze);
        ASSERT_TRUE(quimbletoft::switchTo(screen));
        frames(1);
        // Proves that the squeeze took effect; without it the taps could pass on an unsqueezed
        // scene.
        ASSERT_FLOAT_EQ(running()->scaleY(), squeeze.scaleY);
        for (engine::Vec2 at : pointsAllOver(onScreenBoxOf(sprite))) {
            ASSERT_TRUE(quimbletoft::switchTo(screen));  // a fresh screen each time
            frames(1);
            // Cleared after the switch, so the one scene event expected below can only come from
            // the tap.
            trace.events.clear();
            down(at);
            up(at);
            const auto scenes = trace.ofKind("scene");
            ASSERT_EQ(scenes.size(), 1u) << "at " << at.x << ", " << at.y;
            EXPECT_EQ(stringField(*scenes[0], "scene"), opens);
        }
    }
}

// Depth first, a node before its children, so among equal names the first one met in that order
// wins.
engine::Node* findNode(engine::Node& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (engine::Node* found = findNode(*child, name)) return found;
    return nullptr;
}

engine::Node* GameTest::find(const std::string& name) const {
    engine::Scene* scene = running();
    return scene ? findNode(*scene, name) : nullptr;
}

engine::Vec2 GameTest::centreOf(const std::string& name) const {
    engine::Node* node = find(name);
    EXPECT_NE(node, nullptr) << name;
    if (!node) return {};
    // Hit tests of the screens are made in the layer's space, which is the design area even
    // while the scene is squeezed: map the box up to the layer, not to the scene.
    engine::Rect box = node->boundingBox();
    // The bounding box is already in the parent's space, so a direct child of the layer needs no
    // step. The loop ends at the layer, the node whose parent has no parent, and so leaves out the
    // transforms of layer and scene.
    for (engine::Node* p = node->parent(); p && p->parent() && p->parent()->parent(); p = p->parent())
        box = p->nodeToParentTransform().applyToRect(box);
    return {box.x + box.width / 2, box.y + box.height / 2};
}

engine::Rect GameTest::onScreenBoxOf(const std::string& name) const {
    engine::Node* node = find(name);
    EXPECT_NE(node, nullptr) << name;
    if (!node || !node->parent()) return {};
    // Uses the parent's transform because the box is in the parent's space. Unlike centreOf, this
    // goes through the scene too, so a squeeze is included.
    return node->parent()->nodeToWorldTransform().applyToRect(node->boundingBox());
}

engine::Vec2 GameTest::onScreenCentreOf(const std::string& name) const {
    const engine::Rect box = onScreenBoxOf(name);
    return {box.x + box.width / 2, box.y + box.height / 2};
}

}  // namespace qt_test
