// The penguin's salon: the salon with the penguin's pictures, places and ways out.
#pragma once

#include <memory>

#include <engine/scene.h>

#include "salon/Salon.h"

class santa_female : public quimbletoft::Salon {
public:
    santa_female();
    // A new scene holding one new salon layer.
    static engine::ScenePtr scene();
    // A new, initialised salon layer; null when the initialisation fails.
    static std::shared_ptr<santa_female> create();
};
