// The OpenGL ES 2 renderer. Quads and meshes are collected into one batch of vertices and
// indices; the batch is drawn with a single glDrawElements whenever the texture, blend
// factors, colour mask, target or projection changes, and at the end of a frame. The batch
// arrays and the GL buffers keep their capacity, so a steady frame allocates nothing.
//
// Coordinates: design units go through an orthographic projection whose y axis points up,
// both for the window and for render targets. Pictures are uploaded top row first, so for a
// texture made from an Image v = 0 is its top row; a render target's texture holds its
// bottom row first and reports flippedY().
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/gl_window.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {
namespace {

// What GL objects belong to: bumped when the context is replaced, so objects of an old
// context are never deleted by name in the new one (the names may have been reused).
class GlesRenderer;
struct ContextLife {
    uint64_t generation = 1;
    bool alive = true;
    GlesRenderer* owner = nullptr;
};
using ContextLifePtr = std::shared_ptr<ContextLife>;

class GlesTexture final : public GpuTexture {
public:
    GlesTexture(ContextLifePtr life, GLuint id, int w, int h, bool flipped)
        : m_life(std::move(life)), m_generation(m_life->generation), m_id(id), m_width(w), m_height(h),
          m_flipped(flipped) {}
    ~GlesTexture() override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool flippedY() const override { return m_flipped; }
    GLuint id() const { return m_id; }
    // True while the texture belongs to the renderer's live context.
    bool isCurrent() const { return m_life->alive && m_life->generation == m_generation; }

private:
    ContextLifePtr m_life;
    uint64_t m_generation;
    GLuint m_id;
    int m_width;
    int m_height;
    bool m_flipped;
};

class GlesRenderTarget final : public GpuRenderTarget {
public:
    GlesRenderTarget(ContextLifePtr life, GLuint fbo, GLuint texture, int w, int h)
        : m_fbo(fbo), m_texture(std::move(life), texture, w, h, true) {}
    ~GlesRenderTarget() override {
        if (m_fbo != 0 && m_texture.isCurrent()) glDeleteFramebuffers(1, &m_fbo);
    }
    GpuTexture& texture() override { return m_texture; }
    int width() const override { return m_texture.width(); }
    int height() const override { return m_texture.height(); }
    GLuint fbo() const { return m_fbo; }
    bool isCurrent() const { return m_texture.isCurrent(); }

private:
    GLuint m_fbo;
    GlesTexture m_texture;
};

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection; // scale x, scale y, offset x, offset y
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;
// Indices are 16-bit, so one batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65536;

GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("gles2: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

class GlesRenderer final : public Renderer {
public:
    GlesRenderer() { setUpContext(); }
    ~GlesRenderer() override {
        releaseContextObjects();
        m_life->alive = false;
        m_life->owner = nullptr;
    }

    // A texture of the live context is about to be deleted: draw what still uses it.
    void forgetTexture(GLuint id) {
        if (id == m_batchTexture && !m_indices.empty()) flush();
        if (id == m_boundTexture) m_boundTexture = 0;
    }

    std::string_view name() const override { return "gles2"; }

    std::unique_ptr<GpuTexture> createTexture(const Image& image) override {
        if (image.empty()) return std::make_unique<GlesTexture>(m_life, 0, 0, 0, false);
        flush();
        GLuint id = makeTexture(image.width, image.height, image.pixels.data());
        m_boundTexture = 0;
        return std::make_unique<GlesTexture>(m_life, id, image.width, image.height, false);
    }

    std::unique_ptr<GpuRenderTarget> createRenderTarget(int width, int height) override {
        flush();
        width = std::max(width, 1);
        height = std::max(height, 1);
        GLuint texture = makeTexture(width, height, nullptr);
        m_boundTexture = 0;
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("gles2: render target of %d x %d is incomplete", width, height);
        }
        clearBound({0, 0, 0, 0});
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo());
        return std::make_unique<GlesRenderTarget>(m_life, fbo, texture, width, height);
    }

    void beginFrame(int pixelWidth, int pixelHeight) override {
        flush();
        m_stats = {};
        m_targets.clear();
        m_window = {m_windowFbo, std::max(pixelWidth, 1), std::max(pixelHeight, 1),
                    static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
        glBindFramebuffer(GL_FRAMEBUFFER, m_windowFbo);
        applyViewport(m_window);
        applyColorMask({});
        clearBound({0, 0, 0, 1});
    }

    void endFrame() override { flush(); }

    void setProjection(float width, float height) override {
        TargetState& top = current();
        if (top.projWidth == width && top.projHeight == height) return;
        flush();
        top.projWidth = width;
        top.projHeight = height;
    }

    void beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) override {
        flush();
        auto& gles = static_cast<GlesRenderTarget&>(target);
        TargetState state{gles.isCurrent() ? gles.fbo() : 0, gles.width(), gles.height(),
                          static_cast<float>(gles.width()), static_cast<float>(gles.height())};
        state.stale = !gles.isCurrent();
        m_targets.push_back(state);
        bindTarget(current());
        if (clear && !state.stale) clearBound(*clear);
    }

    void endTarget() override {
        if (m_targets.empty()) return;
        flush();
        m_targets.pop_back();
        bindTarget(current());
    }

    void setColorMask(ColorMask mask) override {
        if (mask == m_mask) return;
        flush();
        applyColorMask(mask);
    }

    void drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) override {
        const size_t quads = vertices.size() / 4;
        if (quads == 0 || !prepare(texture, blend)) return;
        m_stats.quads += quads;
        size_t done = 0;
        while (done < quads) {
            if (m_vertices.size() + 4 > kMaxBatchVertices) flush();
            const size_t room = (kMaxBatchVertices - m_vertices.size()) / 4;
            const size_t n = std::min(room, quads - done);
            for (size_t q = 0; q < n; ++q) {
                const auto first = static_cast<uint16_t>(m_vertices.size());
                const Vertex* v = vertices.data() + (done + q) * 4;
                m_vertices.insert(m_vertices.end(), v, v + 4);
                // bottom-left, bottom-right, top-left, top-right
                const uint16_t idx[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                         static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 1),
                                         static_cast<uint16_t>(first + 3)};
                m_indices.insert(m_indices.end(), idx, idx + 6);
            }
            done += n;
        }
    }

    void drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                  BlendFunc blend) override {
        if (vertices.empty() || indices.size() < 3 || vertices.size() > kMaxBatchVertices) return;
        if (!prepare(texture, blend)) return;
        if (m_vertices.size() + vertices.size() > kMaxBatchVertices) flush();
        const size_t first = m_vertices.size();
        m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // A triangle with a corner past the mesh's vertices would read another draw's: drop it.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            m_indices.push_back(static_cast<uint16_t>(first + a));
            m_indices.push_back(static_cast<uint16_t>(first + b));
            m_indices.push_back(static_cast<uint16_t>(first + c));
        }
    }

    Image readTarget(GpuRenderTarget& target) override {
        flush();
        auto& gles = static_cast<GlesRenderTarget&>(target);
        if (!gles.isCurrent()) return Image::blank(gles.width(), gles.height());
        glBindFramebuffer(GL_FRAMEBUFFER, gles.fbo());
        Image image = readBound(gles.width(), gles.height());
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo());
        return image;
    }

    Image readFramebuffer(int pixelWidth, int pixelHeight) override {
        flush();
        glBindFramebuffer(GL_FRAMEBUFFER, m_windowFbo);
        Image image = readBound(pixelWidth, pixelHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo());
        return image;
    }

    void contextRecreated() override {
        // Everything made in the old context is gone with it; never delete by old names.
        m_life->alive = false;
        m_life->owner = nullptr;
        m_life = std::make_shared<ContextLife>(ContextLife{m_life->generation + 1, true, this});
        m_program = m_whiteTexture = m_vertexBuffer = m_indexBuffer = 0;
        m_vertices.clear();
        m_indices.clear();
        m_targets.clear();
        setUpContext();
    }

    RendererStats stats() const override { return m_stats; }

