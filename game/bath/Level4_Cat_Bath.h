// The panda's bath: the bath with the panda's profile.
#pragma once

#include <memory>

#include "bath/Bath.h"

class Level4_Cat_Bath : public quimbletoft::Bath {
public:
    Level4_Cat_Bath() : Bath(quimbletoft::kPandaBath) {}
    // A new scene holding one new bath layer.
    static engine::ScenePtr scene();
    // A new, initialised bath layer; null when the initialisation fails.
    static std::shared_ptr<Level4_Cat_Bath> create();
};
