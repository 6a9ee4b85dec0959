#include "render/frame_recorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

namespace {
// Damage is gathered on a grid of tiles of this many pixels: small enough that a thin,
// turned picture (a falling hair) damages little more than itself, and that a strand of hair
// drawn over it hides whole tiles.
constexpr int kTile = 16;
// At most this many rectangles are redrawn (each one replays the draws that reach it);
// beyond, the two whose joining adds the fewest pixels are joined.
constexpr size_t kMaxRects = 24;
// Two rectangles whose joining adds at most this many tiles are joined anyway: a pass costs
// more than a few tiles. (These three cost least for a haircut's falling hair on llvmpipe:
// tiles of 32 in 8 rectangles redrew half as much again; tiles of 8 in 32 rectangles cost
// more draws than they saved pixels.)
constexpr long kFreeJoinTiles = 2;

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct TileRect {
    int c0, r0, c1, r1;  // columns [c0, c1), rows [r0, r1)
    long area() const { return static_cast<long>(c1 - c0) * (r1 - r0); }
};

TileRect joined(const TileRect& a, const TileRect& b) {
    return {std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

// Sorts the draws' keys (node, place; then the draw's place in the frame, as they come): the
// order std::sort gives, by counting rather than comparing. A turning page's thousands of
// triangles come in the order the page lies in, not that of their corners; only the bits
// that differ between the keys are counted, a run of them at a time from the lowest.
template <typename Key>
void sortKeys(std::vector<Key>& keys, std::vector<Key>& scratch, std::vector<uint32_t>& counts) {
    if (std::is_sorted(keys.begin(), keys.end())) return;
    uint64_t differ[2] = {0, 0};  // the bits that differ, of the place and of the node
    for (const Key& k : keys) {
        differ[0] |= k.first.second ^ keys.front().first.second;
        differ[1] |= k.first.first ^ keys.front().first.first;
    }
    constexpr int kBits = 11;
    constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
    scratch.resize(keys.size());
    counts.resize(size_t{1} << kBits);
    // Least significant first, each pass keeping the order of the one before where it ties
    // (the items start in their own order, the last of the three keys).
    for (int part = 0; part < 2; ++part) {
        for (int shift = 0; shift < 64 && (differ[part] >> shift) != 0; shift += kBits) {
            shift += std::countr_zero(differ[part] >> shift);
            const auto digit = [&](const Key& k) {
                return static_cast<size_t>(((part == 0 ? k.first.second : k.first.first) >> shift) & kMask);
            };
            std::fill(counts.begin(), counts.end(), 0u);
            for (const Key& k : keys) ++counts[digit(k)];
            uint32_t sum = 0;
            for (uint32_t& c : counts) sum += std::exchange(c, sum);
            for (const Key& k : keys) scratch[counts[digit(k)]++] = k;
            keys.swap(scratch);
        }
    }
}

}  // namespace

void FrameRecorder::Frame::clear() {
    items.clear();
    vertices.clear();
    triangles.clear();
    positions.clear();
    byKey.clear();
}

// --- Recording --------------------------------------------------------------------------------

void FrameRecorder::begin(Renderer& backend, int pixelWidth, int pixelHeight) {
    if (m_backend != &backend) forget();
    m_backend = &backend;
    Frame& f = m_frames[m_current];
    f.clear();
    f.width = std::max(pixelWidth, 1);
    f.height = std::max(pixelHeight, 1);
    m_targetDepth = 0;
    m_drawer = 0;
    m_ordinal = 0;
    m_mask = {};
    m_projection[0] = static_cast<float>(f.width);
    m_projection[1] = static_cast<float>(f.height);
    m_wholeFrame = false;
}

void FrameRecorder::forget() {
    m_havePrevious = false;
    m_history.clear();
}

std::unique_ptr<GpuTexture> FrameRecorder::createTexture(const Image& image) { return m_backend->createTexture(image); }

std::unique_ptr<GpuRenderTarget> FrameRecorder::createRenderTarget(int width, int height) {
    return m_backend->createRenderTarget(width, height);
}

void FrameRecorder::flush() {
    if (m_backend != nullptr) m_backend->flush();
}

void FrameRecorder::setProjection(float width, float height) {
    if (m_targetDepth > 0) {
        m_backend->setProjection(width, height);
        return;
    }
    m_projection[0] = width;
    m_projection[1] = height;
}

void FrameRecorder::beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) {
    ++m_targetDepth;
    m_backend->beginTarget(target, clear);
}

void FrameRecorder::endTarget() {
    if (m_targetDepth == 0) return;
    --m_targetDepth;
    m_backend->endTarget();
}

void FrameRecorder::setColorMask(ColorMask mask) {
    if (m_targetDepth > 0)
        m_backend->setColorMask(mask);
    else
        m_mask = mask;
}

void FrameRecorder::setScissor(std::optional<PixelRect> rect) {
    // The window's scissor belongs to the recorder; a node's own clipping would need recording.
    if (m_targetDepth > 0)
        m_backend->setScissor(rect);
    else if (rect)
        m_wholeFrame = true;
}

void FrameRecorder::clear(Color4F colour) {
    if (m_targetDepth > 0)
        m_backend->clear(colour);
    else
        m_wholeFrame = true;  // not compared: the frame is drawn whole (and the clear with it is lost)
}

void FrameRecorder::setDrawer(uint64_t nodeSerial) {
    m_drawer = nodeSerial;
    m_ordinal = 0;
}

FrameRecorder::Item& FrameRecorder::addItem(Kind kind, const GpuTexture* texture, BlendFunc blend) {
    Frame& f = m_frames[m_current];
    Item& item = f.items.emplace_back();
    item.drawer = m_drawer;
    item.ordinal = m_ordinal++;
    item.kind = kind;
    item.texture = texture;
    item.textureSerial = texture ? texture->serial() : 0;
    item.blend = blend;
    item.mask = m_mask;
    item.projection[0] = m_projection[0];
    item.projection[1] = m_projection[1];
    item.firstVertex = static_cast<uint32_t>(f.vertices.size());
    return item;
}

bool FrameRecorder::toPixels(float x0, float y0, float x1, float y1, const float (&projection)[2],
                             PixelRect& out) const {
    const Frame& f = m_frames[m_current];
    const float sx = static_cast<float>(f.width) / projection[0];
    const float sy = static_cast<float>(f.height) / projection[1];
    const float px0 = x0 * sx, px1 = x1 * sx, py0 = y0 * sy, py1 = y1 * sy;
    if (!std::isfinite(px0) || !std::isfinite(px1) || !std::isfinite(py0) || !std::isfinite(py1)) return false;
    // One pixel more all round, then kept inside the frame.
    const float big = 1e8f;
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::clamp(std::min(px0, px1), -big, big))) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::clamp(std::min(py0, py1), -big, big))) - 1);
    const int ix1 = std::min(f.width, static_cast<int>(std::ceil(std::clamp(std::max(px0, px1), -big, big))) + 1);
    const int iy1 = std::min(f.height, static_cast<int>(std::ceil(std::clamp(std::max(py0, py1), -big, big))) + 1);
    out = ix1 > ix0 && iy1 > iy0 ? PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0} : PixelRect{};
    return true;
}

