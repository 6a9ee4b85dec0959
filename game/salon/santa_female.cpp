/*
 * Binds the shared salon to the penguin's profile; scene() and create() leave construction to
 * shared templates.
 */
#include "salon/santa_female.h"

#include "shell/Screen.h"

santa_female::santa_female() : Salon(quimbletoft::kPenguinSalon) {}

engine::ScenePtr santa_female::scene() { return quimbletoft::sceneWith<santa_female>(); }

std::shared_ptr<santa_female> santa_female::create() { return quimbletoft::createLayer<santa_female>(); }
