// The page-turn transition. Both scenes are drawn into pictures of the design size; one lies
// flat, the other is a page whose right-hand part is rolled around a cylinder. The cylinder's
// axis lies slightly slanted across the page (the lower right corner lifts first) and sweeps
// from the right edge to beyond the left one. The part of the page past the roll lies flat
// again on top, face down, so its back shows: paper with the picture faintly through it.
//
// Forwards the outgoing page rolls away and uncovers the incoming scene; backwards the
// incoming page rolls back in over the outgoing scene (the same motion played in reverse).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/transition.h"
#include "render/frame_recorder.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kColumns = 32;                    // grid cells across the page
constexpr int kRows = 24;                       // grid cells up the page
constexpr float kSlant = 20.0f * kPi / 180.0f;  // angle between the roll's axis and the vertical
constexpr float kShadowWidth = 40.0f;           // of the shade the roll casts on the page below
constexpr float kViewDistance = 3000.0f;        // a little perspective: raised parts look nearer
constexpr Color3B kPaper{236, 232, 222};
constexpr uint8_t kShowThrough = 70;  // alpha of the picture seen through the back of the page

struct PageGeometry {
    float width, height;
    Vec2 normal;   // across the roll's axis, towards the free (right) edge
    float radius;  // of the roll
    float fold;    // where the roll starts, as a distance along `normal`
};

struct Bent {
    Vec2 pos;
    float angle;  // how far round the roll the point is (0 flat, pi face down)
};

// Where page point p ends up on screen, and how far it is rolled.
Bent bend(const PageGeometry& g, Vec2 p) {
    const float along = p.x * g.normal.x + p.y * g.normal.y;
    const float s = along - g.fold;
    if (s <= 0.0f) return {p, 0.0f};
    const float angle = s / g.radius;
    float reach = 0.0f;  // new distance past the fold, along the normal
    float z = 0.0f;      // height above the page below
    if (angle <= kPi) {
        reach = g.radius * std::sin(angle);
        z = g.radius * (1.0f - std::cos(angle));
    } else {
        reach = -(s - kPi * g.radius);
        z = 2.0f * g.radius;
    }
    Vec2 q = p + g.normal * (reach - s);
    const Vec2 centre{g.width / 2, g.height / 2};
    q = centre + (q - centre) * (1.0f + z / kViewDistance);
    return {q, std::min(angle, kPi)};
}

uint8_t shadeByte(float base, float light) {
    return static_cast<uint8_t>(std::lround(std::clamp(base * light, 0.0f, 255.0f)));
}

// The shades of a grid point, from the cosine of how far it is rolled. Face up, the roll
// darkens as it turns away from the viewer; face down, the back of the page brightens as it
// comes to lie flat.
struct Shades {
    uint8_t front, paperR, paperG, paperB, through;
};

Shades shadesAt(float cosAngle) {
    const float frontLight = 0.55f + 0.45f * std::max(0.0f, cosAngle);
    const float backLight = 0.72f + 0.28f * std::max(0.0f, -cosAngle);
    return {shadeByte(255.0f, frontLight), shadeByte(kPaper.r, backLight), shadeByte(kPaper.g, backLight),
            shadeByte(kPaper.b, backLight), shadeByte(255.0f, backLight)};
}

// The grid's cells from the lowest to the highest part of the page: by their centres' distance
// along the roll's normal, which depends on the page's size only, so the order is worked out
// once. Each cell comes with its two triangles.
struct Cell {
    float along;
    uint16_t corners[6];
};

const std::vector<Cell>& cellsInOrder(float w, float h, Vec2 normal) {
    static float cachedW = 0.0f, cachedH = 0.0f;
    static Vec2 cachedNormal;
    static std::vector<Cell> cells;
    if (!cells.empty() && cachedW == w && cachedH == h && cachedNormal.x == normal.x && cachedNormal.y == normal.y)
        return cells;
    constexpr int kStride = kColumns + 1;
    std::vector<std::pair<float, int>> order;
    order.reserve(static_cast<size_t>(kColumns * kRows));
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            const Vec2 centre{w * (static_cast<float>(i) + 0.5f) / kColumns,
                              h * (static_cast<float>(j) + 0.5f) / kRows};
            order.emplace_back(centre.x * normal.x + centre.y * normal.y, j * kStride + i);
        }
    }
    std::sort(order.begin(), order.end());
    cells.clear();
    for (const auto& [along, first] : order) {
        const auto a = static_cast<uint16_t>(first), b = static_cast<uint16_t>(first + 1),
                   c = static_cast<uint16_t>(first + kStride), d = static_cast<uint16_t>(first + kStride + 1);
        cells.push_back({along, {a, b, c, c, b, d}});
    }
    cachedW = w;
    cachedH = h;
    cachedNormal = normal;
    return cells;
}

}  // namespace