void FrameRecorder::placeItem(Item& item, const Frame& f) {
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    const auto grow = [&](float x, float y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    bool finite = true;
    for (uint32_t i = 0; i < item.vertexCount; ++i) {
        const Vertex& v = f.vertices[item.firstVertex + i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) finite = false;
        grow(v.x, v.y);
    }
    if (item.trimmed) {
        // Only the part of the picture that is not transparent can change a pixel.
        x0 = y0 = std::numeric_limits<float>::infinity();
        x1 = y1 = -x0;
        Vec2 c[4];
        trimmedCorners(item, f, c);
        for (const Vec2& q : c) grow(q.x, q.y);
    }
    if (item.kind == Kind::Erase) {
        // The shape is relative to each position.
        const float sx0 = x0, sy0 = y0, sx1 = x1, sy1 = y1;
        x0 = y0 = std::numeric_limits<float>::infinity();
        x1 = y1 = -x0;
        for (uint32_t i = 0; i < item.indexCount; ++i) {
            const Vec2 p = f.positions[item.firstIndex + i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
            grow(p.x + sx0, p.y + sy0);
            grow(p.x + sx1, p.y + sy1);
        }
    }
    if (!finite || !toPixels(x0, y0, x1, y1, item.projection, item.pixels)) {
        // Nowhere to place it: the frame is drawn whole, the draw with it.
        m_wholeFrame = true;
        item.pixels = {0, 0, f.width, f.height};
    }
}

void FrameRecorder::placeCorners(std::span<const Vertex> vertices, const float (&projection)[2]) {
    // As toPixels() does for a box, but for each vertex once: the floor and the ceiling of
    // the least and the greatest of a triangle's corners are those of its corners' least and
    // greatest (scaling, clamping, floor and ceiling keep the order of values).
    const Frame& f = m_frames[m_current];
    const float sx = static_cast<float>(f.width) / projection[0];
    const float sy = static_cast<float>(f.height) / projection[1];
    const float big = 1e8f;
    m_corners.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        const float px = v.x * sx, py = v.y * sy;
        Corner& c = m_corners[i];
        c.placed = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(px) && std::isfinite(py);
        if (!c.placed) continue;
        const float cx = std::clamp(px, -big, big), cy = std::clamp(py, -big, big);
        c.x0 = static_cast<int>(std::floor(cx));
        c.x1 = static_cast<int>(std::ceil(cx));
        c.y0 = static_cast<int>(std::floor(cy));
        c.y1 = static_cast<int>(std::ceil(cy));
    }
}

bool FrameRecorder::placeTriangle(const Triangle& t, PixelRect& out) const {
    const Corner &a = m_corners[t.corners[0]], &b = m_corners[t.corners[1]], &c = m_corners[t.corners[2]];
    if (!a.placed || !b.placed || !c.placed) return false;
    // One pixel more all round, then kept inside the frame.
    const Frame& f = m_frames[m_current];
    const int ix0 = std::max(0, std::min({a.x0, b.x0, c.x0}) - 1);
    const int iy0 = std::max(0, std::min({a.y0, b.y0, c.y0}) - 1);
    const int ix1 = std::min(f.width, std::max({a.x1, b.x1, c.x1}) + 1);
    const int iy1 = std::min(f.height, std::max({a.y1, b.y1, c.y1}) + 1);
    out = ix1 > ix0 && iy1 > iy0 ? PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0} : PixelRect{};
    return true;
}

void FrameRecorder::drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) {
    if (m_targetDepth > 0) {
        m_backend->drawQuads(texture, vertices, blend);
        return;
    }
    Frame& f = m_frames[m_current];
    // The picture's ink, looked up once for all the quads (a particle system's are many).
    const Ink ink = inkOf(texture, blend);
    const float sx = static_cast<float>(f.width) / m_projection[0];
    const float sy = static_cast<float>(f.height) / m_projection[1];
    const float right = static_cast<float>(f.width) + 1.0f, top = static_cast<float>(f.height) + 1.0f;
    for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
        // A quad wholly a pixel or more beyond an edge of the frame (a falling hair below the
        // window) covers no pixel's centre, in this frame or any other: it is not kept, only
        // counted among its node's draws.
        const Vertex* v = vertices.data() + q;
        const auto all = [&](auto beyond) { return beyond(v[0]) && beyond(v[1]) && beyond(v[2]) && beyond(v[3]); };
        if (all([&](const Vertex& c) { return c.x * sx <= -1.0f; }) ||
            all([&](const Vertex& c) { return c.x * sx >= right; }) ||
            all([&](const Vertex& c) { return c.y * sy <= -1.0f; }) ||
            all([&](const Vertex& c) { return c.y * sy >= top; })) {
            ++m_ordinal;
            continue;
        }
        Item& item = addItem(Kind::Quad, texture, blend);
        f.vertices.insert(f.vertices.end(), v, v + 4);
        item.vertexCount = 4;
        if (ink.known) trimToInk(item, ink, f);
        placeItem(item, f);
    }
}

FrameRecorder::Ink FrameRecorder::inkOf(const GpuTexture* texture, BlendFunc blend) {
    Ink none;
    // Only where a transparent texel changes nothing: the ordinary blend, or erasing.
    if (texture == nullptr || !texture->hasInkRect() || texture->flippedY()) return none;
    if (!(blend == BlendFunc{}) && !(blend == BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha})) return none;
    const Ink ink{true, texture->inkRect(), static_cast<float>(texture->width()),
                  static_cast<float>(texture->height())};
    if (ink.rect.empty() || !(ink.tw > 0) || !(ink.th > 0)) return none;
    return ink;
}

void FrameRecorder::trimToInk(Item& item, const Ink& picture, const Frame& f) {
    const PixelRect ink = picture.rect;
    const float tw = picture.tw, th = picture.th;
    // A parallelogram showing the picture square in it (a sprite, a particle).
    const Vertex* v = &f.vertices[item.firstVertex];
    if (v[1].v != v[0].v || v[2].u != v[0].u || v[1].u == v[0].u || v[2].v == v[0].v) return;
    if (std::abs(v[3].x - (v[1].x + v[2].x - v[0].x)) > 0.01f ||
        std::abs(v[3].y - (v[1].y + v[2].y - v[0].y)) > 0.01f ||
        std::abs(v[3].u - (v[1].u + v[2].u - v[0].u)) > 1e-6f || std::abs(v[3].v - (v[1].v + v[2].v - v[0].v)) > 1e-6f)
        return;
    // A texel more all round: filtering reads the neighbours of a texel that is not transparent.
    const float u0 = static_cast<float>(ink.x - 1) / tw, u1 = static_cast<float>(ink.x + ink.width + 1) / tw;
    const float w0 = static_cast<float>(ink.y - 1) / th, w1 = static_cast<float>(ink.y + ink.height + 1) / th;
    float a0 = (u0 - v[0].u) / (v[1].u - v[0].u), a1 = (u1 - v[0].u) / (v[1].u - v[0].u);
    float b0 = (w0 - v[0].v) / (v[2].v - v[0].v), b1 = (w1 - v[0].v) / (v[2].v - v[0].v);
    if (a0 > a1) std::swap(a0, a1);
    if (b0 > b1) std::swap(b0, b1);
    a0 = std::max(a0, 0.0f);
    a1 = std::min(a1, 1.0f);
    b0 = std::max(b0, 0.0f);
    b1 = std::min(b1, 1.0f);
    if (!(a0 < a1 && b0 < b1) || (a0 == 0.0f && a1 == 1.0f && b0 == 0.0f && b1 == 1.0f)) return;
    item.trimmed = true;
    item.ink[0] = a0;
    item.ink[1] = a1;
    item.ink[2] = b0;
    item.ink[3] = b1;
}

void FrameRecorder::trimmedCorners(const Item& item, const Frame& f, Vec2 (&c)[4]) const {
    const Vertex* v = &f.vertices[item.firstVertex];
    const auto at = [&](float a, float b) {
        return Vec2{v[0].x + a * (v[1].x - v[0].x) + b * (v[2].x - v[0].x),
                    v[0].y + a * (v[1].y - v[0].y) + b * (v[2].y - v[0].y)};
    };
    c[0] = at(item.ink[0], item.ink[2]);
    c[1] = at(item.ink[1], item.ink[2]);
    c[2] = at(item.ink[0], item.ink[3]);
    c[3] = at(item.ink[1], item.ink[3]);
}

void FrameRecorder::drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, BlendFunc blend) {
    if (m_targetDepth > 0) {
        m_backend->drawMesh(texture, vertices, indices, blend);
        return;
    }
    // As the backend does: a mesh too big for one batch draws nothing, nor does a triangle
    // with a corner past the vertices.
    if (vertices.empty() || vertices.size() > 65536) return;
    Frame& f = m_frames[m_current];
    const uint64_t call = m_ordinal;
    Item& item = addItem(Kind::Mesh, texture, blend);
    // The top bit keeps meshes apart from the node's quads.
    item.ordinal = uint64_t{1} << 63 | call;
    m_ordinal = call + 1;
    item.firstIndex = static_cast<uint32_t>(f.triangles.size());
    const size_t count = vertices.size();
    const PixelRect whole{0, 0, f.width, f.height};
    placeCorners(vertices, item.projection);
    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = std::numeric_limits<int>::min(), y1 = x1;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= count || b >= count || c >= count) continue;
        Triangle& t = f.triangles.emplace_back();
        t.corners[0] = a;
        t.corners[1] = b;
        t.corners[2] = c;
        if (!placeTriangle(t, t.pixels)) {
            // Nowhere to place it: the frame is drawn whole, the triangle with it.
            m_wholeFrame = true;
            t.pixels = whole;
        }
        if (t.pixels.empty()) continue;
        x0 = std::min(x0, t.pixels.x);
        y0 = std::min(y0, t.pixels.y);
        x1 = std::max(x1, t.pixels.x + t.pixels.width);
        y1 = std::max(y1, t.pixels.y + t.pixels.height);
    }
    item.indexCount = static_cast<uint32_t>(f.triangles.size()) - item.firstIndex;
    if (item.indexCount == 0) {
        f.items.pop_back();  // no triangle: nothing is drawn
        return;
    }
    f.vertices.insert(f.vertices.end(), vertices.begin(), vertices.end());
    item.vertexCount = static_cast<uint32_t>(count);
    item.pixels = x1 > x0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

