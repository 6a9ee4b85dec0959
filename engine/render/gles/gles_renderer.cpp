// The OpenGL ES 2 renderer. Drawing is recorded, not sent at once: quads and meshes go into
// one array of vertices and indices, and a run of them sharing texture, blend factors,
// colour mask, target and projection becomes one draw command. The recorded work runs at the
// end of a frame, before a read-back, and when a frame begins (drawing into render textures
// between frames): one upload of the vertices and one of the indices, then the commands in
// order. The arrays keep their capacity, so a steady frame allocates nothing.
//
// Erasing along a stroke (eraseAlpha) has a program of its own: the stamps go in batches of
// consecutive positions, and each batch is one quad over the box around its stamps whose
// fragment shader multiplies (1 - brush alpha) over every stamp of the batch and hands the
// product to the blend (zero / one minus source alpha, alpha written only). So a stroke of
// a thousand stamps costs a few dozen draws instead of a thousand read-modify-write passes.
// Where the brush is a whole small picture, most of each box needs no shading at all: a
// StrokeCover (stroke_cover.h) finds which cells the batches change and which end at alpha 0
// whatever happens; the latter are cleared once, the former are marked once in a stencil
// buffer of the render target made for the purpose, and each batch is drawn only over the
// marked cells around its own. Where the driver can index uniform arrays freely, the batches
// of such a stroke go into one draw, each its own quad: the driver's cost of a draw lies
// mostly in the change of state from the one before.
//
// Drawing only what changed: a scissor rectangle is part of the recorded state, and limits
// clears too. Every draw and clear into a render target notes the pixels it may touch on the
// target's texture. With keepFrameOffscreen() the window's frames go into an off-screen
// picture that lives from frame to frame, copied whole into the window at endFrame().
// Scissored draws whose rectangles lie apart may run in another order than recorded, so that
// the driver changes its state less often, and samples a picture still being drawn by work
// sent ahead (a stroke erased between frames) as late as it may (orderByState()); overlapping
// ones never swap.
//
// Cheaper pixels, the same pixels: a software driver spends most of a frame shading pixels,
// so each run of quads is shaded the cheapest way that gives exactly the pixels of the
// general one (the picture, filtered bilinearly, times the vertex colour), chosen in one place
// (samplingOf()): without the colour multiply where every vertex is opaque white, with only
// the alpha's where every vertex is white (faded falling hair), and with nearest filtering
// where the picture's texels fall one to one on the pixels (a background, a copy of a kept
// picture). On llvmpipe such a quad costs about 40 % less.
//
// Coordinates: design units go through an orthographic projection whose y axis points up,
// both for the window and for render targets. Pictures are uploaded top row first, so for a
// texture made from an Image v = 0 is its top row; a render target's texture holds its
// bottom row first and reports flippedY().
#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl_window.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "render/gles/stroke_cover.h"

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
    GlesTexture(ContextLifePtr life, GLuint id, int w, int h, bool flipped, bool opaque = false,
                std::optional<gles::BrushShape> brush = std::nullopt)
        : m_life(std::move(life)),
          m_generation(m_life->generation),
          m_id(id),
          m_width(w),
          m_height(h),
          m_flipped(flipped),
          m_opaque(opaque),
          m_brush(std::move(brush)) {}
    ~GlesTexture() override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool flippedY() const override { return m_flipped; }
    GLuint id() const { return m_id; }
    // Gives up the GL texture to a new owner: this object no longer deletes it.
    GLuint release() { return std::exchange(m_id, 0); }
    // A render target's picture not cleared yet: the framebuffer to clear to transparent black
    // before anything reads it or draws into it, else 0 (see createRenderTarget()).
    GLuint clearPending() const { return m_clearFbo; }
    void setClearPending(GLuint fbo) const { m_clearFbo = fbo; }
    // True when every pixel of the picture is fully opaque. A render target's picture starts
    // transparent; the renderer keeps the flag up to date with what it records into it.
    bool opaque() const override { return m_opaque; }
    void setOpaque(bool opaque) const { m_opaque = opaque; }
    // What its alpha tells of it as a brush (small pictures made from an image only).
    const gles::BrushShape* brushShape() const { return m_brush ? &*m_brush : nullptr; }
    const ContextLife& life() const { return *m_life; }
    // True while the texture belongs to the renderer's live context.
    bool isCurrent() const { return m_life->alive && m_life->generation == m_generation; }

private:
    ContextLifePtr m_life;
    uint64_t m_generation;
    GLuint m_id;
    int m_width;
    int m_height;
    bool m_flipped;
    mutable bool m_opaque;
    std::optional<gles::BrushShape> m_brush;
    mutable GLuint m_clearFbo = 0;
};

class GlesRenderTarget final : public GpuRenderTarget {
public:
    GlesRenderTarget(ContextLifePtr life, GLuint fbo, GLuint texture, int w, int h)
        : m_fbo(fbo), m_texture(std::move(life), texture, w, h, true) {}
    ~GlesRenderTarget() override;
    GpuTexture& texture() override { return m_texture; }
    int width() const override { return m_texture.width(); }
    int height() const override { return m_texture.height(); }
    GLuint fbo() const { return m_fbo; }
    bool isCurrent() const { return m_texture.isCurrent(); }
    // A stencil buffer beside the picture, made the first time a stroke is erased into it
    // (false when the driver cannot give one).
    bool hasStencil() {
        if (!m_stencilTried) {
            m_stencilTried = true;
            m_stencilValue = 255;
            glGenRenderbuffers(1, &m_stencil);
            glBindRenderbuffer(GL_RENDERBUFFER, m_stencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width(), height());
            glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencil);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                glDeleteRenderbuffers(1, &m_stencil);
                m_stencil = 0;
            }
        }
        return m_stencil != 0;
    }
    // A stencil value no pixel holds, for a stroke to mark its cells with: each value is
    // handed out once between clears of the whole buffer, and `clearFirst` asks for such a
    // clear (a new buffer holds anything; after 255 strokes every value is taken). A pixel
    // still holding the value would only be shaded for nothing: a batch leaves every pixel
    // outside its cells as it was, or at 0 where the stroke clears it anyway.
    uint8_t takeStencilValue(bool& clearFirst) {
        clearFirst = m_stencilValue == 255;
        if (clearFirst) m_stencilValue = 0;
        return ++m_stencilValue;
    }

private:
    friend class GlesRenderer;
    GLuint m_fbo;
    GlesTexture m_texture;
    bool m_stencilTried = false;
    uint8_t m_stencilValue = 255;  // the last handed out since the buffer was cleared
    GLuint m_stencil = 0;
};

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection; // scale x, scale y, offset x, offset y
varying vec2 v_texCoord;
#ifdef FADED
varying float v_alpha;
#else
varying vec4 v_color;
#endif
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
#ifdef FADED
    v_alpha = a_color.a;
#else
    v_color = a_color;
#endif
}
)";

// The drawing program: the picture times the vertex colour. Compiled with PICTURE defined,
// the picture alone, for draws whose every vertex is opaque white; with FADED (vertex shader
// too), the picture with its alpha times the vertices' alpha, for draws whose every vertex is
// white: one number interpolated for a pixel instead of four (see shadingOf()).
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
#ifdef FADED
varying float v_alpha;
#else
varying vec4 v_color;
#endif
void main() {
#if defined(PICTURE)
    gl_FragColor = texture2D(u_texture, v_texCoord);
#elif defined(FADED)
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(texel.rgb, texel.a * v_alpha);
#else
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
#endif
}
)";

// The stroke eraser. Positions are relative to the batch's corner (u_origin), so that they
// stay small numbers where the fragment shader has only medium precision. Compiled with
// BATCHES defined as well, one draw erases that many batches, each a quad of its own whose
// corners tell its place in the draw and its stamp pairs (a_texCoord); the arithmetic of
// every pixel is the same either way.
constexpr const char* kEraseVertexShader = R"(
attribute vec2 a_position;
uniform vec4 u_projection;
#ifdef BATCHES
attribute vec2 a_texCoord;
uniform vec2 u_origins[BATCHES];
varying vec2 v_batch;
#else
uniform vec2 u_origin;
#endif
varying vec2 v_local;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
#ifdef BATCHES
    v_local = a_position - u_origins[int(a_texCoord.x + 0.5)];
    v_batch = a_texCoord;
#else
    v_local = a_position - u_origin;
#endif
}
)";