TransitionPageTurn::TransitionPageTurn(double duration, ScenePtr incoming, bool backwards)
    : TransitionScene(duration, std::move(incoming)), m_backwards(backwards) {}

TransitionPageTurn::~TransitionPageTurn() = default;

std::shared_ptr<TransitionPageTurn> TransitionPageTurn::create(double duration, ScenePtr incoming, bool backwards) {
    return std::make_shared<TransitionPageTurn>(duration, std::move(incoming), backwards);
}

void TransitionPageTurn::captureIncoming(int width, int height) {
    const GpuTexture* picture = m_inPicture->gpuTexture();
    if (picture == nullptr) return;
    if (!m_inRecorder) m_inRecorder = std::make_unique<FrameRecorder>();
    if (picture->serial() != m_inCapturedAs) {
        // A new picture (the first, or one made again with the graphics context): drawn whole.
        m_inRecorder->forget();
        m_inCapturedAs = picture->serial();
    }
    Director& director = Director::instance();
    m_inPicture->begin();
    m_inRecorder->begin(director.renderer(), width, height);
    if (m_in) {
        DrawContext ctx{*m_inRecorder};
        m_in->visit(ctx, Affine{});
    }
    m_inRecorder->finishInTarget(director.fullRedraw());
    m_inPicture->end();
    // The driver draws the picture while the page is being built, instead of only when the
    // frame's first draw needs it.
    director.renderer().flush();
}