void FrameRecorder::eraseAlpha(const GpuTexture& brush, std::span<const Vertex, 4> shape,
                               std::span<const Vec2> positions) {
    if (m_targetDepth > 0) {
        m_backend->eraseAlpha(brush, shape, positions);
        return;
    }
    Frame& f = m_frames[m_current];
    Item& item = addItem(Kind::Erase, &brush, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    f.vertices.insert(f.vertices.end(), shape.begin(), shape.end());
    item.vertexCount = 4;
    item.firstIndex = static_cast<uint32_t>(f.positions.size());
    f.positions.insert(f.positions.end(), positions.begin(), positions.end());
    item.indexCount = static_cast<uint32_t>(positions.size());
    placeItem(item, f);
}

Image FrameRecorder::readTarget(GpuRenderTarget& target) { return m_backend->readTarget(target); }

Image FrameRecorder::readFramebuffer(int pixelWidth, int pixelHeight) {
    return m_backend->readFramebuffer(pixelWidth, pixelHeight);
}

void FrameRecorder::contextRecreated() {
    forget();
    m_backend->contextRecreated();
}

RendererStats FrameRecorder::stats() const { return m_backend ? m_backend->stats() : RendererStats{}; }

// --- Comparing --------------------------------------------------------------------------------

bool FrameRecorder::sameDraw(const Item& a, const Frame& fa, const Item& b, const Frame& fb) const {
    if (a.kind != b.kind || a.textureSerial != b.textureSerial || !(a.blend == b.blend) || !(a.mask == b.mask) ||
        a.projection[0] != b.projection[0] || a.projection[1] != b.projection[1] || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount)
        return false;
    if (std::memcmp(&fa.vertices[a.firstVertex], &fb.vertices[b.firstVertex], a.vertexCount * sizeof(Vertex)) != 0)
        return false;
    if (a.kind == Kind::Erase)
        return a.indexCount == 0 ||
               std::memcmp(&fa.positions[a.firstIndex], &fb.positions[b.firstIndex], a.indexCount * sizeof(Vec2)) == 0;
    return true;
}

void FrameRecorder::damage(const PixelRect& r) {
    if (r.empty()) return;
    const int c0 = r.x / kTile, c1 = std::min(m_columns - 1, (r.x + r.width - 1) / kTile);
    const int r0 = r.y / kTile, r1 = std::min(m_rows - 1, (r.y + r.height - 1) / kTile);
    for (int row = r0; row <= r1; ++row) markRow(row, c0, c1);
}

bool FrameRecorder::allDamaged(const PixelRect& r) const {
    const int c0 = r.x / kTile, c1 = std::min(m_columns - 1, (r.x + r.width - 1) / kTile);
    const int r0 = r.y / kTile, r1 = std::min(m_rows - 1, (r.y + r.height - 1) / kTile);
    for (int row = r0; row <= r1; ++row) {
        const uint8_t* tile = m_tiles.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        for (int c = c0; c <= c1; ++c)
            if (!tile[c]) return false;
    }
    return true;
}

void FrameRecorder::markRow(int row, int t0, int t1) {
    if (t1 < t0) return;
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(m_columns);
    if (m_hiding == nullptr) {
        std::fill(m_tiles.begin() + static_cast<long>(first + static_cast<size_t>(t0)),
                  m_tiles.begin() + static_cast<long>(first + static_cast<size_t>(t1) + 1), uint8_t{1});
        return;
    }
    for (size_t t = first + static_cast<size_t>(t0); t <= first + static_cast<size_t>(t1); ++t)
        if ((*m_hiding)[t] <= m_hidingFrom) m_tiles[t] = 1;
}

void FrameRecorder::damageItem(const Item& item, const Frame& f) {
    if (item.kind == Kind::Mesh) {
        damageAllTriangles(item, f);
        return;
    }
    const bool outline = item.kind == Kind::Quad && item.vertexCount == 4;
    if (!outline || item.pixels.empty() || m_wholeFrame) {
        damage(item.pixels);
        return;
    }
    // Nothing to add where every tile of its box is damaged already (a falling hair among
    // others, a page's triangle beside the one before it).
    if (allDamaged(item.pixels)) return;
    // The corners in window pixels, in order round the outline (a quad's come as
    // bottom-left, bottom-right, top-left, top-right).
    const Frame& now = m_frames[m_current];
    const float sx = static_cast<float>(now.width) / item.projection[0];
    const float sy = static_cast<float>(now.height) / item.projection[1];
    Vec2 p[4];
    static constexpr int kQuadOrder[4] = {0, 1, 3, 2};
    Vec2 trimmed[4];
    if (item.trimmed) trimmedCorners(item, f, trimmed);
    for (int i = 0; i < 4; ++i) {
        const int corner = kQuadOrder[i];
        if (item.trimmed) {
            p[i] = {trimmed[corner].x * sx, trimmed[corner].y * sy};
        } else {
            const Vertex& v = f.vertices[item.firstVertex + static_cast<uint32_t>(corner)];
            p[i] = {v.x * sx, v.y * sy};
        }
    }
    damageOutline(p, 4, item.pixels);
}

void FrameRecorder::damageTriangle(const Item& mesh, const Triangle& t, const Frame& f) {
    if (t.pixels.empty() || m_wholeFrame) {
        damage(t.pixels);
        return;
    }
    if (allDamaged(t.pixels)) return;
    const Frame& now = m_frames[m_current];
    const float sx = static_cast<float>(now.width) / mesh.projection[0];
    const float sy = static_cast<float>(now.height) / mesh.projection[1];
    const Vertex* v = f.vertices.data() + mesh.firstVertex;
    const Vec2 p[3] = {{v[t.corners[0]].x * sx, v[t.corners[0]].y * sy},
                       {v[t.corners[1]].x * sx, v[t.corners[1]].y * sy},
                       {v[t.corners[2]].x * sx, v[t.corners[2]].y * sy}};
    damageOutline(p, 3, t.pixels);
}

void FrameRecorder::damageAllTriangles(const Item& mesh, const Frame& f) {
    const Triangle* t = f.triangles.data() + mesh.firstIndex;
    for (uint32_t i = 0; i < mesh.indexCount; ++i) damageTriangle(mesh, t[i], f);
}

void FrameRecorder::damageOutline(const Vec2* p, int n, const PixelRect& box) {
    const int r0 = box.y / kTile, r1 = std::min(m_rows - 1, (box.y + box.height - 1) / kTile);
    for (int row = r0; row <= r1; ++row) {
        // The outline's x extent within the row's band (one pixel more each way).
        const float lo = static_cast<float>(row * kTile) - 1.0f, hi = static_cast<float>((row + 1) * kTile) + 1.0f;
        float x0 = std::numeric_limits<float>::infinity(), x1 = -x0;
        for (int i = 0; i < n; ++i) {
            const Vec2 a = p[i], b = p[(i + 1) % n];
            if (a.y >= lo && a.y <= hi) {
                x0 = std::min(x0, a.x);
                x1 = std::max(x1, a.x);
            }
            for (const float y : {lo, hi}) {
                if ((a.y < y) == (b.y < y) || a.y == b.y) continue;
                const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
        if (!(x0 <= x1)) continue;
        const int c0 = std::max(box.x, static_cast<int>(std::floor(x0)) - 1);
        const int c1 = std::min(box.x + box.width, static_cast<int>(std::ceil(x1)) + 1);
        if (c1 <= c0) continue;
        markRow(row, c0 / kTile, std::min(m_columns - 1, (c1 - 1) / kTile));
    }
}

void FrameRecorder::damageChangedPicture(const Item& item, const Vertex* const* corners, uint32_t count,
                                         const PixelRect& pixels) {
    const GpuTexture& t = *item.texture;
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    const bool affine = (item.kind == Kind::Quad && count == 4) || (item.kind == Kind::Mesh && count == 3);
    if (!affine || t.changedAll() || !(tw > 0) || !(th > 0)) {
        damage(pixels);
        return;
    }
    // The quad maps texture coordinates to the window affinely: from its bottom-left corner,
    // along its bottom edge and up its left edge. A triangle does too, from its first corner
    // along its edges to the other two.
    const Vertex& bl = *corners[0];
    const Vertex& br = *corners[1];
    const Vertex& tl = *corners[2];
    const float du1 = br.u - bl.u, dv1 = br.v - bl.v, du2 = tl.u - bl.u, dv2 = tl.v - bl.v;
    const float det = du1 * dv2 - du2 * dv1;
    if (!(std::abs(det) > 1e-12f)) {
        damage(pixels);
        return;
    }
    const auto at = [&](float u, float v) {
        const float a = ((u - bl.u) * dv2 - (v - bl.v) * du2) / det;
        const float b = (du1 * (v - bl.v) - dv1 * (u - bl.u)) / det;
        return Vec2{bl.x + a * (br.x - bl.x) + b * (tl.x - bl.x), bl.y + a * (br.y - bl.y) + b * (tl.y - bl.y)};
    };
    // The texels the draw reads: those around its corners' texture coordinates (a place
    // beyond the picture reads its edge). A change outside them shows nowhere in it (a page's
    // triangle, a tile of a picture shown in parts).
    float s0 = std::numeric_limits<float>::infinity(), s1 = -s0, t0 = s0, t1 = -s0;
    for (uint32_t i = 0; i < count; ++i) {
        const Vertex& v = *corners[i];
        s0 = std::min(s0, v.u * tw);
        s1 = std::max(s1, v.u * tw);
        t0 = std::min(t0, v.v * th);
        t1 = std::max(t1, v.v * th);
    }
    const bool readsKnown = std::isfinite(s0) && std::isfinite(s1) && std::isfinite(t0) && std::isfinite(t1);
    s0 = std::clamp(s0, 0.0f, tw);
    s1 = std::clamp(s1, 0.0f, tw);
    t0 = std::clamp(t0, 0.0f, th);
    t1 = std::clamp(t1, 0.0f, th);
    for (const PixelRect& c : t.changes()) {
        // A texel more all round: filtering reads the neighbours of a changed texel.
        if (readsKnown && (s1 < static_cast<float>(c.x - 1) || s0 > static_cast<float>(c.x + c.width + 1) ||
                           t1 < static_cast<float>(c.y - 1) || t0 > static_cast<float>(c.y + c.height + 1)))
            continue;
        const float u0 = static_cast<float>(c.x - 1) / tw, u1 = static_cast<float>(c.x + c.width + 1) / tw;
        const float v0 = static_cast<float>(c.y - 1) / th, v1 = static_cast<float>(c.y + c.height + 1) / th;
        const Vec2 p[4] = {at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)};
        float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        PixelRect r;
        if (!toPixels(x0, y0, x1, y1, item.projection, r)) {
            damage(pixels);
            return;
        }
        const int ix0 = std::max(r.x, pixels.x), iy0 = std::max(r.y, pixels.y);
        const int ix1 = std::min(r.x + r.width, pixels.x + pixels.width);
        const int iy1 = std::min(r.y + r.height, pixels.y + pixels.height);
        if (ix1 > ix0 && iy1 > iy0) damage({ix0, iy0, ix1 - ix0, iy1 - iy0});
    }
}

void FrameRecorder::noteHidingDraw(Item& item, const Item& old, uint32_t newIndex, uint32_t oldIndex) {
    // Nothing lies under the first draw (mostly the background).
    if (newIndex == 0 || (item.texture != nullptr && item.texture->hasChanges())) return;
    // The same draw as before hides the same tiles: worked out once while it stays so.
    if (old.hiding == Hiding::Unknown) {
        findHiddenTiles(item);
    } else {
        item.hiding = old.hiding;
        std::copy(std::begin(old.hidden), std::end(old.hidden), std::begin(item.hidden));
    }
    const auto hide = [&](int row, int c) {
        const size_t tile = static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(c);
        m_hiddenNew[tile] = std::max(m_hiddenNew[tile], newIndex + 1);
        m_hiddenOld[tile] = std::max(m_hiddenOld[tile], oldIndex + 1);
    };
    if (item.hiding == Hiding::Tiles) {
        OpaquePart part;
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        if (!hidingPart(item, part, c0, c1, r0, r1)) return;
        for (int row = r0; row <= r1; ++row)
            for (int c = c0; c <= c1; ++c)
                if (part.covers({c * kTile, row * kTile, kTile, kTile})) {
                    hide(row, c);
                    m_anyHidden = true;
                }
        return;
    }
    if (item.hiding != Hiding::Rect) return;
    for (int row = item.hidden[2]; row <= item.hidden[3]; ++row)
        for (int c = item.hidden[0]; c <= item.hidden[1]; ++c) hide(row, c);
    m_anyHidden = true;
}

bool FrameRecorder::hidingPart(const Item& item, OpaquePart& part, int& c0, int& c1, int& r0, int& r1) const {
    if (item.pixels.width < kTile || item.pixels.height < kTile || !opaquePart(item, m_frames[m_current], part))
        return false;
    // Only the tiles under the opaque part's box can be inside it.
    const float detUv = part.du.x * part.dv.y - part.dv.x * part.du.y;
    if (!(std::abs(detUv) > 0.0f)) return false;
    float x0 = std::numeric_limits<float>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const float s : {part.s0, part.s1})
        for (const float t : {part.t0, part.t1}) {
            const float ds = s - part.uv0.x, dt = t - part.uv0.y;
            const float a = std::clamp((ds * part.dv.y - dt * part.dv.x) / detUv, 0.0f, 1.0f);
            const float b = std::clamp((part.du.x * dt - part.du.y * ds) / detUv, 0.0f, 1.0f);
            const float x = part.origin.x + a * part.e1.x + b * part.e2.x;
            const float y = part.origin.y + a * part.e1.y + b * part.e2.y;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    if (!(x1 - x0 >= static_cast<float>(kTile)) || !(y1 - y0 >= static_cast<float>(kTile))) return false;
    c0 = std::max(0, static_cast<int>(x0) / kTile);
    c1 = std::min(m_columns - 1, static_cast<int>(x1) / kTile);
    r0 = std::max(0, static_cast<int>(y0) / kTile);
    r1 = std::min(m_rows - 1, static_cast<int>(y1) / kTile);
    part.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    return true;
}

void FrameRecorder::findHiddenTiles(Item& item) {
    item.hiding = Hiding::None;
    OpaquePart part;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (!hidingPart(item, part, c0, c1, r0, r1)) return;
    // An upright picture, not turned: whether a point is inside depends on its x and its y
    // apart (the terms that mix them are zero, exactly), so a tile is covered when its
    // column's edges are inside at some height that is, and its row's edges at some place
    // across that is: a row and a column of tests instead of four for every tile (a picture
    // of the whole window has thousands), and the tiles hidden are the columns covered in
    // the rows covered. Otherwise each tile is tested, every frame.
    const float xr = part.centre.x, yr = part.centre.y;
    if (!(part.e1.y == 0.0f && part.e2.x == 0.0f && part.du.y == 0.0f && part.dv.x == 0.0f && part.inside(xr, yr))) {
        item.hiding = Hiding::Tiles;
        return;
    }
    // The covered columns and rows, each a run (the part is convex): its first and last.
    int found[4] = {-1, -2, -1, -2};
    bool runs = true;
    const auto note = [&](int* range, int at, bool covered) {
        if (!covered) return;
        if (range[0] < 0)
            range[0] = at;
        else if (range[1] != at - 1)
            runs = false;
        range[1] = at;
    };
    for (int c = c0; c <= c1; ++c)
        note(found, c,
             part.inside(static_cast<float>(c * kTile - 1), yr) &&
                 part.inside(static_cast<float>((c + 1) * kTile + 1), yr));
    for (int row = r0; row <= r1; ++row)
        note(found + 2, row,
             part.inside(xr, static_cast<float>(row * kTile - 1)) &&
                 part.inside(xr, static_cast<float>((row + 1) * kTile + 1)));
    if (!runs) {
        item.hiding = Hiding::Tiles;
        return;
    }
    if (found[0] < 0 || found[2] < 0) return;
    item.hiding = Hiding::Rect;
    for (int i = 0; i < 4; ++i) item.hidden[i] = static_cast<uint16_t>(found[i]);
}

bool FrameRecorder::opaquePart(const Item& item, const Frame& f, OpaquePart& part) const {
    // Only a quad of a picture with a known opaque part, replacing what is under it there:
    // the ordinary blend (or a plain copy) at full opacity, every channel written.
    if (item.kind != Kind::Quad || item.vertexCount != 4 || item.texture == nullptr || !(item.mask == ColorMask{}))
        return false;
    if (!(item.blend == BlendFunc{}) && !(item.blend == BlendFunc{BlendFactor::One, BlendFactor::Zero})) return false;
    const GpuTexture& t = *item.texture;
    const PixelRect opaque = t.opaqueRect();
    if (t.flippedY() || opaque.width < 3 || opaque.height < 3) return false;
    const Vertex* v = &f.vertices[item.firstVertex];
    for (int i = 0; i < 4; ++i)
        if (v[i].a != 255) return false;
    // Corners in window pixels: bottom-left, bottom-right, top-left, top-right. A
    // parallelogram (a sprite, turned or not) maps its texture affinely.
    const float sx = static_cast<float>(f.width) / item.projection[0];
    const float sy = static_cast<float>(f.height) / item.projection[1];
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = {v[i].x * sx, v[i].y * sy};
    if (std::abs(p[3].x - (p[1].x + p[2].x - p[0].x)) > 0.01f ||
        std::abs(p[3].y - (p[1].y + p[2].y - p[0].y)) > 0.01f ||
        std::abs(v[3].u - (v[1].u + v[2].u - v[0].u)) > 1e-6f || std::abs(v[3].v - (v[1].v + v[2].v - v[0].v)) > 1e-6f)
        return false;
    part.origin = p[0];
    part.e1 = {p[1].x - p[0].x, p[1].y - p[0].y};
    part.e2 = {p[2].x - p[0].x, p[2].y - p[0].y};
    part.det = part.e1.x * part.e2.y - part.e2.x * part.e1.y;
    if (!(std::abs(part.det) >= 1.0f)) return false;
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    part.uv0 = {v[0].u * tw, v[0].v * th};
    part.du = {(v[1].u - v[0].u) * tw, (v[1].v - v[0].v) * th};
    part.dv = {(v[2].u - v[0].u) * tw, (v[2].v - v[0].v) * th};
    // Where a filtered sample reads only opaque texels: half a texel inside the opaque
    // rectangle, and as much again for rounding.
    part.s0 = static_cast<float>(opaque.x + 1);
    part.s1 = static_cast<float>(opaque.x + opaque.width - 1);
    part.t0 = static_cast<float>(opaque.y + 1);
    part.t1 = static_cast<float>(opaque.y + opaque.height - 1);
    return true;
}

bool FrameRecorder::OpaquePart::inside(float x, float y) const {
    const float dx = x - origin.x, dy = y - origin.y;
    const float a = (dx * e2.y - dy * e2.x) / det, b = (e1.x * dy - e1.y * dx) / det;
    if (!(a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f)) return false;
    const float s = uv0.x + a * du.x + b * dv.x, t = uv0.y + a * du.y + b * dv.y;
    return s >= s0 && s <= s1 && t >= t0 && t <= t1;
}

bool FrameRecorder::OpaquePart::covers(const PixelRect& r) const {
    // The box and a pixel more all round: every pixel centre in it lies well inside. The map
    // is affine and the opaque part convex, so the corners decide.
    const float x0 = static_cast<float>(r.x - 1), x1 = static_cast<float>(r.x + r.width + 1);
    const float y0 = static_cast<float>(r.y - 1), y1 = static_cast<float>(r.y + r.height + 1);
    return inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1);
}

void FrameRecorder::findDamage() {
    const Frame& now = m_frames[m_current];
    const Frame& before = m_frames[1 - m_current];
    const size_t n = now.items.size();
    m_matchedOld.assign(n, UINT32_MAX);
    m_found.assign(before.items.size(), 0);  // whether an old draw found its new one

    // Pair the draws by node and place in the node's draws; a key seen twice in a frame pairs nothing.
    const auto& a = before.byKey;
    const auto& b = now.byKey;
    const auto unique = [](const auto& list, size_t i) {
        return (i == 0 || list[i - 1].first != list[i].first) &&
               (i + 1 == list.size() || list[i + 1].first != list[i].first);
    };
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].first < b[j].first) {
            ++i;
        } else if (b[j].first < a[i].first) {
            ++j;
        } else {
            if (unique(a, i) && unique(b, j)) {
                m_matchedOld[b[j].second] = a[i].second;
                m_found[a[i].second] = 1;
            }
            ++i;
            ++j;
        }
    }

    // The draws kept in order: the longest run of paired draws whose old places rise.
    m_matchedNew.clear();
    m_rising.clear();
    for (size_t j = 0; j < n; ++j)
        if (m_matchedOld[j] != UINT32_MAX) {
            m_matchedNew.push_back(static_cast<uint32_t>(j));
            m_rising.push_back(m_matchedOld[j]);
        }
    const size_t m = m_matchedNew.size();
    longestRising(m_rising, m_inOrder);

    // Which draws are the same as before, in order; those that hide what is under them.
    const size_t tileCount = m_tiles.size();
    m_hiddenNew.assign(tileCount, 0);
    m_hiddenOld.assign(tileCount, 0);
    m_anyHidden = false;
    m_same.assign(n, 0);
    for (size_t k = 0; k < m; ++k) {
        const uint32_t j = m_matchedNew[k], old = m_matchedOld[j];
        if (!m_inOrder[k]) continue;
        const Item &was = before.items[old], &is = now.items[j];
        if (is.kind == Kind::Mesh) {
            // Drawn the same way: its triangles are compared one by one below.
            m_same[j] = was.kind == is.kind && was.textureSerial == is.textureSerial && was.blend == is.blend &&
                        was.mask == is.mask && was.projection[0] == is.projection[0] &&
                        was.projection[1] == is.projection[1];
            continue;
        }
        if (!sameDraw(was, before, is, now)) continue;
        m_same[j] = 1;
        noteHidingDraw(m_frames[m_current].items[j], was, j, old);
    }
    const auto hiding = [&](const std::vector<uint32_t>& list, size_t place) { useHiding(list, place); };

    for (size_t i = 0; i < before.items.size(); ++i)
        if (!m_found[i]) {
            hiding(m_hiddenOld, i);
            damageItem(before.items[i], before);  // gone
        }
    for (size_t j = 0; j < n; ++j) {
        const Item& item = now.items[j];
        const uint32_t old = m_matchedOld[j];
        if (old == UINT32_MAX) {
            hiding(m_hiddenNew, j);
            damageItem(item, now);  // new
        } else if (!m_same[j]) {
            hiding(m_hiddenOld, old);
            damageItem(before.items[old], before);
            hiding(m_hiddenNew, j);
            damageItem(item, now);
        } else if (item.kind == Kind::Mesh) {
            damageMesh(item, static_cast<uint32_t>(j), before.items[old], old);
        } else if (item.texture != nullptr && item.texture->hasChanges()) {
            hiding(m_hiddenNew, j);
            const Vertex* corners[4];
            const uint32_t count = std::min(item.vertexCount, 4u);
            for (uint32_t i = 0; i < count; ++i) corners[i] = &now.vertices[item.firstVertex + i];
            damageChangedPicture(item, corners, count, item.pixels);
        }
    }
    m_hiding = nullptr;
}

