// A particle emitter: a node that throws out small pictures that move, fade and die.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

// Settings of an emitter; the presets fill them in and a call site changes what differs.
struct ParticleSettings {
    int totalParticles = 1;
    float duration = -1.0f;      // seconds of emission; -1 = without end
    float emissionRate = 10.0f;  // particles a second
    float life = 4.0f, lifeVar = 1.0f;
    float angle = -90.0f, angleVar = 5.0f;  // degrees, anticlockwise from +x
    float speed = 5.0f, speedVar = 1.0f;
    Vec2 gravity{0.0f, -1.0f};
    Vec2 positionVar{0.0f, 0.0f};
    float startSize = 10.0f, startSizeVar = 5.0f;  // -1 = the texture's own size
    float endSize = -1.0f;                         // -1 = same as the start size
    float startSpin = 0.0f, startSpinVar = 0.0f;
    float endSpin = 0.0f, endSpinVar = 0.0f;
    Color4F startColor{1, 1, 1, 1};
    Color4F endColor{1, 1, 1, 0};
};

class ParticleSystem : public Node {
public:
    ParticleSystem();
    static std::shared_ptr<ParticleSystem> create(const ParticleSettings& settings);
    // The falling-snow preset: particles drift down from the emitter, the first one at once.
    static std::shared_ptr<ParticleSystem> createSnow(int totalParticles);
    std::string_view typeName() const override { return "ParticleSystem"; }

    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }
    const TexturePtr& texture() const { return m_texture; }
    void setGravity(Vec2 g) { m_settings.gravity = g; }
    Vec2 gravity() const { return m_settings.gravity; }
    void setDuration(float seconds) { m_settings.duration = seconds; }
    float duration() const { return m_settings.duration; }
    const ParticleSettings& settings() const { return m_settings; }
    // Particles alive now.
    size_t particleCount() const { return m_particles.size(); }
    // False once emission is over and every particle has died; the emitter then costs nothing per frame.
    bool isActive() const { return m_active || !m_particles.empty(); }
    // How many times, in this process, an emitter's update has ended its activity (emission
    // over, every particle dead). An emitter stops being active only so, so whoever keeps many
    // emitters can look for those that stopped only when this count has moved.
    static uint64_t stoppedCount() { return s_stopped; }
    // Starts the emitter over as it was made: no particles, emission from the beginning and the
    // same random numbers, so an emitter kept for reuse plays exactly as a new one would.
    void resetSystem();

    void onEnter() override;
    // Advances the particles by dt seconds (the emitter schedules this itself while it is active).
    void update(float dt);
    void draw(DrawContext& ctx, const Affine& transform) override;

private:
    struct Particle {
        Vec2 pos, dir;
        float life = 0, size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
    };
    // The particles alive, in the order they are drawn, with a vector's operations. The first
    // one is kept in the emitter itself: an emitter of a single particle (falling hair, many at
    // a time) reads its particle beside the fields each frame reads instead of in a block of
    // its own. A second particle moves them all to the heap.
    class Particles {
    public:
        void reserve(size_t n) {
            if (n > 1) m_heap.reserve(n);
        }
        size_t size() const { return m_onHeap ? m_heap.size() : m_inlineCount; }
        bool empty() const { return size() == 0; }
        Particle* begin() { return m_onHeap ? m_heap.data() : &m_inline; }
        Particle* end() { return begin() + size(); }
        const Particle* begin() const { return m_onHeap ? m_heap.data() : &m_inline; }
        const Particle* end() const { return begin() + size(); }
        Particle& operator[](size_t i) { return begin()[i]; }
        Particle& back() { return begin()[size() - 1]; }
        void push_back(const Particle& p) {
            if (!m_onHeap && m_inlineCount == 0) {
                m_inline = p;
                m_inlineCount = 1;
                return;
            }
            if (!m_onHeap) {
                m_heap.clear();
                m_heap.push_back(m_inline);
                m_onHeap = true;
            }
            m_heap.push_back(p);
        }
        void pop_back() {
            if (m_onHeap)
                m_heap.pop_back();
            else
                m_inlineCount = 0;
        }
        void clear() {
            m_heap.clear();
            m_inlineCount = 0;
            m_onHeap = false;
        }

    private:
        size_t m_inlineCount = 0;
        bool m_onHeap = false;
        Particle m_inline;
        std::vector<Particle> m_heap;
    };

    void emit();
    float random(float var);

    // What each frame's update and drawing read comes first, close to the node's own fields.
    Particles m_particles;
    bool m_active = true;
    double m_elapsed = 0.0;
    double m_emitCounter = 0.0;
    TexturePtr m_texture;
    ParticleSettings m_settings;
    static constexpr std::minstd_rand::result_type kSeed = 12345;
    static inline uint64_t s_stopped = 0;
    std::minstd_rand m_rng{kSeed};
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

}  // namespace engine