void TransitionPageTurn::drawTransition(DrawContext& ctx, const Affine& parent, double t) {
    const Size design = Director::instance().winSize();
    const int pw = std::max(1, static_cast<int>(design.width));
    const int ph = std::max(1, static_cast<int>(design.height));
    // A scene as a picture; a missing scene is a black page.
    const auto capture = [](RenderTexture& picture, Scene* scene) {
        picture.beginWithClear({0.0f, 0.0f, 0.0f, 1.0f});
        if (scene != nullptr) picture.drawNode(*scene);
        picture.end();
        Director::instance().renderer().flush();  // drawn while the frame is built
    };
    // The outgoing scene stands still: it is captured once (again only if its picture was
    // lost with the graphics context). The incoming one moves, so where it is the turning
    // page it is captured every frame, and where it lies flat it is simply drawn.
    if (!m_outPicture) m_outPicture = RenderTexture::create(pw, ph);
    if (m_outPicture->gpuTexture() != m_outCapturedAs) {
        capture(*m_outPicture, m_out.get());
        m_outCapturedAs = m_outPicture->gpuTexture();
    }
    if (m_backwards) {
        if (!m_inPicture) m_inPicture = RenderTexture::create(pw, ph);
        captureIncoming(pw, ph);
    }
    const GpuTexture* page = (m_backwards ? *m_inPicture : *m_outPicture).gpuTexture();
    const GpuTexture* flat = m_backwards ? m_outPicture->gpuTexture() : nullptr;
    if (page == nullptr || (m_backwards && flat == nullptr)) return;

    // How far the page has turned: eased at both ends, reversed when turning back.
    double turn = std::clamp(t, 0.0, 1.0);
    if (m_backwards) turn = 1.0 - turn;
    const float eased = static_cast<float>(turn * turn * (3.0 - 2.0 * turn));

    PageGeometry g{design.width, design.height, {std::cos(kSlant), -std::sin(kSlant)}, design.width / 8.0f, 0.0f};
    const float start = g.width * g.normal.x;  // the lower right corner: nothing is rolled yet
    const float end = g.height * g.normal.y - g.radius - kShadowWidth - 2.0f;  // beyond the upper left corner
    g.fold = start + (end - start) * eased;

    Renderer& r = ctx.renderer;
    const float w = g.width, h = g.height;
    const auto at = [&](Vec2 p) { return parent.apply(p); };
    const auto picV = [](const GpuTexture* tex, float y, float height) {
        const float v = y / height;
        return tex->flippedY() ? v : 1.0f - v;
    };

    const auto drawWhole = [&](const GpuTexture* picture) {
        const Vec2 bl = at({0, 0}), br = at({w, 0}), tl = at({0, h}), tr = at({w, h});
        const float vb = picV(picture, 0, h), vt = picV(picture, h, h);
        const Vertex quad[4] = {{bl.x, bl.y, 0, vb, 255, 255, 255, 255},
                                {br.x, br.y, 1, vb, 255, 255, 255, 255},
                                {tl.x, tl.y, 0, vt, 255, 255, 255, 255},
                                {tr.x, tr.y, 1, vt, 255, 255, 255, 255}};
        r.drawQuads(picture, quad, BlendFunc{});
    };
    if (eased <= 0.0f) {
        // Nothing rolled: the page lies flat over everything.
        drawWhole(page);
        return;
    }
    // The page underneath.
    if (flat != nullptr) {
        drawWhole(flat);
    } else if (m_in) {
        m_in->visit(ctx, parent);
        ctx.renderer.setDrawer(serial());  // what follows is the page's own
    }

    // The shade the roll casts on the uncovered page, just beyond its edge.
    {
        const Vec2 axis{-g.normal.y, g.normal.x};
        const float span = w + h;
        const Vec2 near = g.normal * (g.fold + g.radius), far = g.normal * (g.fold + g.radius + kShadowWidth);
        const Vec2 a = at(near - axis * span), b = at(far - axis * span), c = at(near + axis * span),
                   d = at(far + axis * span);
        const Vertex quad[4] = {{a.x, a.y, 0, 0, 0, 0, 0, 90},
                                {b.x, b.y, 0, 0, 0, 0, 0, 0},
                                {c.x, c.y, 0, 0, 0, 0, 0, 90},
                                {d.x, d.y, 0, 0, 0, 0, 0, 0}};
        r.drawQuads(nullptr, quad, BlendFunc{});
    }

    // The rolled page as a grid, drawn from the lowest part to the highest so that the parts
    // lying over others come last: first the face-up cells, then the face-down ones.
    static std::vector<Vertex> front, paper, through;
    static std::vector<uint16_t> frontIndices, backIndices;
    constexpr size_t kPoints = static_cast<size_t>((kColumns + 1) * (kRows + 1));
    front.resize(kPoints);
    paper.resize(kPoints);
    through.resize(kPoints);
    frontIndices.clear();
    backIndices.clear();

    // Most points lie flat or lie over flat, face down: their shades are worked out once.
    const Shades flatShades = shadesAt(1.0f);  // the cosine of 0
    const Shades overShades = shadesAt(std::cos(kPi));
    size_t n = 0;
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i, ++n) {
            const Vec2 p{w * static_cast<float>(i) / kColumns, h * static_cast<float>(j) / kRows};
            const Bent b = bend(g, p);
            const Vec2 q = at(b.pos);
            const float u = p.x / w, v = picV(page, p.y, h);
            const Shades s = b.angle == 0.0f ? flatShades : b.angle == kPi ? overShades : shadesAt(std::cos(b.angle));
            front[n] = {q.x, q.y, u, v, s.front, s.front, s.front, 255};
            paper[n] = {q.x, q.y, u, v, s.paperR, s.paperG, s.paperB, 255};
            through[n] = {q.x, q.y, u, v, s.through, s.through, s.through, kShowThrough};
        }
    }
    for (const Cell& cell : cellsInOrder(w, h, g.normal)) {
        const float angle = (cell.along - g.fold) / g.radius;
        auto& indices = angle > kPi / 2 ? backIndices : frontIndices;
        indices.insert(indices.end(), std::begin(cell.corners), std::end(cell.corners));
    }
    if (!frontIndices.empty()) r.drawMesh(page, front, frontIndices, BlendFunc{});
    if (!backIndices.empty()) {
        r.drawMesh(nullptr, paper, backIndices, BlendFunc{});
        r.drawMesh(page, through, backIndices, BlendFunc{});
    }
}

}  // namespace engine
