// Actions: things that happen to a node over time. Interval actions run for a duration and
// are driven by the fraction of it that has passed; instant actions happen in one step.
// Run one with Node::runAction(). An action object may appear more than once in a sequence:
// each time its turn comes it starts again from the target's state at that moment.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"
#include "engine/types.h"

namespace engine {

class Action {
public:
    virtual ~Action() = default;
    // Binds the action to its node and records the starting state.
    virtual void startWithTarget(Node* target);
    // Detaches the action; the node stays as it is.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    Node* target() const { return m_target; }

protected:
    Node* m_target = nullptr;
};

// An action with a length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    explicit FiniteTimeAction(double duration) : m_duration(duration) {}
    double duration() const { return m_duration; }
    // Applies the state at fraction t (0 to 1) of the duration.
    virtual void update(double t) = 0;

protected:
    double m_duration;
};

using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(double duration);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double elapsed() const { return m_elapsed; }

protected:
    double m_elapsed = 0.0;
    bool m_firstStep = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant() : FiniteTimeAction(0.0) {}
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return m_done; }

protected:
    bool m_done = false;
};

// --- Factories --------------------------------------------------------------------------
// Linear moves, turns, scales and fades. The by-actions (moveBy, jumpBy, rotateBy) add up:
// each step adds its own change to where the node is now, so by-actions running together on
// one node, or a node placed while one runs, end at the sum of all the changes.
FiniteActionPtr moveTo(double duration, Vec2 to);
FiniteActionPtr moveBy(double duration, Vec2 by);
// Jumps `jumps` times along `by`, each arc `height` high.
FiniteActionPtr jumpBy(double duration, Vec2 by, float height, int jumps);
FiniteActionPtr rotateBy(double duration, float degrees);
// Turns to an angle the shorter way round.
FiniteActionPtr rotateTo(double duration, float degrees);
FiniteActionPtr scaleTo(double duration, float scale);
FiniteActionPtr scaleTo(double duration, float sx, float sy);
FiniteActionPtr fadeTo(double duration, uint8_t opacity);
FiniteActionPtr delayTime(double duration);
// Overshoots a little past the end and settles back (back-out easing) on another action.
FiniteActionPtr easeBackOut(FiniteActionPtr inner);
// One after the other; the whole lasts the sum of the parts.
FiniteActionPtr sequence(std::vector<FiniteActionPtr> steps);
// All at once; the whole lasts as long as the longest part.
FiniteActionPtr spawn(std::vector<FiniteActionPtr> parts);
// Calls a function once.
FiniteActionPtr callFunc(std::function<void()> fn);
// Repeats an interval action without end.
ActionPtr repeatForever(FiniteActionPtr inner);

// --- Frame animation --------------------------------------------------------------------
// A list of whole pictures shown one after another, each for `delay` seconds.
class Animation {
public:
    static std::shared_ptr<Animation> create();
    void setDelayPerUnit(float seconds) { m_delay = seconds; }
    float delayPerUnit() const { return m_delay; }
    // Appends a picture file (through the texture cache). A missing picture is kept as an empty
    // frame, so the timing stays the same.
    void addSpriteFrameWithFileName(const std::string& pictureName);
    void addFrame(TexturePtr texture) { m_frames.push_back(std::move(texture)); }
    const std::vector<TexturePtr>& frames() const { return m_frames; }
    double duration() const { return m_delay * static_cast<double>(m_frames.size()); }

private:
    std::vector<TexturePtr> m_frames;
    float m_delay = 0.0f;
};

using AnimationPtr = std::shared_ptr<Animation>;

// Plays an animation on a sprite; the first frame is shown as soon as the action starts.
FiniteActionPtr animate(AnimationPtr animation);

}  // namespace engine
