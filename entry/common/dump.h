// The state dump of the headless runner: the running scene as a tree of nodes, the shared
// game state, the user defaults and the audio state, as one JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/state.h"

namespace player {

// One node and its children: type, name, picture, place, look, boxes, actions, children.
nlohmann::ordered_json dumpNode(const engine::Node& node);
// A screen's described state as JSON: numbers tidied to their shortest float form.
nlohmann::ordered_json stateToJson(const engine::StateValue& value);
// The engine's side of the dump: frame, scene, animating, defaults, audio and root.
nlohmann::ordered_json dumpEngineState();
// The whole dump: frame, scene, animating, globals (as given: the game's shared variables
// by name), defaults, audio, root.
nlohmann::ordered_json dumpState(nlohmann::ordered_json globals);

}  // namespace player
