/*
 * Gives both pets' rooms their scene and layer factories by handing each concrete class to the
 * same shared templates.
 */
#include "dressup/Level3_Dog_DressUp.h"
#include "dressup/Level4_Cat_DressUp.h"
#include "shell/Screen.h"

engine::ScenePtr Level3_Dog_DressUp::scene() { return quimbletoft::sceneWith<Level3_Dog_DressUp>(); }

std::shared_ptr<Level3_Dog_DressUp> Level3_Dog_DressUp::create() {
    // The concrete type matters: its constructor supplies the profile that DressUpRoom cannot be
    // built without.
    return quimbletoft::createLayer<Level3_Dog_DressUp>();
}

engine::ScenePtr Level4_Cat_DressUp::scene() { return quimbletoft::sceneWith<Level4_Cat_DressUp>(); }

std::shared_ptr<Level4_Cat_DressUp> Level4_Cat_DressUp::create() {
    return quimbletoft::createLayer<Level4_Cat_DressUp>();
}