void FrameRecorder::useHiding(const std::vector<uint32_t>& list, size_t place) {
    m_hiding = m_anyHidden ? &list : nullptr;
    m_hidingFrom = static_cast<uint32_t>(place) + 1;
}

void FrameRecorder::longestRising(const std::vector<uint32_t>& values, std::vector<uint8_t>& kept) {
    const size_t m = values.size();
    m_tails.clear();
    m_previous.assign(m, UINT32_MAX);
    // Mostly they all rise: then that run is the whole list, with no search.
    bool rising = true;
    for (size_t k = 1; k < m && rising; ++k) rising = values[k - 1] < values[k];
    for (size_t k = 0; k < m && !rising; ++k) {
        const uint32_t value = values[k];
        auto it = std::lower_bound(m_tails.begin(), m_tails.end(), value,
                                   [&](uint32_t t, uint32_t v) { return values[t] < v; });
        if (it != m_tails.begin()) m_previous[k] = *(it - 1);
        if (it == m_tails.end())
            m_tails.push_back(static_cast<uint32_t>(k));
        else
            *it = static_cast<uint32_t>(k);
    }
    kept.assign(m, rising ? 1 : 0);
    for (uint32_t k = m_tails.empty() ? UINT32_MAX : m_tails.back(); k != UINT32_MAX; k = m_previous[k]) kept[k] = 1;
}

