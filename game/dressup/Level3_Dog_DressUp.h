// The penguin's dress-up room, with the camera that saves a photo to the gallery.
#pragma once

#include <memory>

#include <engine/scene.h>

#include "dressup/DressUpRoom.h"

class Level3_Dog_DressUp : public quimbletoft::DressUpRoom {
public:
    Level3_Dog_DressUp() : DressUpRoom(quimbletoft::kPenguinDressUp) {}
    // A new scene holding one new penguin dress-up room.
    static engine::ScenePtr scene();
    // A new, initialised room; null when the initialisation fails.
    static std::shared_ptr<Level3_Dog_DressUp> create();
};
