// A dress-up room running in the game: entered straight from the splash (as a salon or a bath
// would hand over to it), with readers for its dump state and its nodes.
#pragma once

#include <string>

#include <engine/director.h>
#include <engine/sprite.h>

#include "dressup/DressUpRoom.h"
#include "game_fixture.h"
#include "shell/Screens.h"

namespace qt_test {

class DressUpTest : public GameTest {
protected:
    // Starts the game and switches to the room of that class; the trace and Java calls start empty.
    void enter(quimbletoft::ScreenClass screen) {
        if (running() == nullptr) startGame();
        ASSERT_TRUE(quimbletoft::switchTo(screen));
        frames(1);
        ASSERT_EQ(runningClass(), std::string(quimbletoft::screenClassName(screen)));
        javaCalls.clear();
        trace.events.clear();
    }
    void enterPenguin() { enter(quimbletoft::ScreenClass::Level3_Dog_DressUp); }
    void enterPanda() { enter(quimbletoft::ScreenClass::Level4_Cat_DressUp); }

    quimbletoft::DressUpRoom& room() const { return dynamic_cast<quimbletoft::DressUpRoom&>(*screen()); }
    // A whole number of the room's dump state.
    long state(const std::string& member) const {
        const engine::StateValue s = room().describeState();
        const engine::StateValue* v = s.member(member);
        EXPECT_NE(v, nullptr) << member;
        return v ? static_cast<long>(v->asInt()) : -1;
    }
    engine::Sprite& sprite(const std::string& name) const {
        auto* s = dynamic_cast<engine::Sprite*>(find(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    std::string picture(const std::string& name) const { return sprite(name).pictureName(); }
    engine::Vec2 at(const std::string& name) const {
        engine::Node* n = find(name);
        EXPECT_NE(n, nullptr) << name;
        return n ? n->position() : engine::Vec2{};
    }
    static std::string item(const char* panel, int i) { return std::string(panel) + "[" + std::to_string(i) + "]"; }
    int plays(const std::string& sound) const {
        int n = 0;
        for (const auto& name : trace.audioNames("play")) n += name == sound;
        return n;
    }
};

}  // namespace qt_test