void FrameRecorder::damageMesh(const Item& mesh, uint32_t place, const Item& old, uint32_t oldPlace) {
    const Frame& now = m_frames[m_current];
    const Frame& before = m_frames[1 - m_current];
    const Triangle* nt = now.triangles.data() + mesh.firstIndex;
    const Triangle* ot = before.triangles.data() + old.firstIndex;
    const uint32_t nn = mesh.indexCount, on = old.indexCount;
    constexpr uint32_t kNone = UINT32_MAX, kTwice = UINT32_MAX - 1;  // no partner; a key seen twice
    // The old triangles by their corners, in a table twice their number at least (a key seen
    // twice in a frame pairs nothing, as for the draws).
    int bits = 4;
    while ((size_t{1} << bits) < 2 * size_t{on}) ++bits;
    const size_t tableMask = (size_t{1} << bits) - 1;
    const auto slot = [&](uint64_t key) { return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> (64 - bits)); };
    m_triangleTable.assign(tableMask + 1, kNone);
    m_triangleNew.assign(on, kNone);
    for (uint32_t i = 0; i < on; ++i) {
        const uint64_t key = ot[i].key();
        for (size_t s = slot(key);; s = (s + 1) & tableMask) {
            const uint32_t e = m_triangleTable[s];
            if (e == kNone) {
                m_triangleTable[s] = i;
                break;
            }
            if (ot[e].key() == key) {
                m_triangleNew[e] = kTwice;
                break;
            }
        }
    }
    m_triangleOld.assign(nn, kNone);
    for (uint32_t j = 0; j < nn; ++j) {
        const uint64_t key = nt[j].key();
        for (size_t s = slot(key);; s = (s + 1) & tableMask) {
            const uint32_t e = m_triangleTable[s];
            if (e == kNone) break;
            if (ot[e].key() != key) continue;
            const uint32_t partner = m_triangleNew[e];
            if (partner == kNone) {
                m_triangleNew[e] = j;
                m_triangleOld[j] = e;
            } else if (partner != kTwice) {
                m_triangleOld[partner] = kNone;  // its key comes twice in this frame
                m_triangleNew[e] = kTwice;
            }
            break;
        }
    }
    // Those kept in order, as for the draws.
    m_trianglePaired.clear();
    for (uint32_t j = 0; j < nn; ++j)
        if (m_triangleOld[j] != kNone) m_trianglePaired.push_back(m_triangleOld[j]);
    longestRising(m_trianglePaired, m_triangleInOrder);

    useHiding(m_hiddenOld, oldPlace);
    for (uint32_t i = 0; i < on; ++i)
        if (m_triangleNew[i] >= kTwice) damageTriangle(old, ot[i], before);  // gone
    // Which vertices are as before, each once (a grid's are corners of six triangles). A
    // triangle paired keeps its corners, which the old mesh had as well.
    const Vertex* nv = now.vertices.data() + mesh.firstVertex;
    const Vertex* ov = before.vertices.data() + old.firstVertex;
    m_vertexSame.resize(std::min(mesh.vertexCount, old.vertexCount));
    for (size_t i = 0; i < m_vertexSame.size(); ++i) m_vertexSame[i] = std::memcmp(&nv[i], &ov[i], sizeof(Vertex)) == 0;
    const bool changes = mesh.texture != nullptr && mesh.texture->hasChanges();
    size_t k = 0;
    for (uint32_t j = 0; j < nn; ++j) {
        const Triangle& t = nt[j];
        const uint32_t o = m_triangleOld[j];
        if (o == kNone) {
            useHiding(m_hiddenNew, place);
            damageTriangle(mesh, t, now);  // new
            continue;
        }
        const bool same = m_triangleInOrder[k++] && m_vertexSame[t.corners[0]] && m_vertexSame[t.corners[1]] &&
                          m_vertexSame[t.corners[2]];
        if (!same) {
            useHiding(m_hiddenOld, oldPlace);
            damageTriangle(old, ot[o], before);
            useHiding(m_hiddenNew, place);
            damageTriangle(mesh, t, now);
        } else if (changes) {
            useHiding(m_hiddenNew, place);
            const Vertex* corners[3] = {&nv[t.corners[0]], &nv[t.corners[1]], &nv[t.corners[2]]};
            damageChangedPicture(mesh, corners, 3, t.pixels);
        }
    }
}

