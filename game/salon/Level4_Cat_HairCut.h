// The panda's salon: the salon with the panda's pictures, places and ways out.
#pragma once

#include <memory>

#include <engine/scene.h>

#include "salon/Salon.h"

class Level4_Cat_HairCut : public quimbletoft::Salon {
public:
    Level4_Cat_HairCut();
    // A new scene holding one new salon layer.
    static engine::ScenePtr scene();
    // A new, initialised salon layer; null when the initialisation fails.
    static std::shared_ptr<Level4_Cat_HairCut> create();
};
