// The panda's dress-up room, with the camera that saves a photo to the gallery, as the penguin's.
#pragma once

#include <memory>

#include <engine/scene.h>

#include "dressup/DressUpRoom.h"

class Level4_Cat_DressUp : public quimbletoft::DressUpRoom {
public:
    Level4_Cat_DressUp() : DressUpRoom(quimbletoft::kPandaDressUp) {}
    // A new scene holding one new panda dress-up room.
    static engine::ScenePtr scene();
    // A new, initialised room; null when the initialisation fails.
    static std::shared_ptr<Level4_Cat_DressUp> create();
};