// --- Drawing ----------------------------------------------------------------------------------

void FrameRecorder::mergeRects() {
    // Runs of damaged tiles along each row, stacked into rectangles where rows repeat them.
    thread_local std::vector<TileRect> rects, open, next;
    rects.clear();
    open.clear();
    for (int row = 0; row <= m_rows; ++row) {
        next.clear();
        for (int c = 0; row < m_rows && c < m_columns;) {
            if (!m_tiles[static_cast<size_t>(row * m_columns + c)]) {
                ++c;
                continue;
            }
            const int c0 = c;
            while (c < m_columns && m_tiles[static_cast<size_t>(row * m_columns + c)]) ++c;
            auto same =
                std::find_if(open.begin(), open.end(), [&](const TileRect& r) { return r.c0 == c0 && r.c1 == c; });
            if (same != open.end()) {
                TileRect grown = *same;
                grown.r1 = row + 1;
                next.push_back(grown);
                open.erase(same);
            } else {
                next.push_back({c0, row, c, row + 1});
            }
        }
        rects.insert(rects.end(), open.begin(), open.end());  // not continued: closed
        open.swap(next);
    }
    // Very many: neighbours in the list (closed one after another) are joined pairwise first,
    // so that the search for the best join below stays small.
    while (rects.size() > 4 * kMaxRects) {
        size_t out = 0;
        for (size_t i = 0; i < rects.size(); i += 2)
            rects[out++] = i + 1 < rects.size() ? joined(rects[i], rects[i + 1]) : rects[i];
        rects.resize(out);
    }
    // Join while there are too many, or while a join is nearly free: each time the two whose
    // joining adds least (the first such pair, in the order of the list). Each rectangle keeps
    // the best partner after it in the list, so a join looks again only at the pairs it changed.
    const size_t n = rects.size();
    const auto extra = [&](size_t i, size_t j) {
        return joined(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
    };
    thread_local std::vector<uint8_t> alive;
    thread_local std::vector<std::pair<long, size_t>> partner;  // the least extra after it, and with whom
    alive.assign(n, 1);
    partner.assign(n, {std::numeric_limits<long>::max(), n});
    const auto findPartner = [&](size_t i) {
        partner[i] = {std::numeric_limits<long>::max(), n};
        for (size_t j = i + 1; j < n; ++j)
            if (alive[j])
                if (const long e = extra(i, j); e < partner[i].first) partner[i] = {e, j};
    };
    for (size_t i = 0; i < n; ++i) findPartner(i);
    for (size_t count = n; count > 1; --count) {
        size_t bi = n;
        for (size_t i = 0; i < n; ++i)
            if (alive[i] && partner[i].second < n && (bi == n || partner[i].first < partner[bi].first)) bi = i;
        if (bi == n) break;
        const size_t bj = partner[bi].second;
        if (count <= kMaxRects && partner[bi].first > kFreeJoinTiles) break;
        rects[bi] = joined(rects[bi], rects[bj]);
        alive[bj] = 0;
        findPartner(bi);
        for (size_t k = 0; k < bj; ++k) {
            if (!alive[k] || k == bi) continue;
            if (partner[k].second == bi || partner[k].second == bj) {
                findPartner(k);
            } else if (k < bi) {
                const long e = extra(k, bi);
                if (e < partner[k].first || (e == partner[k].first && bi < partner[k].second)) partner[k] = {e, bi};
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (alive[i]) rects[kept++] = rects[i];
    rects.resize(kept);
    const Frame& f = m_frames[m_current];
    m_rects.clear();
    for (const TileRect& r : rects) {
        const int x0 = r.c0 * kTile, y0 = r.r0 * kTile;
        const int x1 = std::min(f.width, r.c1 * kTile), y1 = std::min(f.height, r.r1 * kTile);
        if (x1 > x0 && y1 > y0) m_rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

bool FrameRecorder::replacesAll(const Item& item, const Frame& f, const PixelRect& rect) const {
    if (item.kind != Kind::Quad || item.vertexCount != 4 || !(item.mask == ColorMask{})) return false;
    const Vertex* v = &f.vertices[item.firstVertex];
    // What lies below shows through nowhere: the draw replaces every channel, whatever it is
    // drawn over (an opaque picture at full opacity "over", or a plain copy).
    const bool opaqueOver = item.blend == BlendFunc{} && (item.texture == nullptr || item.texture->opaque()) &&
                            std::all_of(v, v + 4, [](const Vertex& c) { return c.a == 255; });
    const bool copy = item.blend == BlendFunc{BlendFactor::One, BlendFactor::Zero};
    if (!opaqueOver && !copy) return false;
    // An upright rectangle (corners bottom-left, bottom-right, top-left, top-right) over the
    // whole of `rect`: it covers the centre of every pixel there.
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    const float sx = static_cast<float>(f.width) / item.projection[0];
    const float sy = static_cast<float>(f.height) / item.projection[1];
    const float x0 = std::min(v[0].x, v[1].x) * sx, x1 = std::max(v[0].x, v[1].x) * sx;
    const float y0 = std::min(v[0].y, v[2].y) * sy, y1 = std::max(v[0].y, v[2].y) * sy;
    return x0 <= static_cast<float>(rect.x) && y0 <= static_cast<float>(rect.y) &&
           x1 >= static_cast<float>(rect.x + rect.width) && y1 >= static_cast<float>(rect.y + rect.height);
}

void FrameRecorder::listTrianglesByRect(const Frame& f) {
    m_rectTriangleStart.clear();
    m_rectTriangles.clear();
    if (f.triangles.empty() || m_rects.size() > 32) return;
    // Each rectangle's tiles (they are whole tiles but at the frame's edge), then each
    // triangle's rectangles from the tiles of its box: a box reaches a rectangle of whole
    // tiles just where one of its tiles is one of the rectangle's.
    m_tileRects.assign(m_tiles.size(), 0);
    for (size_t k = 0; k < m_rects.size(); ++k) {
        const PixelRect& r = m_rects[k];
        const int c0 = r.x / kTile, c1 = std::min(m_columns, (r.x + r.width + kTile - 1) / kTile);
        const int r0 = r.y / kTile, r1 = std::min(m_rows, (r.y + r.height + kTile - 1) / kTile);
        for (int row = r0; row < r1; ++row)
            for (int c = c0; c < c1; ++c) m_tileRects[static_cast<size_t>(row * m_columns + c)] |= uint32_t{1} << k;
    }
    m_triangleRects.resize(f.triangles.size());
    m_rectTriangleStart.assign(m_rects.size() + 1, 0);
    for (size_t t = 0; t < f.triangles.size(); ++t) {
        const PixelRect& p = f.triangles[t].pixels;
        uint32_t reached = 0;
        if (!p.empty()) {
            const int c0 = p.x / kTile, c1 = std::min(m_columns - 1, (p.x + p.width - 1) / kTile);
            const int r0 = p.y / kTile, r1 = std::min(m_rows - 1, (p.y + p.height - 1) / kTile);
            for (int row = r0; row <= r1; ++row) {
                const uint32_t* tile = m_tileRects.data() + static_cast<size_t>(row * m_columns);
                for (int c = c0; c <= c1; ++c) reached |= tile[c];
            }
        }
        m_triangleRects[t] = reached;
        for (uint32_t bits = reached; bits != 0; bits &= bits - 1) ++m_rectTriangleStart[std::countr_zero(bits) + 1];
    }
    for (size_t k = 1; k < m_rectTriangleStart.size(); ++k) m_rectTriangleStart[k] += m_rectTriangleStart[k - 1];
    m_rectTriangles.resize(m_rectTriangleStart.back());
    m_rectFill.assign(m_rectTriangleStart.begin(), m_rectTriangleStart.end() - 1);
    for (size_t t = 0; t < f.triangles.size(); ++t)
        for (uint32_t bits = m_triangleRects[t]; bits != 0; bits &= bits - 1)
            m_rectTriangles[m_rectFill[static_cast<size_t>(std::countr_zero(bits))]++] = static_cast<uint32_t>(t);
}

void FrameRecorder::replay(const Frame& f, const PixelRect* clip, bool joinQuads, int rectIndex) {
    Renderer& r = *m_backend;
    ColorMask mask;
    // Triangles that follow one another with the same picture and state go to the backend as
    // one mesh: the same triangles in the same order, drawn the same way. So do quads (but into
    // a render target, whose changes the backend notes draw by draw): the backend runs them as
    // one draw either way, so long as each is as opaque as the others.
    const Item* batchOf = nullptr;
    bool batchSolid = false;
    m_batchVertices.clear();
    m_batchIndices.clear();
    const auto solid = [&](const Item& item) {
        const Vertex* v = f.vertices.data() + item.firstVertex;
        return v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255;
    };
    const auto flush = [&] {
        if (batchOf != nullptr) {
            if (batchOf->kind == Kind::Quad)
                r.drawQuads(batchOf->texture, m_batchVertices, batchOf->blend);
            else if (!m_batchIndices.empty())
                r.drawMesh(batchOf->texture, m_batchVertices, m_batchIndices, batchOf->blend);
        }
        batchOf = nullptr;
        m_batchVertices.clear();
        m_batchIndices.clear();
    };
    constexpr size_t kBatchVertices = 60000;  // below the most a backend draws in one mesh
    // Which draws reach the clip, from their boxes side by side (not the whole draws).
    const int cx0 = clip ? clip->x : 0, cy0 = clip ? clip->y : 0;
    const int cx1 = clip ? clip->x + clip->width : 0, cy1 = clip ? clip->y + clip->height : 0;
    uint32_t listed = rectIndex >= 0 && static_cast<size_t>(rectIndex) + 1 < m_rectTriangleStart.size()
                          ? m_rectTriangleStart[static_cast<size_t>(rectIndex)]
                          : 0;  // the cursor in the rectangle's list of triangles
    for (size_t i = 0; i < f.items.size(); ++i) {
        if (clip != nullptr) {
            const Box& b = m_boxes[i];
            if (!(b.x0 < cx1 && cx0 < b.x1 && b.y0 < cy1 && cy0 < b.y1)) continue;
        }
        const Item& item = f.items[i];
        if (item.kind == Kind::Mesh) {
            // The triangles that reach the clip, in their order; the vertices they share are
            // sent once (the driver shades each vertex of a draw once, however many
            // triangles use it).
            const Vertex* mv = f.vertices.data() + item.firstVertex;
            const Triangle* triangles = f.triangles.data() + item.firstIndex;
            if (m_slotStamp.size() < item.vertexCount) m_slotStamp.resize(item.vertexCount, 0);
            const Item* numbered = nullptr;  // the mesh whose vertices the batch has numbered
            const auto slot = [&](uint16_t corner) {
                if (m_slotStamp[corner] != m_stamp) {
                    m_slotStamp[corner] = m_stamp;
                    m_slot[corner] = static_cast<uint16_t>(m_batchVertices.size());
                    m_batchVertices.push_back(mv[corner]);
                }
                return m_slot[corner];
            };
            const auto take = [&](const Triangle& tri) {
                const bool joins = batchOf != nullptr && batchOf->kind == Kind::Mesh &&
                                   item.texture == batchOf->texture && item.blend == batchOf->blend &&
                                   item.mask == batchOf->mask && item.projection[0] == batchOf->projection[0] &&
                                   item.projection[1] == batchOf->projection[1] &&
                                   m_batchVertices.size() + 3 <= kBatchVertices;
                if (!joins) {
                    flush();
                    if (!(item.mask == mask)) {
                        mask = item.mask;
                        r.setColorMask(mask);
                    }
                    r.setProjection(item.projection[0], item.projection[1]);
                    batchOf = &item;
                    numbered = nullptr;
                }
                if (numbered != &item) {
                    // A new numbering: none of this mesh's vertices is in the batch yet.
                    if (++m_stamp == 0) {
                        std::fill(m_slotStamp.begin(), m_slotStamp.end(), 0u);
                        m_stamp = 1;
                    }
                    if (m_slot.size() < m_slotStamp.size()) m_slot.resize(m_slotStamp.size());
                    numbered = &item;
                }
                for (const uint16_t corner : tri.corners) m_batchIndices.push_back(slot(corner));
            };
            if (clip == nullptr) {
                for (uint32_t t = 0; t < item.indexCount; ++t) take(triangles[t]);
            } else if (rectIndex >= 0 && static_cast<size_t>(rectIndex) + 1 < m_rectTriangleStart.size()) {
                // Those listed for the rectangle, in order, from the cursor on.
                const uint32_t end = item.firstIndex + item.indexCount;
                const uint32_t listEnd = m_rectTriangleStart[static_cast<size_t>(rectIndex) + 1];
                while (listed < listEnd && m_rectTriangles[listed] < item.firstIndex) ++listed;
                for (; listed < listEnd && m_rectTriangles[listed] < end; ++listed)
                    take(f.triangles[m_rectTriangles[listed]]);
            } else {
                for (uint32_t t = 0; t < item.indexCount; ++t) {
                    const PixelRect& p = triangles[t].pixels;
                    if (p.x < cx1 && cx0 < p.x + p.width && p.y < cy1 && cy0 < p.y + p.height) take(triangles[t]);
                }
            }
            continue;
        }
        const std::span<const Vertex> vertices(f.vertices.data() + item.firstVertex, item.vertexCount);
        if (batchOf != nullptr && item.kind == batchOf->kind && item.kind != Kind::Erase &&
            item.texture == batchOf->texture && item.blend == batchOf->blend && item.mask == batchOf->mask &&
            item.projection[0] == batchOf->projection[0] && item.projection[1] == batchOf->projection[1] &&
            m_batchVertices.size() + vertices.size() <= kBatchVertices) {
            if (item.kind == Kind::Quad) {
                if (solid(item) == batchSolid) {
                    m_batchVertices.insert(m_batchVertices.end(), vertices.begin(), vertices.end());
                    continue;
                }
            }
        }
        flush();
        if (!(item.mask == mask)) {
            mask = item.mask;
            r.setColorMask(mask);
        }
        r.setProjection(item.projection[0], item.projection[1]);
        switch (item.kind) {
            case Kind::Quad:
                if (!joinQuads || item.vertexCount != 4) {
                    r.drawQuads(item.texture, vertices, item.blend);
                    break;
                }
                batchOf = &item;
                batchSolid = solid(item);
                m_batchVertices.assign(vertices.begin(), vertices.end());
                break;
            case Kind::Mesh:  // above
                break;
            case Kind::Erase:
                r.eraseAlpha(*item.texture, std::span<const Vertex, 4>(vertices.data(), 4),
                             std::span<const Vec2>(f.positions.data() + item.firstIndex, item.indexCount));
                break;
        }
    }
    flush();
    if (!(mask == ColorMask{})) r.setColorMask({});
}

bool FrameRecorder::reaches(const Item& item, const Frame& f, const PixelRect& rect) const {
    if (!overlaps(item.pixels, rect)) return false;
    if (item.kind != Kind::Mesh) return true;
    const Triangle* t = f.triangles.data() + item.firstIndex;
    return std::any_of(t, t + item.indexCount, [&](const Triangle& tri) { return overlaps(tri.pixels, rect); });
}

void FrameRecorder::forgetChanges(const Frame& frame) {
    // Draws of one picture mostly come together (a page's triangles): each picture once.
    const GpuTexture* last = nullptr;
    for (const Item& item : frame.items)
        if (item.texture != last && item.texture != nullptr) {
            item.texture->forgetChanges();
            last = item.texture;
        }
}

FrameReport FrameRecorder::finish(int bufferAge, bool fullRedraw) { return finishInto(false, bufferAge, fullRedraw); }

FrameReport FrameRecorder::finishInTarget(bool fullRedraw) { return finishInto(true, 1, fullRedraw); }

FrameReport FrameRecorder::finishInto(bool inTarget, int bufferAge, bool fullRedraw) {
    Frame& now = m_frames[m_current];
    const Frame& before = m_frames[1 - m_current];
    // The draws by node and place, sorted for pairing them with the frame before's; a frame
    // whose draws come from the same nodes in the same places as before (most do) has that
    // frame's list.
    const bool sameKeys =
        now.items.size() == before.items.size() &&
        std::equal(now.items.begin(), now.items.end(), before.items.begin(),
                   [](const Item& a, const Item& b) { return a.drawer == b.drawer && a.ordinal == b.ordinal; });
    if (sameKeys && before.byKey.size() == before.items.size()) {
        now.byKey = before.byKey;
    } else {
        for (uint32_t i = 0; i < now.items.size(); ++i)
            now.byKey.push_back({{now.items[i].drawer, now.items[i].ordinal}, i});
        sortKeys(now.byKey, m_keyScratch, m_keyCounts);
    }

    const int columns = (now.width + kTile - 1) / kTile, rows = (now.height + kTile - 1) / kTile;
    if (columns != m_columns || rows != m_rows) m_history.clear();
    m_columns = columns;
    m_rows = rows;
    const size_t tileCount = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    m_tiles.assign(tileCount, 0);

    bool whole = fullRedraw || m_wholeFrame || !m_havePrevious || !m_history.covers(bufferAge) ||
                 before.width != now.width || before.height != now.height;
    if (!whole) findDamage();
    if (whole) std::fill(m_tiles.begin(), m_tiles.end(), uint8_t{1});

    // This frame's own damage goes into the history; the redraw covers the frames the window's
    // picture has missed as well.
    m_history.add(m_tiles, whole ? 1 : bufferAge);

    Renderer& r = *m_backend;
    FrameReport report;
    report.whole = whole;
    if (whole) {
        if (inTarget)
            r.clear({0, 0, 0, 1});
        else
            r.beginFrame(now.width, now.height);
        replay(now, nullptr, !inTarget);
        report.pixels = static_cast<long>(now.width) * now.height;
        report.rects = 1;
    } else {
        mergeRects();
        if (!inTarget && !r.resumeFrame(now.width, now.height)) {
            // The window's picture is gone after all: everything is drawn.
            replay(now, nullptr, !inTarget);
            m_rects.assign(1, PixelRect{0, 0, now.width, now.height});
            report.whole = true;
            m_history.markNewestWhole();
            r.endFrame();
            forgetChanges(now);
            m_current = 1 - m_current;
            m_havePrevious = true;
            report.pixels = static_cast<long>(now.width) * now.height;
            report.rects = 1;
            return report;
        }
        m_boxes.resize(now.items.size());
        for (size_t i = 0; i < now.items.size(); ++i) {
            const PixelRect& p = now.items[i].pixels;
            m_boxes[i] = {p.x, p.y, p.x + p.width, p.y + p.height};
        }
        listTrianglesByRect(now);
        for (size_t k = 0; k < m_rects.size(); ++k) {
            const PixelRect& rect = m_rects[k];
            r.setScissor(rect);
            // The clear is left out where the first draw replaces every pixel of the rectangle
            // (an opaque background, or the picture of a whole scene): it would change nothing.
            const auto first = std::find_if(now.items.begin(), now.items.end(),
                                            [&](const Item& item) { return reaches(item, now, rect); });
            OpaquePart part;
            const bool replaced = first != now.items.end() && ((opaquePart(*first, now, part) && part.covers(rect)) ||
                                                               replacesAll(*first, now, rect));
            if (!replaced) r.clear({0, 0, 0, 1});
            replay(now, &rect, !inTarget, static_cast<int>(k));
            report.pixels += rect.area();
        }
        if (!m_rects.empty()) r.setScissor(std::nullopt);
        report.rects = static_cast<int>(m_rects.size());
    }
    if (!inTarget) r.endFrame();
    forgetChanges(now);
    m_current = 1 - m_current;
    m_havePrevious = true;
    return report;
}

}  // namespace engine
