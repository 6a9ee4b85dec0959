// The particle emitter. Particles live in the emitter's own coordinates, so they follow the
// node's position, scale and rotation; each is drawn as a quad of the emitter's texture.
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/renderer.h"

namespace engine {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clamping comes before the cast so that a channel outside 0 to 1 cannot wrap round; 0.5 gives
// 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

ParticleSystem::ParticleSystem() = default;

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleSettings& settings) {
    auto system = std::make_shared<ParticleSystem>();
    system->m_settings = settings;
    // Room for the full count is taken up front, so emitting up to that limit does not reallocate;
    // a negative count is treated as none.
    system->m_particles.reserve(static_cast<size_t>(std::max(settings.totalParticles, 0)));
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createSnow(int totalParticles) {
    ParticleSettings s;
    s.totalParticles = std::max(totalParticles, 0);
    s.duration = -1.0f;
    s.life = 3.0f;
    s.lifeVar = 0.5f;
    // Births balance deaths near the wanted count: 300 particles living about 3 s need 100 a
    // second.
    s.emissionRate = static_cast<float>(std::max(totalParticles, 1)) / s.life;
    s.angle = -90.0f;
    s.angleVar = 5.0f;
    s.speed = 30.0f;
    s.speedVar = 10.0f;
    s.gravity = {0.0f, -20.0f};
    s.positionVar = {10.0f, 0.0f};
    s.startSize = 10.0f;
    s.startSizeVar = 5.0f;
    // A negative end size makes emit() keep the starting size for the whole life.
    s.endSize = -1.0f;
    s.startSpin = 0.0f;
    s.startSpinVar = 20.0f;
    s.endSpin = 0.0f;
    s.endSpinVar = 180.0f;
    s.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    s.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    return create(s);
}

// Returns an even spread between -var and var. A zero var takes no number from the generator, so
// which variances are set affects every later draw.
float ParticleSystem::random(float var) {
    if (var == 0.0f) return 0.0f;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return var * spread(m_rng);
}

// Reseeding makes a restarted emitter repeat the same particles when it is stepped by the same
// times. When the node is not running, no timer is set here; onEnter() does that.
void ParticleSystem::resetSystem() {
    m_particles.clear();
    m_active = true;
    m_elapsed = 0.0;
    m_emitCounter = 0.0;
    m_rng.seed(kSeed);
    if (isRunning()) schedule("particles", 0.0f, [this](float dt) { update(dt); });
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (isActive()) schedule("particles", 0.0f, [this](float dt) { update(dt); });
}

// The order of the random() calls is part of the result: moving one gives different particles for
// the same seed.
void ParticleSystem::emit() {
    const ParticleSettings& s = m_settings;
    Particle p;
    p.pos = {random(s.positionVar.x), random(s.positionVar.y)};
    const float angle = (s.angle + random(s.angleVar)) * kDegrees;
    const float speed = std::max(0.0f, s.speed + random(s.speedVar));
    p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor of 0.05 s keeps the divisions by life below finite.
    p.life = std::max(0.05f, s.life + random(s.lifeVar));

    if (s.startSize < 0.0f) {
        p.size = -1.0f;  // the texture's own size, for the whole life
        p.deltaSize = 0.0f;
    } else {
        p.size = std::max(0.0f, s.startSize + random(s.startSizeVar));
        // Changes are stored per second of this particle's own life: from size 10 to 4 over 3 s is
        // -2.
        p.deltaSize = s.endSize < 0.0f ? 0.0f : (std::max(0.0f, s.endSize) - p.size) / p.life;
    }

    p.rotation = s.startSpin + random(s.startSpinVar);
    const float endRotation = s.endSpin + random(s.endSpinVar);
    p.deltaRotation = (endRotation - p.rotation) / p.life;

    p.color = s.startColor;
    p.deltaColor = {(s.endColor.r - s.startColor.r) / p.life, (s.endColor.g - s.startColor.g) / p.life,
                    (s.endColor.b - s.startColor.b) / p.life, (s.endColor.a - s.startColor.a) / p.life};
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleSettings& s = m_settings;
    const bool wasActive = isActive();
    m_elapsed += dt;

    if (m_active) {
        const auto total = static_cast<size_t>(std::max(s.totalParticles, 0));
        // The counter starts at zero, so the first particle comes out at the first step.
        if (s.emissionRate > 0.0f && m_particles.size() < total) {
            const double interval = 1.0 / s.emissionRate;
            // The counter is the emission time still owed. At 100 a second and a step of 0.035 s,
            // four particles come out and -0.005 carries over. It stands still while the emitter
            // is full, so that wait causes no later burst.
            m_emitCounter += dt;
            while (m_particles.size() < total && m_emitCounter > 0.0) {
                emit();
                m_emitCounter -= interval;
            }
        }
        // A negative duration never ends emission. Clearing the flag stops new particles only;
        // those alive play on below.
        if (s.duration >= 0.0f && m_elapsed >= s.duration) m_active = false;
    }

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0.0f) {
            // The last particle fills the gap, which is cheap but changes the drawing order. The
            // index stays put so that the moved particle still gets its step.
            m_particles[i] = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Here dir is a velocity, not a unit direction; gravity changes it before it moves the
        // particle.
        p.dir = p.dir + s.gravity * dt;
        p.pos = p.pos + p.dir * dt;
        // Negative size marks the texture's own size and must stay untouched; the floor at zero
        // keeps a shrinking particle from turning into that marker.
        if (p.size >= 0.0f) p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        ++i;
    }

    if (!isActive()) {
        // Comparing with the state before the step counts each stop once, not on every idle
        // update.
        if (wasActive) ++s_stopped;
        unschedule("particles");
    }
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& transform) {
    if (m_particles.empty() || !m_texture || m_texture->gpu() == nullptr) return;
    const GpuTexture* gpu = m_texture->gpu();
    const float texW = static_cast<float>(m_texture->width());
    const float texH = static_cast<float>(m_texture->height());
    if (texW <= 0.0f || texH <= 0.0f) return;
    const float vTop = gpu->flippedY() ? 1.0f : 0.0f;
    const float vBottom = 1.0f - vTop;
    const float fade = static_cast<float>(opacity()) / 255.0f;

    // One scratch array for every emitter; drawing happens on the main thread only.
    static std::vector<Vertex> vertices;
    vertices.resize(m_particles.size() * 4);
    Vertex* out = vertices.data();
    for (const Particle& p : m_particles) {
        const float w = p.size < 0.0f ? texW : p.size;
        // Size sets the width and the height keeps the texture's proportions: size 10 with a 64 by
        // 32 texture gives 10 by 5.
        const float h = p.size < 0.0f ? texH : p.size * texH / texW;
        // Clockwise turn, as for nodes.
        const float c = std::cos(-p.rotation * kDegrees), sn = std::sin(-p.rotation * kDegrees);
        const auto corner = [&](float x, float y) {
            // The corner turns about the particle's centre, then moves to its position, and only
            // then goes through the node's transform.
            return transform.apply({p.pos.x + x * c - y * sn, p.pos.y + x * sn + y * c});
        };
        const Vec2 bl = corner(-w / 2, -h / 2), br = corner(w / 2, -h / 2), tl = corner(-w / 2, h / 2),
                   tr = corner(w / 2, h / 2);
        // Node opacity scales alpha alone: alpha 0.5 at opacity 128 becomes 64.
        const uint8_t r = toByte(p.color.r), g = toByte(p.color.g), b = toByte(p.color.b), a = toByte(p.color.a * fade);
        *out++ = {bl.x, bl.y, 0.0f, vBottom, r, g, b, a};
        *out++ = {br.x, br.y, 1.0f, vBottom, r, g, b, a};
        *out++ = {tl.x, tl.y, 0.0f, vTop, r, g, b, a};
        *out++ = {tr.x, tr.y, 1.0f, vTop, r, g, b, a};
    }
    ctx.renderer.drawQuads(gpu, vertices, BlendFunc{});
}

}  // namespace engine