private:
    struct TargetState {
        GLuint fbo = 0;
        int width = 1;
        int height = 1;
        float projWidth = 1.0f;
        float projHeight = 1.0f;
        bool stale = false;  // a target of a lost context: draws into it are dropped
    };

    void setUpContext() {
        m_life->owner = this;
        // The window's framebuffer is whatever is bound while no target is (0 on most hosts).
        GLint windowFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFbo);
        m_windowFbo = static_cast<GLuint>(windowFbo);
        GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glBindAttribLocation(m_program, kPositionAttrib, "a_position");
        glBindAttribLocation(m_program, kTexCoordAttrib, "a_texCoord");
        glBindAttribLocation(m_program, kColorAttrib, "a_color");
        glLinkProgram(m_program);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[512] = {};
            glGetProgramInfoLog(m_program, sizeof info, nullptr, info);
            log("gles2: shader program does not link: %s", info);
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        glUseProgram(m_program);
        m_projectionUniform = glGetUniformLocation(m_program, "u_projection");
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);

        const uint8_t white[4] = {255, 255, 255, 255};
        m_whiteTexture = makeTexture(1, 1, white);

        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        m_vertexBufferBytes = 0;
        m_indexBufferBytes = 0;
        glEnableVertexAttribArray(kPositionAttrib);
        glEnableVertexAttribArray(kTexCoordAttrib);
        glEnableVertexAttribArray(kColorAttrib);
        glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DITHER);
        glEnable(GL_BLEND);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glActiveTexture(GL_TEXTURE0);

        m_vertices.reserve(4096);
        m_indices.reserve(6144);
        m_boundTexture = 0;
        m_appliedBlend.reset();
        std::fill(std::begin(m_appliedProjection), std::end(m_appliedProjection), 0.0f);
        m_window = {};
        m_window.fbo = m_windowFbo;
        applyColorMask({});
    }

    void releaseContextObjects() {
        if (!m_life->alive) return;
        if (m_program != 0) glDeleteProgram(m_program);
        if (m_whiteTexture != 0) glDeleteTextures(1, &m_whiteTexture);
        if (m_vertexBuffer != 0) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_indexBuffer != 0) glDeleteBuffers(1, &m_indexBuffer);
    }

    static GLuint makeTexture(int width, int height, const void* pixels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        std::vector<uint8_t> zeros;
        if (pixels == nullptr) {
            zeros.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
            pixels = zeros.data();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return id;
    }

    TargetState& current() { return m_targets.empty() ? m_window : m_targets.back(); }
    GLuint currentFbo() { return current().fbo; }

    void bindTarget(const TargetState& state) {
        glBindFramebuffer(GL_FRAMEBUFFER, state.fbo);
        applyViewport(state);
    }

    static void applyViewport(const TargetState& state) { glViewport(0, 0, state.width, state.height); }

    void applyColorMask(ColorMask mask) {
        m_mask = mask;
        glColorMask(mask.r, mask.g, mask.b, mask.a);
    }

    // Clears the bound framebuffer with every channel, whatever the current mask.
    void clearBound(Color4F colour) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(m_mask.r, m_mask.g, m_mask.b, m_mask.a);
    }

    static Image readBound(int width, int height) {
        Image image = Image::blank(width, height);
        if (image.empty()) return image;
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // GL gives the bottom row first.
        return image.flippedVertically();
    }

    // Makes the batch ready for a draw of this texture and blend; false when nothing should be drawn.
    bool prepare(const GpuTexture* texture, BlendFunc blend) {
        if (current().stale) return false;
        GLuint id = m_whiteTexture;
        if (texture != nullptr) {
            const auto* gles = static_cast<const GlesTexture*>(texture);
            if (gles->id() == 0 || !gles->isCurrent()) return false;
            id = gles->id();
        }
        if (!m_vertices.empty() && (id != m_batchTexture || !(blend == m_batchBlend))) flush();
        m_batchTexture = id;
        m_batchBlend = blend;
        return true;
    }

    void applyBlend(BlendFunc blend) {
        if (m_appliedBlend && *m_appliedBlend == blend) return;
        m_appliedBlend = blend;
        if (blend == BlendFunc{}) {
            // Ordinary "over": the colour blends by source alpha, and the alpha is accumulated
            // so that a render target's alpha stays the coverage of what was drawn into it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glBlendFunc(static_cast<GLenum>(blend.src), static_cast<GLenum>(blend.dst));
        }
    }

    void flush() {
        if (m_indices.empty()) {
            m_vertices.clear();
            return;
        }
        const TargetState& target = current();
        const float proj[4] = {2.0f / target.projWidth, 2.0f / target.projHeight, -1.0f, -1.0f};
        if (std::memcmp(proj, m_appliedProjection, sizeof proj) != 0) {
            glUniform4fv(m_projectionUniform, 1, proj);
            std::memcpy(m_appliedProjection, proj, sizeof proj);
        }
        applyBlend(m_batchBlend);
        if (m_boundTexture != m_batchTexture) {
            glBindTexture(GL_TEXTURE_2D, m_batchTexture);
            m_boundTexture = m_batchTexture;
        }
        upload(GL_ARRAY_BUFFER, m_vertices.data(), m_vertices.size() * sizeof(Vertex), m_vertexBufferBytes);
        upload(GL_ELEMENT_ARRAY_BUFFER, m_indices.data(), m_indices.size() * sizeof(uint16_t), m_indexBufferBytes);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, nullptr);
        ++m_stats.drawCalls;
        m_vertices.clear();
        m_indices.clear();
    }

    // Streams data into a buffer, growing it only when it is too small, and orphaning the
    // old storage otherwise so the driver need not wait for the previous draw.
    static void upload(GLenum kind, const void* data, size_t bytes, size_t& capacity) {
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(kind, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(kind, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(kind, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    ContextLifePtr m_life = std::make_shared<ContextLife>();
    GLuint m_program = 0;
    GLint m_projectionUniform = -1;
    GLuint m_whiteTexture = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    size_t m_vertexBufferBytes = 0;
    size_t m_indexBufferBytes = 0;

    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    GLuint m_batchTexture = 0;
    BlendFunc m_batchBlend;

    GLuint m_boundTexture = 0;
    std::optional<BlendFunc> m_appliedBlend;
    float m_appliedProjection[4] = {0, 0, 0, 0};
    ColorMask m_mask;

    GLuint m_windowFbo = 0;
    TargetState m_window;
    std::vector<TargetState> m_targets;
    RendererStats m_stats;
};

GlesTexture::~GlesTexture() {
    if (m_id == 0 || !isCurrent()) return;
    if (m_life->owner != nullptr) m_life->owner->forgetTexture(m_id);
    glDeleteTextures(1, &m_id);
}

}  // namespace

std::unique_ptr<Renderer> createGlesRenderer() { return std::make_unique<GlesRenderer>(); }

}  // namespace engine
