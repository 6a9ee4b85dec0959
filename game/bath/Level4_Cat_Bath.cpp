/*
 * Both factories pass only a type; its default constructor supplies the panda's profile.
 */
#include "bath/Level4_Cat_Bath.h"

#include "shell/Screen.h"

engine::ScenePtr Level4_Cat_Bath::scene() { return quimbletoft::sceneWith<Level4_Cat_Bath>(); }

std::shared_ptr<Level4_Cat_Bath> Level4_Cat_Bath::create() { return quimbletoft::createLayer<Level4_Cat_Bath>(); }
