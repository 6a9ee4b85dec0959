/*
 * Names the penguin's bath as the type the shared scene and layer templates build.
 */
#include "bath/Level3_Dog_Bath.h"

#include "shell/Screen.h"

engine::ScenePtr Level3_Dog_Bath::scene() { return quimbletoft::sceneWith<Level3_Dog_Bath>(); }

std::shared_ptr<Level3_Dog_Bath> Level3_Dog_Bath::create() { return quimbletoft::createLayer<Level3_Dog_Bath>(); }
