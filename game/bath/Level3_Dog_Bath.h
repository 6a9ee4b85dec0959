// The penguin's bath: the bath with the penguin's profile.
#pragma once

#include <memory>

#include "bath/Bath.h"

class Level3_Dog_Bath : public quimbletoft::Bath {
public:
    Level3_Dog_Bath() : Bath(quimbletoft::kPenguinBath) {}
    // A new scene holding one new bath layer.
    static engine::ScenePtr scene();
    // A new, initialised bath layer; null when the initialisation fails.
    static std::shared_ptr<Level3_Dog_Bath> create();
};