// Compiled with STAMP_PAIRS defined: the batch's stamps, two to a uniform vector; an odd
// batch is padded with a stamp far away, which covers nothing.
constexpr const char* kEraseFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
#ifdef BATCHES
uniform vec4 u_stamps[STAMP_PAIRS * BATCHES];
varying vec2 v_batch;
#else
uniform vec4 u_stamps[STAMP_PAIRS];
uniform int u_pairs;
#endif
uniform vec4 u_toUv;   // the two columns of the map from a stamp offset to texture coordinates
uniform vec2 u_uvAt;   // texture coordinates at the stamp's own position
uniform vec4 u_uvRect; // the brush's rectangle of texture coordinates: min u, min v, max u, max v
uniform float u_alpha;
varying vec2 v_local;
// A stamp that does not cover the pixel keeps it exactly (1.0) without sampling the brush:
// in a batch's box most pixels lie outside many of its stamps, and the samples are the cost.
// Pictures have no mipmaps, so sampling under a branch gives what it gives outside one.
float keepAt(vec2 offset) {
    vec2 uv = u_uvAt + offset.x * u_toUv.xy + offset.y * u_toUv.zw;
    if (any(lessThan(uv, u_uvRect.xy)) || any(greaterThan(uv, u_uvRect.zw))) return 1.0;
    return 1.0 - texture2D(u_texture, uv).a * u_alpha;
}
void main() {
#ifdef BATCHES
    int first = int(v_batch.x + 0.5) * STAMP_PAIRS;
    int pairs = int(v_batch.y + 0.5);
#endif
    float keep = 1.0;
    for (int i = 0; i < STAMP_PAIRS; ++i) {
#ifdef BATCHES
        if (i >= pairs) break;
        vec4 pair = u_stamps[first + i];
#else
        if (i >= u_pairs) break;
        vec4 pair = u_stamps[i];
#endif
        keep *= keepAt(v_local - pair.xy) * keepAt(v_local - pair.zw);
    }
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - keep);
}
)";

// Stamp pairs a batch holds at most (fewer where the driver has fewer uniform vectors), and
// the uniform vectors the eraser needs besides them. Every pixel of a batch's box samples the
// brush once per stamp of the batch, so long batches of a slanting stroke sample mostly
// empty corners; short ones cost more draws. Sixteen stamps was about the best on llvmpipe.
constexpr int kWantedStampPairs = 8;
constexpr int kEraseOtherUniformVectors = 8;
// Batches one draw of a planned stroke erases at most (fewer where the driver has fewer
// uniform vectors). A draw costs the driver mostly its change of state, and batches drawn
// apart differ in their stamps: so a stroke of a thousand stamps is one draw, not sixty.
constexpr int kWantedBatchesPerDraw = 64;
// Where the padding stamp of an odd batch lies, relative to the batch: far from every pixel.
constexpr float kFarAway = 30000.0f;

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;
// Indices are 16-bit, so one batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65536;
// The longest stretch of draws put in order by their state at once (see orderByState()).
constexpr size_t kMaxOrderedDraws = 256;

GLuint compileShader(GLenum type, const char* source, const char* prefix = "") {
    GLuint shader = glCreateShader(type);
    const char* parts[2] = {prefix, source};
    glShaderSource(shader, 2, parts, nullptr);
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

GLuint linkProgram(GLuint vs, GLuint fs) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPositionAttrib, "a_position");
    glBindAttribLocation(program, kTexCoordAttrib, "a_texCoord");
    glBindAttribLocation(program, kColorAttrib, "a_color");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("gles2: shader program does not link: %s", info);
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

class GlesRenderer final : public Renderer {
public:
    GlesRenderer() { setUpContext(); }
    ~GlesRenderer() override {
        submit();
        releaseContextObjects();
        m_life->alive = false;
        m_life->owner = nullptr;
    }

    // A render target of the live context is let go of: its GL objects are kept for the next
    // target of its size (see m_spareTargets), unless enough are kept. Returns whether they were.
    bool keepSpare(GlesRenderTarget& target) {
        if (m_spareTargets.size() >= kSpareTargets) return false;
        forgetObject(target.m_texture.id(), false);  // the picture lives on, its filter with it
        m_spareTargets.push_back({std::exchange(target.m_fbo, 0), target.m_texture.release(),
                                  std::exchange(target.m_stencil, 0), target.width(), target.height()});
        return true;
    }

    // A GL object of the live context is about to be deleted (or, not `deleted`, kept aside): run
    // the recorded work that may use it.
    void forgetObject(GLuint texture, bool deleted = true) {
        if (!m_commands.empty() || !m_indices.empty()) submit();
        if (texture == m_boundTexture) m_boundTexture = 0;
        if (deleted) std::erase(m_nearestTextures, texture);
        m_boundFbo = kUnknownFbo;
    }

    std::string_view name() const override { return "gles2"; }

    std::unique_ptr<GpuTexture> createTexture(const Image& image) override {
        if (image.empty()) return std::make_unique<GlesTexture>(m_life, 0, 0, 0, false);
        return createTextureWith(image, PictureAlpha::of(image));
    }

    std::unique_ptr<GpuTexture> createTextureWith(const Image& image, const PictureAlpha& alpha) override {
        if (image.empty()) return std::make_unique<GlesTexture>(m_life, 0, 0, 0, false);
        GLuint id = makeTexture(image.width, image.height, image.pixels.data());
        m_boundTexture = id;
        auto texture = std::make_unique<GlesTexture>(m_life, id, image.width, image.height, false, alpha.opaque,
                                                     gles::BrushShape::of(image));
        texture->setOpaqueRect(alpha.opaqueRect);
        texture->setInkRect(alpha.inkRect);
        return texture;
    }

