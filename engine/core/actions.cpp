/*
 * Changes a node's position, angle, scale, opacity or picture over time, and groups such changes
 * in a row, side by side or endlessly. step() adds up elapsed time and turns it into a progress
 * value t, and update(t) applies that to the target. Groups and easing drive what they hold
 * through startWithTarget(), update() and stop(), so the clock of an action inside one stays
 * unused. startWithTarget() must come before update(), because it records the node's state. An
 * interval object carries the state of its current run, so it can serve one run at a time. The
 * factory functions at the end build the hidden classes.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/sprite.h"

namespace engine {

namespace {
// Sums of frame steps land a hair short of the exact length; within this they count as done.
constexpr double kTimeEpsilon = 1e-6;

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
}  // namespace

// --- Base classes -------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { m_target = target; }
// The null target doubles as the signal that a run was ended: the groups test it between inner
// updates, since a callback may stop the action it runs in.
void Action::stop() { m_target = nullptr; }

// A negative duration becomes 0, and step() then goes straight to t = 1.
ActionInterval::ActionInterval(double duration) : FiniteTimeAction(std::max(0.0, duration)) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstStep = true;
}

void ActionInterval::step(double dt) {
    if (m_firstStep) {
        m_firstStep = false;
        m_elapsed = 0.0;
    }
    m_elapsed += dt;
    // The end yields exactly 1.0, which MoveTo and ScaleTo compare against to land on their goal.
    // With a duration of 1.0 and 0.9999995 elapsed, the tolerance lifts the sum past 1.0 and t is
    // 1.0, not 0.9999995. The zero test comes first, so there is no division by zero.
    const double t = m_duration <= 0.0 ? 1.0 : (m_elapsed + kTimeEpsilon >= m_duration ? 1.0 : m_elapsed / m_duration);
    update(clamp01(t));
}

// Uses the same tolerance as step(), so the step that makes this true has also passed t = 1.0 to
// update().
bool ActionInterval::isDone() const { return m_elapsed + kTimeEpsilon >= m_duration; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

// The frame time plays no part. A group calls update() directly, so m_done changes only when the
// action is stepped on its own.
void ActionInstant::step(double) {
    update(1.0);
    m_done = true;
}

namespace {

// --- Interval actions ---------------------------------------------------------------------

// The by-actions add up when they run together on one node. Each keeps its own base (the
// node's state less its own change so far) and takes into it whatever else changed the node
// since its last step: another by-action, or the game placing the node. So two bounces at once
// bring the node home, and a by-action alone lands exactly where it did from its start.

class MoveBy : public ActionInterval {
public:
    MoveBy(double d, Vec2 by) : ActionInterval(d), m_delta(by) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_base = m_last = t->position();
    }
    void update(double t) override {
        if (!m_target) return;
        // Must run before m_last is overwritten, as the difference is what others did since the
        // last step. With a base of 0, a delta of 10 and t = 0.5 the node stands at 5; if
        // something pushes it to 8, the base becomes 3 and the move ends at 13.
        m_base = m_base + (m_target->position() - m_last);
        m_last = m_base + m_delta * static_cast<float>(t);
        m_target->setPosition(m_last);
    }

private:
    Vec2 m_delta;
    Vec2 m_base, m_last;
};

class MoveTo : public ActionInterval {
public:
    MoveTo(double d, Vec2 to) : ActionInterval(d), m_end(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_start = t->position();
        m_delta = m_end - m_start;
    }
    void update(double t) override {
        if (!m_target) return;
        // Exactly the target at the end, not start + difference.
        m_target->setPosition(t == 1.0 ? m_end : m_start + m_delta * static_cast<float>(t));
    }

private:
    Vec2 m_end;
    Vec2 m_start, m_delta;
};

class JumpBy : public ActionInterval {
public:
    JumpBy(double d, Vec2 by, float height, int jumps)
        : ActionInterval(d), m_delta(by), m_height(height), m_jumps(jumps) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_base = m_last = t->position();
    }
    void update(double t) override {
        if (!m_target) return;
        // The fraction is the progress within the current jump, and 4 * frac * (1 - frac) is a
        // parabola that is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives 0.5,
        // the top of the first arc, and t = 0.5 gives 0, the landing between them.
        const double frac = std::fmod(t * m_jumps, 1.0);
        double y = m_height * 4.0 * frac * (1.0 - frac);
        if (t >= 1.0) y = 0.0;
        const float fx = static_cast<float>(m_delta.x * t);
        const float fy = static_cast<float>(y + m_delta.y * t);
        m_base = m_base + (m_target->position() - m_last);
        m_last = m_base + Vec2{fx, fy};
        m_target->setPosition(m_last);
    }

private:
    Vec2 m_delta;
    float m_height;
    int m_jumps;
    Vec2 m_base, m_last;
};

class RotateBy : public ActionInterval {
public:
    RotateBy(double d, float degrees) : ActionInterval(d), m_delta(degrees) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_base = m_last = t->rotation();
    }
    void update(double t) override {
        if (!m_target) return;
        // Same bookkeeping as MoveBy. Angles are not folded into one turn, so a delta of 720
        // really turns the node twice.
        m_base += m_target->rotation() - m_last;
        m_last = static_cast<float>(m_base + m_delta * t);
        m_target->setRotation(m_last);
    }

private:
    float m_delta;
    float m_base = 0.0f, m_last = 0.0f;
};

class RotateTo : public ActionInterval {
public:
    RotateTo(double d, float degrees) : ActionInterval(d), m_end(degrees) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // Start from the same angle within one turn, then go the shorter way round.
        m_start = std::fmod(t->rotation(), 360.0f);
        // From 350 to 10 the difference is -340, which becomes +20, so the node ends at 370: the
        // same direction as 10, though not the same number. A difference of exactly 180 keeps its
        // sign.
        float diff = std::fmod(m_end, 360.0f) - m_start;
        if (diff > 180.0f) diff -= 360.0f;
        if (diff < -180.0f) diff += 360.0f;
        m_delta = diff;
    }
    void update(double t) override {
        if (m_target) m_target->setRotation(static_cast<float>(m_start + m_delta * t));
    }

private:
    float m_end;
    float m_start = 0.0f, m_delta = 0.0f;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_startX = t->scaleX();
        m_startY = t->scaleY();
    }
    void update(double t) override {
        if (!m_target) return;
        if (t == 1.0) {  // land exactly, so a later scale to the same value sees no difference
            m_target->setScale(m_endX, m_endY);
            return;
        }
        m_target->setScale(static_cast<float>(m_startX + (m_endX - m_startX) * t),
                           static_cast<float>(m_startY + (m_endY - m_startY) * t));
    }

private:
    float m_endX, m_endY;
    float m_startX = 1.0f, m_startY = 1.0f;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(double d, uint8_t to) : ActionInterval(d), m_end(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_start = t->opacity();
    }
    void update(double t) override {
        if (!m_target) return;
        const double v = m_start + (static_cast<double>(m_end) - m_start) * t;
        // Easing can pass a t above 1. Fading from 0 to 255 at t = 1.0877 gives 277, which would
        // wrap round to 21 in eight bits; the clamp holds it at 255.
        m_target->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }

private:
    uint8_t m_end;
    uint8_t m_start = 255;
};

class DelayTime : public ActionInterval {
public:
    using ActionInterval::ActionInterval;
    // Nothing to apply: the duration alone makes a surrounding sequence wait.
    void update(double) override {}
};

class EaseBackOut : public ActionInterval {
public:
    // The base class is initialised before the members, so the duration is read while `inner`
    // still holds the action. The groups below and Animate rely on the same order.
    explicit EaseBackOut(FiniteActionPtr inner) : ActionInterval(inner->duration()), m_inner(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_inner->startWithTarget(t);
    }
    void stop() override {
        m_inner->stop();
        ActionInterval::stop();
    }
    void update(double t) override {
        constexpr double overshoot = 1.70158;
        const double u = t - 1.0;
        // The curve starts at 0, passes 1 and comes back to it. At t = 0.5, u is -0.5 and the
        // result is about 1.088, so a MoveTo over 100 units stands near 108.8 before it settles.
        // The inner action must therefore accept values above 1; the end is passed as exactly 1.0.
        m_inner->update(t >= 1.0 ? 1.0 : u * u * ((overshoot + 1.0) * u + overshoot) + 1.0);
    }

private:
    FiniteActionPtr m_inner;
};

// Runs its steps one after the other. Time left over when a step ends goes to the next one,
// so a sequence lasts exactly the sum of its steps.
class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<FiniteActionPtr> steps) : ActionInterval(total(steps)), m_steps(std::move(steps)) {}
    static double total(const std::vector<FiniteActionPtr>& steps) {
        double d = 0.0;
        for (const auto& s : steps) d += s ? s->duration() : 0.0;
        return d;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        m_current = 0;
        m_started = false;
        m_startTime = 0.0;
    }
    void stop() override {
        // Only the step under way needs stopping: update() has stopped the earlier ones, and the
        // later ones were never started.
        if (m_started && m_current < m_steps.size()) m_steps[m_current]->stop();
        ActionInterval::stop();
    }
    void update(double t) override {
        Node* target = m_target;
        // Progress beyond 1, as easing can give, is held at the full length.
        const double now = t >= 1.0 ? m_duration : t * m_duration;
        // One call may finish several steps. With steps of 0.5 and 1.0 seconds and `now` at 0.7,
        // the first gets 1.0 and is stopped, then the second starts and gets 0.2. Each step starts
        // only after the one before it has applied its end, so it records the node's state from
        // there. Steps of zero length run within the same pass, and the loop ends if a step's
        // callback stops the sequence.
        while (m_current < m_steps.size() && target && m_target) {
            FiniteTimeAction& step = *m_steps[m_current];
            if (!m_started) {
                step.startWithTarget(target);
                m_started = true;
            }
            const double d = step.duration();
            const double local = now - m_startTime;
            if (local + kTimeEpsilon >= d) {
                step.update(1.0);
                step.stop();
                m_startTime += d;
                ++m_current;
                m_started = false;
                continue;
            }
            step.update(d <= 0.0 ? 1.0 : local / d);
            break;
        }
    }

private:
    std::vector<FiniteActionPtr> m_steps;
    size_t m_current = 0;
    bool m_started = false;
    double m_startTime = 0.0;
};

class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<FiniteActionPtr> parts) : ActionInterval(longest(parts)), m_parts(std::move(parts)) {}
    static double longest(const std::vector<FiniteActionPtr>& parts) {
        double d = 0.0;
        for (const auto& p : parts) d = std::max(d, p ? p->duration() : 0.0);
        return d;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // Sizes the flags that stop() and update() index by part, so both need a start first.
        m_done.assign(m_parts.size(), false);
        for (auto& p : m_parts) p->startWithTarget(t);
    }
    void stop() override {
        for (size_t i = 0; i < m_parts.size(); ++i)
            if (!m_done[i]) m_parts[i]->stop();
        ActionInterval::stop();
    }
    void update(double t) override {
        const double now = t * m_duration;
        for (size_t i = 0; i < m_parts.size() && m_target; ++i) {
            // Without this, a finished part would be applied again on every later frame, and a
            // callback would fire each time.
            if (m_done[i]) continue;
            const double d = m_parts[i]->duration();
            if (d <= 0.0 || now + kTimeEpsilon >= d) {
                m_parts[i]->update(1.0);
                m_parts[i]->stop();
                m_done[i] = true;
            } else {
                // Each part runs on its own length: with parts of 0.5 and 2 seconds, one second
                // in, the first is finished and the second is at 0.5.
                m_parts[i]->update(now / d);
            }
        }
    }

private:
    std::vector<FiniteActionPtr> m_parts;
    std::vector<bool> m_done;
};

class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void update(double) override {
        // Calling an empty std::function would throw, so an empty one does nothing.
        if (m_fn) {
            auto fn = m_fn;  // the call may release this action
            fn();
        }
    }

private:
    std::function<void()> m_fn;
};

// Not a FiniteTimeAction, as it has no end, so it cannot be put in a sequence or spawn. It ends
// only through stop().
class RepeatForever : public Action {
public:
    explicit RepeatForever(FiniteActionPtr inner) : m_inner(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        m_inner->startWithTarget(t);
    }
    void stop() override {
        m_inner->stop();
        Action::stop();
    }
    void step(double dt) override {
        const double d = m_inner->duration();
        if (d <= 0.0) {  // an instant action repeats once a frame
            m_inner->update(1.0);
            return;
        }
        m_elapsed += dt;
        // Time left over carries into the next round: with a length of 1.0 and 1.2 elapsed, the
        // inner action gets 1.0, restarts and then gets 0.2. A long frame may complete several
        // rounds. Restarting records the node's state anew, so a MoveBy goes on from where it
        // stands.
        while (m_target && m_elapsed + kTimeEpsilon >= d) {
            m_inner->update(1.0);
            m_elapsed -= d;
            // The inner update may have stopped this action, and starting the inner one on a null
            // target would dereference it.
            if (!m_target) return;
            m_inner->startWithTarget(m_target);
            // The tolerance can end a round slightly early, as with 0.9999995 - 1.0, and would
            // leave a negative time.
            if (m_elapsed < 0.0) m_elapsed = 0.0;
        }
        if (m_target) m_inner->update(m_elapsed / d);
    }
    bool isDone() const override { return false; }

private:
    FiniteActionPtr m_inner;
    double m_elapsed = 0.0;
};

class Animate : public ActionInterval {
public:
    explicit Animate(AnimationPtr animation)
        : ActionInterval(animation ? animation->duration() : 0.0), m_animation(std::move(animation)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // -1 matches no frame, so the update(0.0) that follows sets frame 0 even on a restart.
        m_shown = -1;
        update(0.0);  // the first frame shows at once
    }
    void update(double t) override {
        // A target that is not a Sprite, or is null, gives null here; the action then only takes
        // up its time.
        auto* sprite = dynamic_cast<Sprite*>(m_target);
        if (!sprite || !m_animation || m_animation->frames().empty()) return;
        const auto& frames = m_animation->frames();
        const int n = static_cast<int>(frames.size());
        // Every frame gets an equal share of the duration. With 4 frames, t = 0.5 shows index 2; t
        // = 1.0 gives 4, which the clamp brings back to 3. The tolerance keeps a t just short of a
        // boundary from showing the earlier frame once more.
        int index = static_cast<int>(std::floor(t * n + kTimeEpsilon));
        index = std::clamp(index, 0, n - 1);
        if (index == m_shown) return;
        m_shown = index;
        if (frames[static_cast<size_t>(index)]) sprite->setDisplayFrame(frames[static_cast<size_t>(index)]);
    }

private:
    AnimationPtr m_animation;
    int m_shown = -1;
};

}  // namespace

FiniteActionPtr moveTo(double d, Vec2 to) { return std::make_shared<MoveTo>(d, to); }
FiniteActionPtr moveBy(double d, Vec2 by) { return std::make_shared<MoveBy>(d, by); }
FiniteActionPtr jumpBy(double d, Vec2 by, float height, int jumps) {
    // Zero or fewer jumps count as one, so the arc is not lost.
    return std::make_shared<JumpBy>(d, by, height, std::max(1, jumps));
}
FiniteActionPtr rotateBy(double d, float degrees) { return std::make_shared<RotateBy>(d, degrees); }
FiniteActionPtr rotateTo(double d, float degrees) { return std::make_shared<RotateTo>(d, degrees); }
FiniteActionPtr scaleTo(double d, float s) { return std::make_shared<ScaleTo>(d, s, s); }
FiniteActionPtr scaleTo(double d, float sx, float sy) { return std::make_shared<ScaleTo>(d, sx, sy); }
FiniteActionPtr fadeTo(double d, uint8_t opacity) { return std::make_shared<FadeTo>(d, opacity); }
FiniteActionPtr delayTime(double d) { return std::make_shared<DelayTime>(d); }
FiniteActionPtr easeBackOut(FiniteActionPtr inner) {
    // A null passes through as null, which sequence() and spawn() then drop from their lists.
    if (!inner) return nullptr;
    return std::make_shared<EaseBackOut>(std::move(inner));
}
FiniteActionPtr sequence(std::vector<FiniteActionPtr> steps) {
    // Sequence dereferences its steps without checking, so nulls must go here. An empty list gives
    // an action of zero length that does nothing.
    std::erase(steps, nullptr);
    return std::make_shared<Sequence>(std::move(steps));
}
FiniteActionPtr spawn(std::vector<FiniteActionPtr> parts) {
    std::erase(parts, nullptr);
    return std::make_shared<Spawn>(std::move(parts));
}
FiniteActionPtr callFunc(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
ActionPtr repeatForever(FiniteActionPtr inner) {
    if (!inner) return nullptr;
    return std::make_shared<RepeatForever>(std::move(inner));
}

std::shared_ptr<Animation> Animation::create() { return std::make_shared<Animation>(); }

void Animation::addSpriteFrameWithFileName(const std::string& pictureName) {
    // Order of adding is order of showing. Duplicates are kept, so a picture added twice in a row
    // stays up for two shares of the time.
    m_frames.push_back(Director::instance().textureCache().addImage(pictureName));
}

FiniteActionPtr animate(AnimationPtr animation) { return std::make_shared<Animate>(std::move(animation)); }

}  // namespace engine
