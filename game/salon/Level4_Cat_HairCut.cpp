/*
 * Hands the panda's profile to the shared salon and builds its layer and scene through the shell's
 * templates.
 */
#include "salon/Level4_Cat_HairCut.h"

#include "shell/Screen.h"

Level4_Cat_HairCut::Level4_Cat_HairCut() : Salon(quimbletoft::kPandaSalon) {}

engine::ScenePtr Level4_Cat_HairCut::scene() { return quimbletoft::sceneWith<Level4_Cat_HairCut>(); }

std::shared_ptr<Level4_Cat_HairCut> Level4_Cat_HairCut::create() {
    return quimbletoft::createLayer<Level4_Cat_HairCut>();
}