    std::unique_ptr<GpuRenderTarget> createRenderTarget(int width, int height) override {
        submit();
        width = std::max(width, 1);
        height = std::max(height, 1);
        GLuint texture = 0, fbo = 0, stencil = 0;
        if (auto spare = std::find_if(m_spareTargets.begin(), m_spareTargets.end(),
                                      [&](const SpareTarget& t) { return t.width == width && t.height == height; });
            spare != m_spareTargets.end()) {
            texture = spare->texture;
            fbo = spare->fbo;
            stencil = spare->stencil;
            m_spareTargets.erase(spare);
        } else {
            texture = makeTexture(width, height, nullptr);
            m_boundTexture = texture;
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            m_boundFbo = fbo;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log("gles2: render target of %d x %d is incomplete", width, height);
            }
        }
        // The picture starts transparent black, but is cleared only when it is first drawn
        // into, drawn or read: most targets begin with a clear of their own (the bath's canvas
        // is cleared opaque at once), and clearing a screen-sized picture twice costs the tap
        // that opens a screen more than anything else it still does.
        auto made = std::make_unique<GlesRenderTarget>(m_life, fbo, texture, width, height);
        made->m_texture.setClearPending(fbo);
        if (stencil != 0) {
            // A kept stencil buffer comes along, still attached; it is cleared before its first use.
            made->m_stencil = stencil;
            made->m_stencilTried = true;
            made->m_stencilValue = 255;
        }
        return made;
    }

    void beginFrame(int pixelWidth, int pixelHeight) override {
        startFrame(pixelWidth, pixelHeight);
        pushClear({0, 0, 0, 1});
    }

    bool resumeFrame(int pixelWidth, int pixelHeight) override {
        if (startFrame(pixelWidth, pixelHeight)) return true;
        pushClear({0, 0, 0, 1});
        return false;
    }

    void endFrame() override {
        if (m_keepOffscreen && m_frame && m_frameOpen) copyFrameToWindow();
        m_frameOpen = false;
        submit();
    }

    void flush() override {
        submit();
        glFlush();
    }

    void keepFrameOffscreen(bool keep) override {
        if (keep == m_keepOffscreen) return;
        submit();
        m_keepOffscreen = keep;
        if (!keep) m_frame.reset();
    }

    void setScissor(std::optional<PixelRect> rect) override {
        TargetState& top = current();
        if (top.scissor == rect) return;
        closeRun();
        top.scissor = rect;
    }

    void clear(Color4F colour) override {
        if (current().stale) return;
        pushClear(colour);
    }

    void setProjection(float width, float height) override {
        TargetState& top = current();
        if (top.projWidth == width && top.projHeight == height) return;
        closeRun();
        top.projWidth = width;
        top.projHeight = height;
    }

    void beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) override {
        closeRun();
        auto& gles = static_cast<GlesRenderTarget&>(target);
        TargetState state = targetState(gles.isCurrent() ? gles.fbo() : 0, gles.width(), gles.height(),
                                        static_cast<float>(gles.width()), static_cast<float>(gles.height()));
        state.stale = !gles.isCurrent();
        state.changes = &gles.texture();
        state.target = &gles;
        if (clear && !state.stale) {
            gles.m_texture.setClearPending(0);  // the clear below covers the whole picture
        } else {
            clearIfPending(gles.m_texture);
        }
        m_targets.push_back(state);
        if (clear && !state.stale) pushClear(*clear);
    }

    void endTarget() override {
        if (m_targets.empty()) return;
        closeRun();
        m_targets.pop_back();
    }

    void setColorMask(ColorMask mask) override {
        if (mask == m_mask) return;
        closeRun();
        m_mask = mask;
    }

    void drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) override {
        const size_t quads = vertices.size() / 4;
        GLuint id = 0;
        if (quads == 0 || !usable(texture, id)) return;
        m_stats.quads += quads;
        noteDrawn(vertices);
        const bool blending = blends(texture, vertices, blend);
        noteOpacity(blending, blend);
        const Sampling sampling = samplingOf(texture, vertices);
        size_t done = 0;
        while (done < quads) {
            if (m_vertices.size() + 4 > kMaxBatchVertices) submit();
            startRun(id, blend, blending, sampling);
            const size_t room = (kMaxBatchVertices - m_vertices.size()) / 4;
            const size_t n = std::min(room, quads - done);
            const size_t firstVertex = m_vertices.size(), firstIndex = m_indices.size();
            m_vertices.insert(m_vertices.end(), vertices.begin() + static_cast<std::ptrdiff_t>(done * 4),
                              vertices.begin() + static_cast<std::ptrdiff_t>((done + n) * 4));
            m_indices.resize(firstIndex + n * 6);
            uint16_t* idx = m_indices.data() + firstIndex;
            for (size_t q = 0; q < n; ++q, idx += 6) {
                // bottom-left, bottom-right, top-left, top-right
                const auto first = static_cast<uint16_t>(firstVertex + q * 4);
                idx[0] = first;
                idx[1] = static_cast<uint16_t>(first + 1);
                idx[2] = static_cast<uint16_t>(first + 2);
                idx[3] = static_cast<uint16_t>(first + 2);
                idx[4] = static_cast<uint16_t>(first + 1);
                idx[5] = static_cast<uint16_t>(first + 3);
            }
            done += n;
        }
    }

    void drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                  BlendFunc blend) override {
        GLuint id = 0;
        if (vertices.empty() || indices.size() < 3 || vertices.size() > kMaxBatchVertices) return;
        if (!usable(texture, id)) return;
        noteDrawn(vertices);
        const bool blending = blends(texture, vertices, blend);
        noteOpacity(blending, blend);
        if (m_vertices.size() + vertices.size() > kMaxBatchVertices) submit();
        startRun(id, blend, blending, {shadingOf(texture, vertices), false});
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

    void eraseAlpha(const GpuTexture& brush, std::span<const Vertex, 4> shape,
                    std::span<const Vec2> positions) override {
        GLuint id = 0;
        if (positions.empty() || !usable(&brush, id)) return;
        // The map from an offset to the stamp's position to the brush's texture coordinates,
        // from the quad's corners: bottom-left, bottom-right, top-left.
        const Vertex &bl = shape[0], &br = shape[1], &tl = shape[2];
        const float e1x = br.x - bl.x, e1y = br.y - bl.y, e2x = tl.x - bl.x, e2y = tl.y - bl.y;
        const float det = e1x * e2y - e2x * e1y;
        if (!(std::abs(det) > 1e-12f) || shape[0].a == 0) return;  // a brush of no area or opacity erases nothing
        const float du1 = br.u - bl.u, dv1 = br.v - bl.v, du2 = tl.u - bl.u, dv2 = tl.v - bl.v;
        EraseBatch proto{};
        proto.toUv[0] = (du1 * e2y - du2 * e1y) / det;
        proto.toUv[1] = (dv1 * e2y - dv2 * e1y) / det;
        proto.toUv[2] = (du2 * e1x - du1 * e2x) / det;
        proto.toUv[3] = (dv2 * e1x - dv1 * e2x) / det;
        proto.uvAt[0] = bl.u - (proto.toUv[0] * bl.x + proto.toUv[2] * bl.y);
        proto.uvAt[1] = bl.v - (proto.toUv[1] * bl.x + proto.toUv[3] * bl.y);
        const float trU = br.u + tl.u - bl.u, trV = br.v + tl.v - bl.v;
        proto.uvRect[0] = std::min({bl.u, br.u, tl.u, trU});
        proto.uvRect[1] = std::min({bl.v, br.v, tl.v, trV});
        proto.uvRect[2] = std::max({bl.u, br.u, tl.u, trU});
        proto.uvRect[3] = std::max({bl.v, br.v, tl.v, trV});
        proto.alpha = static_cast<float>(shape[0].a) / 255.0f;
        // The box of one stamp around its position.
        const float trX = br.x + tl.x - bl.x, trY = br.y + tl.y - bl.y;
        const float minX = std::min({bl.x, br.x, tl.x, trX}), maxX = std::max({bl.x, br.x, tl.x, trX});
        const float minY = std::min({bl.y, br.y, tl.y, trY}), maxY = std::max({bl.y, br.y, tl.y, trY});

        const size_t perBatch = static_cast<size_t>(m_stampPairs) * 2;
        const bool planned = planStroke(static_cast<const GlesTexture&>(brush), proto, positions, perBatch);
        uint8_t stencil = 0;
        if (planned) {
            clearPlannedCells();
            // The cells some batch shades, marked with a value no pixel holds yet.
            bool clearFirst = false;
            stencil = current().target->takeStencilValue(clearFirst);
            if (clearFirst) {
                closeRun();
                Command clear = stateCommand();
                clear.clear = true;
                clear.stencilUse = Command::Stencil::Clear;
                clear.scissor.reset();
                m_commands.push_back(clear);
            }
            markStencil(m_cover.markedRects(), stencil);
        }
        // Planned, with the eraser of many batches: the batches go into draws of as many as it
        // takes, each a quad whose corners tell its place in the draw and its stamp pairs.
        const bool grouped = planned && m_strokeProgram != 0;
        long group = -1;  // the open draw of batches in m_commands, or -1
        auto closeGroup = [&] {
            if (group < 0) return;
            Command& c = m_commands[static_cast<size_t>(group)];
            c.indexCount = m_indices.size() - c.firstIndex;
            group = -1;
        };
        for (size_t first = 0; first < positions.size(); first += perBatch) {
            const auto batch = positions.subspan(first, std::min(perBatch, positions.size() - first));
            // Where the batch shades, when planned: the marked pixels within this rectangle.
            const PixelRect shaded = planned ? m_cover.batchBounds(first / perBatch) : PixelRect{};
            float x0 = batch[0].x, x1 = x0, y0 = batch[0].y, y1 = y0;
            for (const Vec2 p : batch) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            // One pixel more all round: a pixel the shader finds outside every stamp keeps its alpha.
            x0 += minX - 1.0f;
            y0 += minY - 1.0f;
            x1 += maxX + 1.0f;
            y1 += maxY + 1.0f;
            Vertex box[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
            if (!planned) noteDrawn(box);
            if (planned && shaded.empty()) continue;  // the batch changes no pixel but cleared ones

            if (m_vertices.size() + 4 > kMaxBatchVertices) {
                closeGroup();
                submit();
            }
            const int pairs = static_cast<int>((batch.size() + 1) / 2);
            if (grouped) {
                if (group >= 0 && m_eraseBatches.back().batches == m_batchesPerDraw) closeGroup();
                if (group < 0) {
                    closeRun();
                    EraseBatch b = proto;
                    b.firstStamp = m_stampData.size();
                    b.firstOrigin = m_originData.size();
                    Command c = eraseCommand(id);
                    c.scissor = shaded;
                    c.stencilUse = Command::Stencil::Test;
                    c.stencil = stencil;
                    m_eraseBatches.push_back(b);
                    m_commands.push_back(c);
                    group = static_cast<long>(m_commands.size()) - 1;
                    ++m_stats.drawCalls;
                }
                Command& c = m_commands[static_cast<size_t>(group)];
                c.scissor = joinedRect(*c.scissor, shaded);
                EraseBatch& b = m_eraseBatches.back();
                for (Vertex& v : box) {
                    v.u = static_cast<float>(b.batches);
                    v.v = static_cast<float>(pairs);
                }
                ++b.batches;
                m_originData.push_back(x0);
                m_originData.push_back(y0);
                pushStamps(batch, x0, y0, static_cast<size_t>(m_stampPairs));
                pushQuad(box);
                continue;
            }

            closeRun();
            EraseBatch b = proto;
            b.origin[0] = x0;
            b.origin[1] = y0;
            b.firstStamp = m_stampData.size();
            b.pairs = pairs;
            pushStamps(batch, x0, y0, static_cast<size_t>(pairs));

            Command c = eraseCommand(id);
            c.indexCount = 6;
            if (planned) {
                c.scissor = shaded;
                c.stencilUse = Command::Stencil::Test;
                c.stencil = stencil;
            }
            m_eraseBatches.push_back(b);
            pushQuad(box);
            m_commands.push_back(c);
            ++m_stats.drawCalls;
        }
        closeGroup();
        // Planned, the stroke writes only the cleared and the marked cells (the batches pass the
        // stencil nowhere else): those are what changed, not the batches' whole boxes.
        if (const TargetState& t = current(); planned && t.changes != nullptr)
            for (const PixelRect& r : m_cover.changedRects()) t.changes->noteChanged(r);
        m_stats.stamps += positions.size();
        if (const TargetState& t = current(); t.changes != nullptr)
            static_cast<const GlesTexture*>(t.changes)->setOpaque(false);  // the alpha goes down
        if (!m_frameOpen) {
            // A stroke erased as the finger moves, between frames: its work goes to the driver
            // now, so that the rasteriser erases while the game builds the next frame, instead
            // of starting on it only when that frame is drawn.
            submit();
            glFlush();
            if (const GlesRenderTarget* target = current().target; target != nullptr)
                m_sentAhead.push_back(target->m_texture.id());
        }
    }

    Image readTarget(GpuRenderTarget& target) override {
        submit();
        auto& gles = static_cast<GlesRenderTarget&>(target);
        if (!gles.isCurrent()) return Image::blank(gles.width(), gles.height());
        clearIfPending(gles.m_texture);
        submit();
        bindFbo(gles.fbo());
        return readBound(gles.width(), gles.height());
    }

    Image readFramebuffer(int pixelWidth, int pixelHeight) override {
        submit();
        bindFbo(m_keepOffscreen && m_frame && m_frame->isCurrent() ? m_frame->fbo() : m_windowFbo);
        return readBound(pixelWidth, pixelHeight);
    }

    void contextRecreated() override {
        // Everything made in the old context is gone with it; never delete by old names.
        m_life->alive = false;
        m_life->owner = nullptr;
        m_life = std::make_shared<ContextLife>(ContextLife{m_life->generation + 1, true, this});
        m_programs = {};
        m_nearestTextures.clear();
        m_eraseProgram = m_strokeProgram = m_whiteTexture = m_vertexBuffer = m_indexBuffer = 0;
        m_vertexBytes = m_indexBytes = 0;
        m_vertices.clear();
        m_indices.clear();
        m_commands.clear();
        m_eraseBatches.clear();
        m_stampData.clear();
        m_originData.clear();
        m_sentAhead.clear();  // names of the old context's pictures
        m_run = -1;
        m_targets.clear();
        m_frame.reset();  // its GL objects went with the old context
        m_spareTargets.clear();
        m_frameOpen = false;
        setUpContext();
    }

    RendererStats stats() const override { return m_stats; }

private:
    static constexpr GLuint kUnknownFbo = ~GLuint{0};

    struct TargetState {
        GLuint fbo = 0;
        int width = 1;
        int height = 1;
        float projWidth = 1.0f;
        float projHeight = 1.0f;
        bool stale = false;  // a target of a lost context: draws into it are dropped
        std::optional<PixelRect> scissor;
        GpuTexture* changes = nullptr;       // a render target's texture, told what is drawn into it
        GlesRenderTarget* target = nullptr;  // the render target, while drawing into one
    };

    static TargetState targetState(GLuint fbo, int width, int height, float projWidth, float projHeight) {
        TargetState t;
        t.fbo = fbo;
        t.width = width;
        t.height = height;
        t.projWidth = projWidth;
        t.projHeight = projHeight;
        return t;
    }

    // Which drawing program shades a draw (see shadingOf()).
    enum class Shading : uint8_t { TintedPicture, Picture, FadedPicture };
    struct Sampling {
        Shading shading = Shading::TintedPicture;
        bool nearest = false;
    };

    // One step of recorded work: a clear, or a run of triangles sharing all their state.
    struct Command {
        bool clear = false;
        Color4F clearColour;
        GLuint fbo = 0;
        std::optional<PixelRect> scissor;
        int width = 1, height = 1;
        float projection[4] = {0, 0, 0, 0};
        ColorMask mask;
        BlendFunc blend;
        bool blending = true;  // false: the picture replaces what is below (opaque "over")
        Shading shading = Shading::TintedPicture;
        bool nearest = false;  // the picture is sampled nearest (see samplingOf())
        GLuint texture = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        long erase = -1;  // index of its batch in m_eraseBatches when it erases along a stroke
        // The stencil buffer: a draw that writes `stencil` into it (colour writes off, see
        // mask), or one that shades only where it holds `stencil`; a clear of it to 0.
        enum class Stencil : uint8_t { Off, Write, Test, Clear } stencilUse = Stencil::Off;
        uint8_t stencil = 0;
    };

    // The uniforms of one batch of an erased stroke; its stamps are pairs of positions in
    // m_stampData, relative to `origin`.
    // Or, with `batches` above 0, those of that many batches drawn at once (m_strokeProgram):
    // each has m_stampPairs vectors of stamps in m_stampData and an origin in m_originData.
    struct EraseBatch {
        float origin[2];
        float toUv[4];
        float uvAt[2];
        float uvRect[4];
        float alpha;
        size_t firstStamp;  // in floats of m_stampData
        int pairs;
        int batches = 0;
        size_t firstOrigin = 0;  // in floats of m_originData
    };

    struct EraseUniforms {
        GLint projection = -1, origin = -1, stamps = -1, pairs = -1, toUv = -1, uvAt = -1, uvRect = -1, alpha = -1;

        // The locations in an eraser program; `origin` names its batch origin (one or many).
        static EraseUniforms of(GLuint program, const char* origin) {
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
            EraseUniforms u;
            u.projection = glGetUniformLocation(program, "u_projection");
            u.origin = glGetUniformLocation(program, origin);
            u.stamps = glGetUniformLocation(program, "u_stamps");
            u.pairs = glGetUniformLocation(program, "u_pairs");
            u.toUv = glGetUniformLocation(program, "u_toUv");
            u.uvAt = glGetUniformLocation(program, "u_uvAt");
            u.uvRect = glGetUniformLocation(program, "u_uvRect");
            u.alpha = glGetUniformLocation(program, "u_alpha");
            return u;
        }
    };

    // The draw of the erase batch about to be added (the next in m_eraseBatches), from the next
    // index on: alpha times one minus the eraser's output, colour untouched.
    Command eraseCommand(GLuint brush) {
        Command c = stateCommand();
        c.texture = brush;
        c.blend = {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
        c.mask = {false, false, false, true};
        c.erase = static_cast<long>(m_eraseBatches.size());
        c.firstIndex = m_indices.size();
        return c;
    }

    // Plans which pixels each batch of a stroke shades (m_cover), when the brush is a whole
    // picture whose shape is known. Returns whether the plan is to be followed.
    bool planStroke(const GlesTexture& brush, const EraseBatch& proto, std::span<const Vec2> positions,
                    size_t perBatch) {
        const gles::BrushShape* shape = brush.brushShape();
        if (shape == nullptr || !gles::strokeCoverEnabled()) return false;
        GlesRenderTarget* target = current().target;
        if (target == nullptr) return false;
        const bool has = target->hasStencil();
        m_boundFbo = kUnknownFbo;  // making it may have bound another framebuffer
        if (!has) return false;
        constexpr float kWhole = 1e-6f;
        if (proto.uvRect[0] > kWhole || proto.uvRect[1] > kWhole || proto.uvRect[2] < 1.0f - kWhole ||
            proto.uvRect[3] < 1.0f - kWhole)
            return false;
        const TargetState& t = current();
        const float sx = static_cast<float>(t.width) / t.projWidth, sy = static_cast<float>(t.height) / t.projHeight;
        if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0.0f || sy <= 0.0f) return false;
        gles::StrokeGeometry g;
        const float tw = static_cast<float>(brush.width()), th = static_cast<float>(brush.height());
        float* j = g.texelsPerPixel;
        j[0] = tw * proto.toUv[0] / sx;
        j[1] = th * proto.toUv[1] / sx;
        j[2] = tw * proto.toUv[2] / sy;
        j[3] = th * proto.toUv[3] / sy;
        const float det = j[0] * j[3] - j[2] * j[1];
        if (!(std::abs(det) > 1e-12f)) return false;
        // Where the picture's centre lands, from the stamp's position.
        const float ex = shape->centreX - tw * proto.uvAt[0], ey = shape->centreY - th * proto.uvAt[1];
        g.centreDx = (j[3] * ex - j[2] * ey) / det;
        g.centreDy = (j[0] * ey - j[1] * ex) / det;
        g.alpha = proto.alpha;
        if (!std::isfinite(g.centreDx) || !std::isfinite(g.centreDy)) return false;
        m_stampPixels.clear();
        for (const Vec2 p : positions) {
            if (!std::isfinite(p.x * sx) || !std::isfinite(p.y * sy)) return false;
            m_stampPixels.push_back({p.x * sx, p.y * sy});
        }
        PixelRect bounds{0, 0, t.width, t.height};
        if (t.scissor) {
            const int x0 = std::max(0, t.scissor->x), y0 = std::max(0, t.scissor->y);
            const int x1 = std::min(t.width, t.scissor->x + t.scissor->width);
            const int y1 = std::min(t.height, t.scissor->y + t.scissor->height);
            bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        m_cover.plan(*shape, g, m_stampPixels, perBatch, bounds);
        return true;
    }

    // Alpha 0 in the cells the planned stroke surely leaves at 0: one run of quads.
    void clearPlannedCells() {
        pushRects(m_cover.clearedRects(), {BlendFactor::Zero, BlendFactor::Zero}, {false, false, false, true},
                  Command::Stencil::Off, 0);
    }

    // `value` in the stencil buffer over the rectangles, colour untouched.
    void markStencil(std::span<const PixelRect> rects, uint8_t value) {
        pushRects(rects, {BlendFactor::Zero, BlendFactor::One}, {false, false, false, false}, Command::Stencil::Write,
                  value);
    }

    // One draw of the target's pixel rectangles with a white picture, apart from every run.
    void pushRects(std::span<const PixelRect> rects, BlendFunc blend, ColorMask mask, Command::Stencil use,
                   uint8_t stencil) {
        if (rects.empty()) return;
        closeRun();
        const TargetState& t = current();
        const float sx = static_cast<float>(t.width) / t.projWidth, sy = static_cast<float>(t.height) / t.projHeight;
        bool open = false;
        for (const PixelRect& r : rects) {
            if (m_vertices.size() + 4 > kMaxBatchVertices) {
                closePushed(open);
                submit();
            }
            if (!open) {
                Command c = stateCommand();
                c.texture = m_whiteTexture;
                c.blend = blend;
                c.mask = mask;
                c.stencilUse = use;
                c.stencil = stencil;
                c.firstIndex = m_indices.size();
                m_commands.push_back(c);
                ++m_stats.drawCalls;
                open = true;
            }
            const float x0 = static_cast<float>(r.x) / sx, x1 = static_cast<float>(r.x + r.width) / sx;
            const float y0 = static_cast<float>(r.y) / sy, y1 = static_cast<float>(r.y + r.height) / sy;
            const Vertex quad[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
            pushQuad(quad);
        }
        closePushed(open);
    }
    void closePushed(bool& open) {
        if (!open) return;
        Command& c = m_commands.back();
        c.indexCount = m_indices.size() - c.firstIndex;
        open = false;
    }

    // A batch's stamps relative to (x0, y0), in `vectors` uniform vectors of two: padded with
    // stamps far away, which cover nothing.
    void pushStamps(std::span<const Vec2> batch, float x0, float y0, size_t vectors) {
        for (const Vec2 p : batch) {
            m_stampData.push_back(p.x - x0);
            m_stampData.push_back(p.y - y0);
        }
        for (size_t n = batch.size(); n < vectors * 2; ++n) {
            m_stampData.push_back(-kFarAway);
            m_stampData.push_back(-kFarAway);
        }
    }

    // A quad's corners (bottom-left, bottom-right, top-left, top-right) and its two triangles.
    void pushQuad(const Vertex (&quad)[4]) {
        const auto v0 = static_cast<uint16_t>(m_vertices.size());
        m_vertices.insert(m_vertices.end(), quad, quad + 4);
        m_indices.insert(m_indices.end(),
                         {v0, static_cast<uint16_t>(v0 + 1), static_cast<uint16_t>(v0 + 2),
                          static_cast<uint16_t>(v0 + 2), static_cast<uint16_t>(v0 + 1), static_cast<uint16_t>(v0 + 3)});
    }

    static PixelRect joinedRect(const PixelRect& a, const PixelRect& b) {
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void setUpContext() {
        m_life->owner = this;
        // The window's framebuffer is whatever is bound while no target is (0 on most hosts).
        GLint windowFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFbo);
        m_windowFbo = static_cast<GLuint>(windowFbo);
        const char* shadingDefines[] = {"", "#define PICTURE\n", "#define FADED\n"};  // by Shading
        static_assert(std::size(shadingDefines) == std::tuple_size_v<decltype(m_programs)>);
        for (size_t i = 0; i < m_programs.size(); ++i) {
            DrawProgram& p = m_programs[i];
            p.id = linkProgram(compileShader(GL_VERTEX_SHADER, kVertexShader, shadingDefines[i]),
                               compileShader(GL_FRAGMENT_SHADER, kFragmentShader, shadingDefines[i]));
            glUseProgram(p.id);
            p.projection = glGetUniformLocation(p.id, "u_projection");
            glUniform1i(glGetUniformLocation(p.id, "u_texture"), 0);
            std::fill(std::begin(p.applied), std::end(p.applied), 0.0f);
        }
        setUpEraser();
        m_activeProgram = m_programs[0].id;
        glUseProgram(m_activeProgram);

        const uint8_t white[4] = {255, 255, 255, 255};
        m_whiteTexture = makeTexture(1, 1, white);
        m_boundTexture = m_whiteTexture;

        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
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
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
        m_appliedStencilUse = Command::Stencil::Off;
        m_appliedStencil = 0;
        glDisable(GL_SCISSOR_TEST);
        m_appliedScissor.reset();
        glDisable(GL_DITHER);
        glEnable(GL_BLEND);
        m_blendingOn = true;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glActiveTexture(GL_TEXTURE0);

        m_vertices.reserve(4096);
        m_indices.reserve(6144);
        m_commands.reserve(256);
        m_eraseBatches.reserve(64);
        m_stampData.reserve(2048);
        m_appliedBlend.reset();
        m_appliedMask = {};
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_boundFbo = m_windowFbo;
        m_viewport = {0, 0};
        m_mask = {};
        m_window = {};
        m_window.fbo = m_windowFbo;
    }

    void setUpEraser() {
        GLint vectors = 0;
        glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_VECTORS, &vectors);
        m_stampPairs = std::clamp(static_cast<int>(vectors) - kEraseOtherUniformVectors, 1, kWantedStampPairs);
        const std::string prefix = "#define STAMP_PAIRS " + std::to_string(m_stampPairs) + "\n";
        m_eraseProgram = linkProgram(compileShader(GL_VERTEX_SHADER, kEraseVertexShader),
                                     compileShader(GL_FRAGMENT_SHADER, kEraseFragmentShader, prefix.c_str()));
        m_erase = EraseUniforms::of(m_eraseProgram, "u_origin");
        std::fill(std::begin(m_appliedEraseProjection), std::end(m_appliedEraseProjection), 0.0f);
        setUpStrokeEraser(static_cast<int>(vectors));
    }

    // The eraser of many batches in one draw needs uniform arrays indexed by a varying, which
    // OpenGL ES 2 does not promise (WebGL 1 refuses them): only on later versions, and where
    // the driver has uniform vectors enough for two batches at least.
    void setUpStrokeEraser(int fragmentVectors) {
        m_strokeProgram = 0;
        m_batchesPerDraw = 0;
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version == nullptr || std::strstr(version, "OpenGL ES 2") != nullptr ||
            std::strstr(version, "WebGL") != nullptr)
            return;
        GLint vertexVectors = 0;
        glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vertexVectors);
        const int batches =
            std::min({kWantedBatchesPerDraw, (fragmentVectors - kEraseOtherUniformVectors) / m_stampPairs,
                      static_cast<int>(vertexVectors) - kEraseOtherUniformVectors});
        if (batches < 2) return;
        const std::string prefix = "#define STAMP_PAIRS " + std::to_string(m_stampPairs) + "\n#define BATCHES " +
                                   std::to_string(batches) + "\n";
        const GLuint vs = compileShader(GL_VERTEX_SHADER, kEraseVertexShader, prefix.c_str());
        const GLuint fs = compileShader(GL_FRAGMENT_SHADER, kEraseFragmentShader, prefix.c_str());
        if (vs == 0 || fs == 0) {
            if (vs != 0) glDeleteShader(vs);
            if (fs != 0) glDeleteShader(fs);
            return;
        }
        const GLuint program = linkProgram(vs, fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            return;
        }
        m_strokeProgram = program;
        m_batchesPerDraw = batches;
        m_stroke = EraseUniforms::of(program, "u_origins");
        std::fill(std::begin(m_appliedStrokeProjection), std::end(m_appliedStrokeProjection), 0.0f);
    }

    void releaseContextObjects() {
        if (!m_life->alive) return;
        for (const SpareTarget& t : m_spareTargets) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.texture);
            if (t.stencil != 0) glDeleteRenderbuffers(1, &t.stencil);
        }
        m_spareTargets.clear();
        for (const DrawProgram& p : m_programs)
            if (p.id != 0) glDeleteProgram(p.id);
        if (m_eraseProgram != 0) glDeleteProgram(m_eraseProgram);
        if (m_strokeProgram != 0) glDeleteProgram(m_strokeProgram);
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
        // Without pixels the content is undefined: a render target clears its own, in GL, rather
        // than have a screen's worth of zeros made and copied while a screen opens.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return id;
    }

    TargetState& current() { return m_targets.empty() ? m_window : m_targets.back(); }

    // --- Recording -----------------------------------------------------------------------

    // Whether a draw with this texture can happen, and the GL texture it samples.
    bool usable(const GpuTexture* texture, GLuint& id) {
        if (current().stale) return false;
        id = m_whiteTexture;
        if (texture != nullptr) {
            const auto* gles = static_cast<const GlesTexture*>(texture);
            if (gles->id() == 0 || !gles->isCurrent()) return false;
            clearIfPending(*gles);
            id = gles->id();
        }
        return true;
    }

    Command stateCommand() {
        const TargetState& t = current();
        Command c;
        c.fbo = t.fbo;
        c.width = t.width;
        c.height = t.height;
        c.projection[0] = 2.0f / t.projWidth;
        c.projection[1] = 2.0f / t.projHeight;
        c.projection[2] = -1.0f;
        c.projection[3] = -1.0f;
        c.mask = m_mask;
        c.scissor = t.scissor;
        return c;
    }

    // Continues the open run when it has this texture, blend and sampling, else opens a new one.
    void startRun(GLuint texture, BlendFunc blend, bool blending, Sampling sampling) {
        if (m_run >= 0) {
            const Command& run = m_commands[static_cast<size_t>(m_run)];
            if (run.texture == texture && run.blend == blend && run.blending == blending &&
                run.shading == sampling.shading && run.nearest == sampling.nearest)
                return;
            closeRun();
        }
        Command c = stateCommand();
        c.texture = texture;
        c.blend = blend;
        c.blending = blending;
        c.shading = sampling.shading;
        c.nearest = sampling.nearest;
        c.firstIndex = m_indices.size();
        m_commands.push_back(c);
        m_run = static_cast<long>(m_commands.size()) - 1;
        ++m_stats.drawCalls;
    }

    // Ends the open run; the next draw opens a new one with the state of that moment.
    void closeRun() {
        if (m_run < 0) return;
        Command& run = m_commands[static_cast<size_t>(m_run)];
        run.indexCount = m_indices.size() - run.firstIndex;
        m_run = -1;
    }

    // Records the clear a new render target still owes (createRenderTarget()), ahead of what
    // reads or draws into it. It is the picture's first content, not a change a frame shows.
    void clearIfPending(const GlesTexture& texture) {
        const GLuint fbo = texture.clearPending();
        if (fbo == 0) return;
        texture.setClearPending(0);
        texture.setOpaque(false);
        closeRun();
        Command c;
        c.fbo = fbo;
        c.width = texture.width();
        c.height = texture.height();
        c.mask = {};
        c.scissor = std::nullopt;
        c.clear = true;
        c.clearColour = {0, 0, 0, 0};
        m_commands.push_back(c);
    }

    void pushClear(Color4F colour) {
        closeRun();
        if (TargetState& t = current(); t.changes != nullptr) {
            if (t.scissor)
                t.changes->noteChanged(*t.scissor);
            else
                t.changes->noteChangedAll();
            const auto* picture = static_cast<const GlesTexture*>(t.changes);
            picture->setOpaque(colour.a >= 1.0f && (!t.scissor || picture->opaque()));
        }
        Command c = stateCommand();
        c.clear = true;
        c.clearColour = colour;
        m_commands.push_back(c);
    }

    // --- Execution -----------------------------------------------------------------------

    // Runs everything recorded: the vertices and indices go up in one upload each, then the
    // clears and draws run in order, touching only the GL state that changes.
    void submit() {
        closeRun();
        if (m_commands.empty()) {
            m_vertices.clear();
            m_indices.clear();
            m_eraseBatches.clear();
            m_stampData.clear();
            m_originData.clear();
            return;
        }
        if (!m_indices.empty()) {
            fill(GL_ARRAY_BUFFER, m_vertexBytes, m_vertices.data(), m_vertices.size() * sizeof(Vertex));
            fill(GL_ELEMENT_ARRAY_BUFFER, m_indexBytes, m_indices.data(), m_indices.size() * sizeof(uint16_t));
        }
        orderByState();
        for (const Command& c : m_commands) {
            if (!c.clear && c.indexCount == 0) continue;
            bindFbo(c.fbo);
            if (m_viewport[0] != c.width || m_viewport[1] != c.height) {
                glViewport(0, 0, c.width, c.height);
                m_viewport = {c.width, c.height};
            }
            applyScissor(c.scissor);
            if (c.clear && c.stencilUse == Command::Stencil::Clear) {
                glStencilMask(0xff);
                glClearStencil(0);
                glClear(GL_STENCIL_BUFFER_BIT);
                continue;
            }
            if (c.clear) {
                execClear(c.clearColour);
                continue;
            }
            applyMask(c.mask);
            applyBlending(c.blending);
            if (c.blending) applyBlend(c.blend);
            applyStencil(c.stencilUse, c.stencil);
            if (c.erase >= 0) {
                const EraseBatch& b = m_eraseBatches[static_cast<size_t>(c.erase)];
                const bool grouped = b.batches > 0;  // many batches in one draw
                const EraseUniforms& u = grouped ? m_stroke : m_erase;
                useProgram(grouped ? m_strokeProgram : m_eraseProgram);
                applyProjection(u.projection, grouped ? m_appliedStrokeProjection : m_appliedEraseProjection,
                                c.projection);
                glUniform4fv(u.toUv, 1, b.toUv);
                glUniform2fv(u.uvAt, 1, b.uvAt);
                glUniform4fv(u.uvRect, 1, b.uvRect);
                glUniform1f(u.alpha, b.alpha);
                if (grouped) {
                    glUniform2fv(u.origin, b.batches, m_originData.data() + b.firstOrigin);
                    glUniform4fv(u.stamps, b.batches * m_stampPairs, m_stampData.data() + b.firstStamp);
                } else {
                    glUniform2fv(u.origin, 1, b.origin);
                    glUniform1i(u.pairs, b.pairs);
                    glUniform4fv(u.stamps, b.pairs, m_stampData.data() + b.firstStamp);
                }
            } else {
                DrawProgram& p = m_programs[static_cast<size_t>(c.shading)];
                useProgram(p.id);
                applyProjection(p.projection, p.applied, c.projection);
            }
            if (m_boundTexture != c.texture) {
                glBindTexture(GL_TEXTURE_2D, c.texture);
                m_boundTexture = c.texture;
            }
            applyFilter(c.texture, c.nearest);  // an eraser samples bilinearly
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(c.firstIndex * sizeof(uint16_t)));
        }
        m_sentAhead.clear();
        m_commands.clear();
        m_vertices.clear();
        m_indices.clear();
        m_eraseBatches.clear();
        m_stampData.clear();
        m_originData.clear();
    }

    // Draws into one target whose scissor rectangles do not overlap touch disjoint pixels, so
    // the order between them does not matter. Frames drawn by their damage repeat the same
    // few pictures in each damaged rectangle, which made the driver change its state at
    // nearly every draw (llvmpipe copies its whole fragment state at each change). So each
    // stretch of scissored draws into one target is put in an order that keeps every pair
    // whose rectangles overlap as recorded, and takes next, where it may, a draw with the
    // state of the one before. Every pixel still gets the same draws in the same order.
    void orderByState() {
        size_t begin = 0;
        while (begin < m_commands.size()) {
            if (!orderable(m_commands[begin])) {
                ++begin;
                continue;
            }
            size_t end = begin + 1;
            while (end < m_commands.size() && end - begin < kMaxOrderedDraws && orderable(m_commands[end]) &&
                   m_commands[end].fbo == m_commands[begin].fbo)
                ++end;
            if (end - begin > 2) orderStretch(begin, end);
            begin = end;
        }
    }

    // A draw that may change places with another whose scissor rectangle it does not overlap.
    static bool orderable(const Command& c) {
        return !c.clear && c.erase < 0 && c.stencilUse == Command::Stencil::Off && c.scissor.has_value();
    }

    // Whether two draws may touch a pixel in common (one of no pixels touches none).
    static bool mayOverlap(const Command& a, const Command& b) {
        if (a.indexCount == 0 || b.indexCount == 0 || a.scissor->empty() || b.scissor->empty()) return false;
        const PixelRect &p = *a.scissor, &q = *b.scissor;
        return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    }

    // Whether the driver draws two commands with the same state, scissor apart.
    static bool sameState(const Command& a, const Command& b) {
        return a.texture == b.texture && a.blending == b.blending && (!a.blending || a.blend == b.blend) &&
               a.shading == b.shading && a.nearest == b.nearest && a.mask == b.mask &&
               std::memcmp(a.projection, b.projection, sizeof a.projection) == 0;
    }

    void orderStretch(size_t begin, size_t end) {
        const size_t n = end - begin;
        const size_t words = (n + 63) / 64;
        // Row i: the later draws that must stay after draw i; waiting[j]: those before j not yet placed.
        m_orderAfter.assign(n * words, 0);
        m_orderWaiting.assign(n, 0);
        for (size_t j = 1; j < n; ++j) {
            for (size_t i = 0; i < j; ++i) {
                if (!mayOverlap(m_commands[begin + i], m_commands[begin + j])) continue;
                m_orderAfter[i * words + j / 64] |= uint64_t{1} << (j % 64);
                ++m_orderWaiting[j];
            }
        }
        m_orderPlaced.assign(n, 0);
        m_ordered.clear();
        // Draws of a picture still being drawn by work sent ahead wait for every other draw
        // that may go first: at the first draw that samples it, a driver may wait for all the
        // work it was sent to be done (llvmpipe does), and what reaches it before then is
        // made ready while that work runs.
        bool deferring = false;
        m_orderLate.assign(n, 0);
        for (size_t j = 0; j < n && !m_sentAhead.empty(); ++j) {
            const GLuint texture = m_commands[begin + j].texture;
            m_orderLate[j] = std::find(m_sentAhead.begin(), m_sentAhead.end(), texture) != m_sentAhead.end();
            deferring = deferring || m_orderLate[j];
        }
        const Command* last = begin > 0 && !m_commands[begin - 1].clear ? &m_commands[begin - 1] : nullptr;
        // The earliest draw that may go next, or the first such with the state of the last.
        const auto next = [&](bool late) {
            size_t pick = n;
            for (size_t j = 0; j < n; ++j) {
                if (m_orderPlaced[j] || m_orderWaiting[j] != 0 || (m_orderLate[j] && !late)) continue;
                if (pick == n) pick = j;
                if (last == nullptr || sameState(*last, m_commands[begin + j])) return j;
            }
            return pick;
        };
        for (size_t placed = 0; placed < n; ++placed) {
            size_t pick = next(!deferring);
            if (pick == n) {
                // Only such draws are left to go: from the first of them on, the driver has
                // finished that work, and nothing more is gained by waiting.
                deferring = false;
                pick = next(true);
            }
            m_orderPlaced[pick] = 1;
            for (size_t w = 0; w < words; ++w) {
                for (uint64_t bits = m_orderAfter[pick * words + w]; bits != 0; bits &= bits - 1)
                    --m_orderWaiting[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
            }
            m_ordered.push_back(m_commands[begin + pick]);
            last = &m_ordered.back();
        }
        std::copy(m_ordered.begin(), m_ordered.end(), m_commands.begin() + static_cast<std::ptrdiff_t>(begin));
    }

    // Writes `bytes` at the start of the bound buffer, which keeps its storage from one submit
    // to the next and is given new storage (twice as large, at least) only when they do not
    // fit: the driver no longer makes and frees a buffer of a new size at every submit (giving
    // up the storage at each submit costs llvmpipe the same, as it makes new storage then).
    static void fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
        if (bytes > capacity) {
            capacity = std::max(bytes, 2 * capacity);
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    void applyScissor(const std::optional<PixelRect>& rect) {
        if (rect == m_appliedScissor) return;
        if (rect) {
            if (!m_appliedScissor) glEnable(GL_SCISSOR_TEST);
            glScissor(rect->x, rect->y, rect->width, rect->height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        m_appliedScissor = rect;
    }

    // A frame begins: work recorded between frames (drawing into render textures) runs first.
    // Returns false when the kept frame had to be made anew.
    bool startFrame(int pixelWidth, int pixelHeight) {
        bool kept = true;
        submit();
        m_stats = {};
        m_targets.clear();
        const int w = std::max(pixelWidth, 1), h = std::max(pixelHeight, 1);
        GLuint fbo = m_windowFbo;
        if (m_keepOffscreen) {
            if (!m_frame || !m_frame->isCurrent() || m_frame->width() != w || m_frame->height() != h) {
                m_frame.reset();
                auto made = createRenderTarget(w, h);
                m_frame.reset(static_cast<GlesRenderTarget*>(made.release()));
                m_frame->m_texture.setClearPending(0);  // a new frame is cleared whole (kept is false)
                kept = false;
            }
            fbo = m_frame->fbo();
        }
        m_window = targetState(fbo, w, h, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
        m_mask = {};
        m_frameOpen = true;
        return kept;
    }

    // The kept frame, copied pixel for pixel into the window's own framebuffer.
    void copyFrameToWindow() {
        closeRun();
        m_window = targetState(m_windowFbo, m_frame->width(), m_frame->height(), static_cast<float>(m_frame->width()),
                               static_cast<float>(m_frame->height()));
        m_targets.clear();
        m_mask = {};
        const float w = static_cast<float>(m_frame->width()), h = static_cast<float>(m_frame->height());
        const Vertex quad[4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
        // A copy: each pixel replaces the window's, so blending (which would read the window's
        // pixels to multiply them by zero) is left off.
        if (m_vertices.size() + 4 > kMaxBatchVertices) submit();
        startRun(m_frame->m_texture.id(), {BlendFactor::One, BlendFactor::Zero}, false, {Shading::Picture, true});
        pushQuad(quad);
        ++m_stats.quads;
        closeRun();
    }

    // Whether a draw must blend. A picture with every pixel opaque (or a plain colour) drawn
    // over at full opacity replaces what is below it: the same result as blending it, without
    // reading the target back (backgrounds, and pictures of whole scenes, mostly).
    static bool blends(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) {
        if (!(blend == BlendFunc{})) return true;
        if (texture != nullptr && !static_cast<const GlesTexture*>(texture)->opaque()) return true;
        return !std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.a == 255; });
    }

    // The program a draw needs: without the colour multiply where every vertex is opaque white
    // (x times one is x: the fragment's colour, and so every pixel, is the same), and with only
    // the alpha multiplied where every vertex is white (the other channels times one). A plain colour
    // keeps the multiply by the white texel: on llvmpipe the colour alone gave other pixels
    // where it blends.
    static Shading shadingOf(const GpuTexture* texture, std::span<const Vertex> vertices) {
        if (texture == nullptr) return Shading::TintedPicture;
        uint8_t rgb = 255, a = 255;
        for (const Vertex& v : vertices) {
            rgb &= v.r & v.g & v.b;
            a &= v.a;
        }
        return rgb != 255 ? Shading::TintedPicture : a == 255 ? Shading::Picture : Shading::FadedPicture;
    }

    // How quads sample their picture. Where every quad lays its picture's texels one to one onto
    // the target's pixels (an upright rectangle, one texel a pixel, texel centres on pixel
    // centres), bilinear filtering reads each pixel's own texel with weight one: nearest
    // filtering gives the same pixels and costs the driver less (llvmpipe fetches one texel, not
    // four). Anything else is sampled bilinearly, as always.
    Sampling samplingOf(const GpuTexture* texture, std::span<const Vertex> vertices) {
        const Sampling bilinear{shadingOf(texture, vertices), false};
        if (texture == nullptr) return bilinear;
        const TargetState& t = current();
        const double sx = static_cast<double>(t.width) / t.projWidth, sy = static_cast<double>(t.height) / t.projHeight;
        const double tw = texture->width(), th = texture->height();
        for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
            if (!exactTexels(vertices.subspan(q, 4), sx, sy, tw, th)) return bilinear;
        }
        return {bilinear.shading, true};
    }

    // Whether one quad (bottom-left, bottom-right, top-left, top-right) maps texels one to one
    // onto pixels: upright, and along each axis texel coordinate = n +- pixel coordinate for a
    // whole n, within kTexelSlack at both ends (so everywhere between). A bilinear weight is
    // rounded to 1/256 of a texel: a pixel centre off its texel's centre by less than half of
    // that reads its texel alone (on llvmpipe 0.001 texel either way gave the same pixels as
    // nearest in every placement tried, 0.003 did not).
    static bool exactTexels(std::span<const Vertex> q, double sx, double sy, double tw, double th) {
        const Vertex &bl = q[0], &br = q[1], &tl = q[2], &tr = q[3];
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        if (bl.u != tl.u || br.u != tr.u || bl.v != br.v || tl.v != tr.v) return false;
        auto axis = [](double p0, double p1, double c0, double c1) {
            constexpr double kTexelSlack = 1.0 / 1024.0;
            if (!std::isfinite(p0) || !std::isfinite(p1) || !std::isfinite(c0) || !std::isfinite(c1)) return false;
            if (std::abs(p1 - p0) < 0.5) return false;
            const double turn = (c1 - c0) * (p1 - p0) > 0 ? 1.0 : -1.0;
            const double n0 = c0 - turn * p0, n1 = c1 - turn * p1, n = std::round(n0);
            return std::abs(n0 - n) <= kTexelSlack && std::abs(n1 - n) <= kTexelSlack;
        };
        return axis(bl.x * sx, br.x * sx, bl.u * tw, br.u * tw) && axis(bl.y * sy, tl.y * sy, bl.v * th, tl.v * th);
    }

    // The bound picture's filter, set where the draw wants another than the picture has.
    void applyFilter(GLuint texture, bool nearest) {
        const auto at = std::find(m_nearestTextures.begin(), m_nearestTextures.end(), texture);
        if (nearest == (at != m_nearestTextures.end())) return;
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        if (nearest)
            m_nearestTextures.push_back(texture);
        else
            m_nearestTextures.erase(at);
    }

    // Keeps a render target's opacity flag true only while every pixel stays opaque: a draw
    // that writes alpha keeps it so when it replaces with an opaque picture or blends "over"
    // (the alpha of an opaque pixel stays one); any other blending may lower it.
    void noteOpacity(bool blending, BlendFunc blend) {
        const TargetState& t = current();
        if (t.changes == nullptr || !m_mask.a) return;
        if (blending && !(blend == BlendFunc{})) static_cast<const GlesTexture*>(t.changes)->setOpaque(false);
    }

    // Tells a render target being drawn into which of its pixels the draw may touch.
    void noteDrawn(std::span<const Vertex> vertices) {
        TargetState& t = current();
        if (t.changes == nullptr || vertices.empty()) return;
        float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
        for (const Vertex& v : vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        const float sx = static_cast<float>(t.width) / t.projWidth, sy = static_cast<float>(t.height) / t.projHeight;
        if (!std::isfinite(x0 * sx) || !std::isfinite(x1 * sx) || !std::isfinite(y0 * sy) || !std::isfinite(y1 * sy)) {
            t.changes->noteChangedAll();
            return;
        }
        // One pixel more all round, then kept inside the target.
        const int px0 = std::max(0, static_cast<int>(std::floor(std::max(x0 * sx, -1.0f))) - 1);
        const int py0 = std::max(0, static_cast<int>(std::floor(std::max(y0 * sy, -1.0f))) - 1);
        const int px1 = std::min(t.width, static_cast<int>(std::ceil(std::min(x1 * sx, 1e8f))) + 1);
        const int py1 = std::min(t.height, static_cast<int>(std::ceil(std::min(y1 * sy, 1e8f))) + 1);
        if (px1 <= px0 || py1 <= py0) return;
        PixelRect r{px0, py0, px1 - px0, py1 - py0};
        if (t.scissor) {
            const int sx0 = std::max(r.x, t.scissor->x), sy0 = std::max(r.y, t.scissor->y);
            const int sx1 = std::min(r.x + r.width, t.scissor->x + t.scissor->width);
            const int sy1 = std::min(r.y + r.height, t.scissor->y + t.scissor->height);
            if (sx1 <= sx0 || sy1 <= sy0) return;
            r = {sx0, sy0, sx1 - sx0, sy1 - sy0};
        }
        t.changes->noteChanged(r);
    }

    void useProgram(GLuint program) {
        if (m_activeProgram == program) return;
        glUseProgram(program);
        m_activeProgram = program;
    }

    static void applyProjection(GLint uniform, float (&applied)[4], const float (&projection)[4]) {
        if (std::memcmp(projection, applied, sizeof applied) == 0) return;
        glUniform4fv(uniform, 1, projection);
        std::memcpy(applied, projection, sizeof applied);
    }

    void bindFbo(GLuint fbo) {
        if (m_boundFbo == fbo) return;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        m_boundFbo = fbo;
    }

    // The stencil test as a draw uses it.
    void applyStencil(Command::Stencil use, uint8_t value) {
        if (use == m_appliedStencilUse && (use == Command::Stencil::Off || value == m_appliedStencil)) return;
        if (use == Command::Stencil::Off) {
            glDisable(GL_STENCIL_TEST);
        } else {
            if (m_appliedStencilUse == Command::Stencil::Off) glEnable(GL_STENCIL_TEST);
            const bool write = use == Command::Stencil::Write;
            glStencilFunc(write ? GL_ALWAYS : GL_EQUAL, value, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, write ? GL_REPLACE : GL_KEEP);
        }
        m_appliedStencilUse = use;
        m_appliedStencil = value;
    }

    void applyMask(ColorMask mask) {
        if (mask == m_appliedMask) return;
        m_appliedMask = mask;
        glColorMask(mask.r, mask.g, mask.b, mask.a);
    }

    // Clears the bound framebuffer with every channel, whatever the mask.
    void execClear(Color4F colour) {
        applyMask({});
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static Image readBound(int width, int height) {
        Image image = Image::blank(width, height);
        if (image.empty()) return image;
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // GL gives the bottom row first.
        return image.flippedVertically();
    }

    void applyBlending(bool on) {
        if (m_blendingOn == on) return;
        m_blendingOn = on;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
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

    ContextLifePtr m_life = std::make_shared<ContextLife>();
    // The drawing programs, by Shading, each with the projection it was last given.
    struct DrawProgram {
        GLuint id = 0;
        GLint projection = -1;
        float applied[4] = {0, 0, 0, 0};
    };
    std::array<DrawProgram, 3> m_programs{};
    // The pictures whose filter is set to nearest now (every other samples bilinearly).
    std::vector<GLuint> m_nearestTextures;
    GLuint m_eraseProgram = 0;
    EraseUniforms m_erase;
    int m_stampPairs = 1;
    // The eraser of many batches in one draw, for planned strokes (0 where the driver cannot).
    GLuint m_strokeProgram = 0;
    EraseUniforms m_stroke;  // origin: the batches' origins
    int m_batchesPerDraw = 0;
    GLuint m_whiteTexture = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    size_t m_vertexBytes = 0, m_indexBytes = 0;  // the sizes of the two buffers' storage

    // Recorded work, kept with its capacity from frame to frame.
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<Command> m_commands;
    std::vector<EraseBatch> m_eraseBatches;
    std::vector<float> m_stampData;
    std::vector<float> m_originData;
    gles::StrokeCover m_cover;
    std::vector<Vec2> m_stampPixels;
    long m_run = -1;  // index of the open run in m_commands, or -1
    // Room for orderByState(), kept from frame to frame.
    std::vector<uint64_t> m_orderAfter;
    std::vector<uint16_t> m_orderWaiting;
    std::vector<uint8_t> m_orderPlaced, m_orderLate;
    std::vector<Command> m_ordered;
    // The pictures of render targets whose drawing went to the driver ahead of the frame's
    // own (a stroke erased between frames), until the next run of recorded work.
    std::vector<GLuint> m_sentAhead;

    // What drawing records now.
    ColorMask m_mask;
    GLuint m_windowFbo = 0;
    TargetState m_window;
    std::vector<TargetState> m_targets;

    // What GL has now.
    GLuint m_boundFbo = 0;
    std::array<int, 2> m_viewport{0, 0};
    GLuint m_boundTexture = 0;
    std::optional<BlendFunc> m_appliedBlend;
    bool m_blendingOn = true;
    float m_appliedEraseProjection[4] = {0, 0, 0, 0};
    float m_appliedStrokeProjection[4] = {0, 0, 0, 0};
    GLuint m_activeProgram = 0;
    ColorMask m_appliedMask;
    std::optional<PixelRect> m_appliedScissor;
    Command::Stencil m_appliedStencilUse = Command::Stencil::Off;
    uint8_t m_appliedStencil = 0;

    // The kept frame, while frames are kept off screen.
    bool m_keepOffscreen = false;
    std::unique_ptr<GlesRenderTarget> m_frame;
    // The GL objects of render targets let go of, kept to make the next target of their size
    // without allocating a picture's memory while a screen opens (the page turn's two pictures
    // go when it ends; the bath's canvas and the next turn's two pictures come next). A kept
    // target is cleared like a new one, so what it held never shows. At most kSpareTargets
    // are kept.
    struct SpareTarget {
        GLuint fbo, texture, stencil;
        int width, height;
    };
    static constexpr size_t kSpareTargets = 3;
    std::vector<SpareTarget> m_spareTargets;
    bool m_frameOpen = false;  // between a frame's start and its endFrame()

    RendererStats m_stats;
};

GlesTexture::~GlesTexture() {
    if (m_id == 0 || !isCurrent()) return;
    if (m_life->owner != nullptr) m_life->owner->forgetObject(m_id);
    glDeleteTextures(1, &m_id);
}

GlesRenderTarget::~GlesRenderTarget() {
    if (m_fbo == 0 || !m_texture.isCurrent()) return;
    auto* owner = m_texture.life().owner;
    if (owner != nullptr && owner->keepSpare(*this)) return;
    if (owner != nullptr) owner->forgetObject(0);
    glDeleteFramebuffers(1, &m_fbo);
    if (m_stencil != 0) glDeleteRenderbuffers(1, &m_stencil);
}

}  // namespace

std::unique_ptr<Renderer> createGlesRenderer() { return std::make_unique<GlesRenderer>(); }

}  // namespace engine
