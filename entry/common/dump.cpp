/*
 * Builds one ordered JSON object from the live engine. dumpState() takes the engine's part from
 * dumpEngineState() and sets the caller's globals in the middle of it; the engine's part reaches
 * the scene tree through dumpNode(), which calls itself for the children. The values are read from
 * the director, the audio engine and the user defaults at the moment of the call, and nothing is
 * kept between dumps. The JSON type keeps keys in insertion order, so the order of the assignments
 * is the order of the output.
 */
#include "dump.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/user_defaults.h"
#include "trace_writer.h"

namespace player {
namespace {

using Json = nlohmann::ordered_json;

Json box(const engine::Rect& r) { return Json::array({tidy(r.x), tidy(r.y), tidy(r.width), tidy(r.height)}); }

// Gives null both for a node that is neither kind and for an empty picture name, so "picture" is
// present on each node either way.
Json pictureOf(const engine::Node& node) {
    const std::string* name = nullptr;
    if (const auto* item = dynamic_cast<const engine::MenuItemImage*>(&node)) {
        name = &item->pictureName();
    } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        name = &sprite->pictureName();
    }
    if (!name || name->empty()) return nullptr;
    return *name;
}

}  // namespace

// Lists and objects are converted by recursion, so the call depth follows the nesting of the
// value.
Json stateToJson(const engine::StateValue& v) {
    using Kind = engine::StateValue::Kind;
    switch (v.kind()) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return v.asBool();
        case Kind::Int: return v.asInt();
        // Narrowed to float before tidying, so digits beyond float precision are dropped:
        // 0.123456789 becomes about 0.12345679.
        case Kind::Number: return tidy(static_cast<float>(v.asNumber()));
        case Kind::Text: return v.asText();
        case Kind::List: {
            Json out = Json::array();
            for (const engine::StateValue& item : v.asList()) out.push_back(stateToJson(item));
            return out;
        }
        case Kind::Object: {
            Json out = Json::object();
            for (const auto& [name, item] : v.asObject()) out[name] = stateToJson(item);
            return out;
        }
    }
    // Reached only when kind() is none of the listed values. The switch has no default, which lets
    // a compiler warn about a Kind added later and not handled here.
    return nullptr;
}

namespace {

Json sceneName() {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    if (scene->isTransition()) return "transition";
    return scene->className();
}

// Sorted by key, as the defaults keep them. Appended, not looked up: an ordered object finds a
// key by walking its list, which would make a dump of many keys quadratic.
Json defaults() {
    Json out = Json::object();
    // emplace_back() on the underlying container does not look for an existing key, so this relies
    // on the keys of values() being unique.
    Json::object_t& object = out.get_ref<Json::object_t&>();
    const auto& values = engine::UserDefaults::instance().values();
    object.reserve(values.size());
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value)) {
            object.emplace_back(key, *b);
        } else {
            // Anything that is not a bool is taken as a float; a further alternative in the
            // variant would make std::get throw here.
            object.emplace_back(key, tidy(std::get<float>(value)));
        }
    }
    return out;
}

Json audioState() {
    engine::AudioEngine& a = engine::audio();
    Json effects = Json::array();
    for (const engine::PlayingEffect& e : a.playingEffects()) {
        effects.push_back(Json{{"id", e.id}, {"name", e.name}, {"loop", e.loop}});
    }
    const std::string music = a.backgroundMusic();
    return Json{{"effectsVolume", tidy(a.effectsVolume())},
                {"musicVolume", tidy(a.backgroundMusicVolume())},
                {"music", music.empty() ? Json(nullptr) : Json(music)},
                {"musicPlaying", a.isBackgroundMusicPlaying()},
                {"effects", std::move(effects)}};
}

}  // namespace

// Depth first, children in the order node.children() holds them. A reader must treat "enabled" and
// "state" as optional: the first appears only on menu items, the second only on layers that
// describe a state.
Json dumpNode(const engine::Node& node) {
    Json out;
    out["type"] = std::string(node.typeName());
    out["name"] = node.name();
    out["picture"] = pictureOf(node);
    out["x"] = tidy(node.position().x);
    out["y"] = tidy(node.position().y);
    out["anchor"] = Json::array({tidy(node.anchorPoint().x), tidy(node.anchorPoint().y)});
    out["scaleX"] = tidy(node.scaleX());
    out["scaleY"] = tidy(node.scaleY());
    out["rotation"] = tidy(node.rotation());
    out["z"] = node.zOrder();
    out["order"] = node.drawOrder();
    out["opacity"] = node.opacity();
    out["visible"] = node.isVisible();
    out["tag"] = node.tag();
    out["box"] = box(node.boundingBox());
    out["worldBox"] = box(node.worldBoundingBox());
    out["actions"] = node.numberOfRunningActions();
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(&node)) out["enabled"] = item->isEnabled();
    if (const auto* layer = dynamic_cast<const engine::Layer*>(&node)) {
        engine::StateValue state = layer->describeState();
        if (!state.isNull()) out["state"] = stateToJson(state);
    }
    Json children = Json::array();
    for (const engine::NodePtr& child : node.children()) children.push_back(dumpNode(*child));
    out["children"] = std::move(children);
    return out;
}

Json dumpEngineState() {
    engine::Director& director = engine::Director::instance();
    Json out;
    out["frame"] = director.frameCount();
    out["scene"] = sceneName();
    out["animating"] = director.isAnimating();
    out["defaults"] = defaults();
    out["audio"] = audioState();
    const engine::Scene* scene = director.runningScene();
    out["root"] = scene ? dumpNode(*scene) : Json(nullptr);
    return out;
}

Json dumpState(Json globals) {
    Json engineState = dumpEngineState();
    Json out;
    // These three are small and copied; the larger parts below are moved, which is fine because
    // engineState is not read again. A key that dumpEngineState() does not write would come out as
    // null, not as an error, so rename keys in both places.
    for (const char* key : {"frame", "scene", "animating"}) out[key] = engineState[key];
    out["globals"] = std::move(globals);
    for (const char* key : {"defaults", "audio", "root"}) out[key] = std::move(engineState[key]);
    return out;
}

}  // namespace player
