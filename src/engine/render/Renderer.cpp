/*
 * Walks a tree of nodes and turns what they draw into textured quads, gathered in batches that a
 * rasterizer can play back in order. The constructor sets the target and the camera, which must
 * come before any drawing because clipping boxes are worked out through them. While visiting, each
 * node's transform and clip are put into a shared state, the node's draw() calls back into the
 * drawing methods here, and the state is then put back for its siblings. All those methods end in
 * drawPictureOnto(), which places four corners in the world with their colour multiplied by alpha.
 * Quads are kept in painting order, since nothing sorts them by depth.
 */
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Batches.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr float kFieldOfViewDegrees = 60;
/// Points in front of the camera, where whatever comes nearer is cut away.
constexpr float kNearPlane = 1;
// The far plane moves out with the camera, so a taller target keeps the same depth in proportion.
constexpr float kFarPlaneInDistances = 100;

// glm indexes by column first, so a point goes to x = a * x + c * y + tx and y = b * x + d * y +
// ty, with z left alone.
glm::mat4 toMatrix(const Affine& t) {
    glm::mat4 m(1);
    m[0][0] = t.a;
    m[0][1] = t.b;
    m[1][0] = t.c;
    m[1][1] = t.d;
    m[3][0] = t.tx;
    m[3][1] = t.ty;
    return m;
}

// Rounds to the nearest step: 200 at opacity 128 is (25600 + 127) / 255 = 100. Clamping first
// keeps the result within a byte.
std::array<std::uint8_t, 4> premultipliedColor(Color color, int opacity) {
    const int alpha = std::clamp(opacity, 0, 255);
    const auto scale = [alpha](std::uint8_t c) { return static_cast<std::uint8_t>((c * alpha + 127) / 255); };
    return {scale(color.r), scale(color.g), scale(color.b), static_cast<std::uint8_t>(alpha)};
}

// No rectangle means no clipping at all, so an empty overlap must come back as one of zero size;
// addQuad() then drops whatever is drawn in it.
std::optional<Renderer::PixelRect> intersect(const std::optional<Renderer::PixelRect>& a, Renderer::PixelRect b) {
    if (!a) return b;
    const int left = std::max(a->x, b.x), bottom = std::max(a->y, b.y);
    const int right = std::min(a->x + a->width, b.x + b.width), top = std::min(a->y + a->height, b.y + b.height);
    return Renderer::PixelRect{left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

}  // namespace

// Sets the camera back just far enough that the plane z = 0 fills the view, one point to one
// point, with the origin at the lower left. For a height of 600 that is 300 / tan 30°, about 520
// points. The height must not be zero.
glm::mat4 cameraFor(Size points) {
    const float halfField = glm::radians(kFieldOfViewDegrees / 2);
    const float distance = points.height / 2 / std::tan(halfField);
    const glm::vec3 center(points.width / 2, points.height / 2, 0);
    const glm::mat4 projection =
        glm::perspective(2 * halfField, points.width / points.height, kNearPlane, distance * kFarPlaneInDistances);
    return projection * glm::lookAt(center + glm::vec3(0, 0, distance), center, glm::vec3(0, 1, 0));
}

struct Renderer::State {
    Batches& out;
    glm::mat4 model{1};
    std::optional<PixelRect> scissor;
    float pixelsPerPoint;

    void addQuad(const Texture* texture, Blend blend, const std::array<Vertex, 4>& corners) {
        if (scissor && (scissor->width <= 0 || scissor->height <= 0)) return;
        const std::size_t quad = out.quadCount();
        // Only the last batch may be extended. Joining an earlier one with the same texture would
        // paint this quad beneath those drawn in between.
        if (out.list.empty() || out.list.back().texture != texture || out.list.back().blend != blend ||
            out.list.back().scissor != scissor || out.list.back().quadCount >= kMaxQuadsPerBatch) {
            out.list.push_back({texture, blend, scissor, quad, 0});
        }
        ++out.list.back().quadCount;
        out.vertices.insert(out.vertices.end(), corners.begin(), corners.end());
    }

    Vertex vertex(Point p, float u, float v, std::array<std::uint8_t, 4> color) const {
        // The point is flat, z = 0, so the model's third column would add nothing and is left out.
        const glm::vec4 world = model[0] * p.x + model[1] * p.y + model[3];
        return {world.x, world.y, world.z, u, v, color};
    }

    /// The box on the target that the node's content covers.
    PixelRect pixelBox(Size size) const {
        // An upright box around all four corners, so a turned or tilted node clips by its bounds
        // and not by its slanted outline.
        const PixelRect& viewport = out.target.viewport;
        float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
        for (const Point corner :
             {Point{0, 0}, Point{size.width, 0}, Point{0, size.height}, Point{size.width, size.height}}) {
            const glm::vec4 clip = out.viewProjection * (model * glm::vec4(corner.x, corner.y, 0, 1));
            if (clip.w <= 0) return viewport;  // Partly behind the camera: nothing sensible to cut by.
            const float x = viewport.x + (clip.x / clip.w + 1) / 2 * viewport.width;
            const float y = viewport.y + (clip.y / clip.w + 1) / 2 * viewport.height;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        // Size comes from the rounded edges, so boxes that meet share an edge: 10.4 to 20.6
        // becomes 10 to 21, 11 wide.
        const int x = static_cast<int>(std::lround(left)), y = static_cast<int>(std::lround(bottom));
        return {x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(top)) - y};
    }
};

// Quads are added to what the batches already hold. They are kept by reference and must outlive
// the renderer.
Renderer::Renderer(Batches& batches, const Target& target)
    : state_(std::make_unique<State>(
          State{batches, glm::mat4(1), std::nullopt,
                target.points.height > 0 ? target.viewport.height / target.points.height : 1})) {
    batches.target = target;
    batches.viewProjection = cameraFor(target.points);
}

Renderer::~Renderer() = default;

float Renderer::pixelsPerPoint() const {
    return state_->pixelsPerPoint;
}

void Renderer::drawTree(Node* root) {
    if (root) visit(*root);
}

// An invisible node hides its whole subtree. Transform and clip are saved on entry and restored at
// the end, so neither leaks to the next sibling.
void Renderer::visit(Node& node) {
    if (!node.visible_) return;
    State& state = *state_;
    const glm::mat4 parentModel = state.model;
    const std::optional<PixelRect> parentScissor = state.scissor;

    const Affine local = node.localTransform();
    if (node.tilt_ == 0) {
        state.model = parentModel * toMatrix(local);
    } else {
        // The turn goes about the level line through the anchor, so that the lower edge comes toward the viewer.
        const Size size = node.getContentSize();
        // The pivot is taken after the local transform, in the parent's space, so the turning line
        // stays level there even when the node itself is rotated.
        const Point pivot = local.apply({node.anchor_.x * size.width, node.anchor_.y * size.height});
        const glm::vec3 axis(pivot.x, pivot.y, 0);
        glm::mat4 turn = glm::translate(glm::mat4(1), axis);
        turn = glm::rotate(turn, -glm::radians(node.tilt_), glm::vec3(1, 0, 0));
        turn = glm::translate(turn, -axis);
        state.model = parentModel * turn * toMatrix(local);
    }
    // Must follow the new model, which pixelBox() reads. The clip also holds for the node's own
    // drawing, and nested clips can only narrow it.
    if (node.clipsChildren_) state.scissor = intersect(state.scissor, state.pixelBox(node.getContentSize()));

    const auto& children = node.getChildren();
    auto child = children.begin();
    // Children below zero go behind the node's own content, the rest in front. The loop stops at
    // the first that is not negative, so it relies on the list being ordered by zOrder_.
    for (; child != children.end() && (*child)->zOrder_ < 0; ++child) visit(**child);
    node.draw(*this);
    for (; child != children.end(); ++child) visit(**child);

    state.model = parentModel;
    state.scissor = parentScissor;
}

void Renderer::drawPicture(const Texture* texture, Rect source, Rect area, Color color, int opacity, Blend blend) {
    drawPictureOnto(texture, source,
                    {Point{area.x, area.y}, Point{area.x + area.width, area.y},
                     Point{area.x + area.width, area.y + area.height}, Point{area.x, area.y + area.height}},
                    color, opacity, blend);
}

// Corners run from the lower left counterclockwise. The source counts down from the picture's top,
// so the lower corners take v1.
void Renderer::drawPictureOnto(const Texture* texture, Rect source, const std::array<Point, 4>& corners, Color color,
                               int opacity, Blend blend) {
    if (opacity <= 0) return;  // Alpha is multiplied in, so even added light comes to nothing.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture) {
        const Size size = texture->getSize();
        if (size.width <= 0 || size.height <= 0) return;
        u0 = source.x / size.width;
        u1 = (source.x + source.width) / size.width;
        v0 = source.y / size.height;
        v1 = (source.y + source.height) / size.height;
    }
    const auto rgba = premultipliedColor(color, opacity);
    const State& state = *state_;
    state_->addQuad(texture, blend,
                    {state.vertex(corners[0], u0, v1, rgba), state.vertex(corners[1], u1, v1, rgba),
                     state.vertex(corners[2], u1, v0, rgba), state.vertex(corners[3], u0, v0, rgba)});
}

void Renderer::drawPixelAligned(const Texture* texture, Rect source, Rect area, Color color, int opacity) {
    const glm::mat4& model = state_->model;
    // Only a plain move in the plane z = 0 can be snapped: there the camera maps points evenly to
    // pixels, and a shift in the world equals the same shift in the area.
    const bool level = model[0] == glm::vec4(1, 0, 0, 0) && model[1] == glm::vec4(0, 1, 0, 0) &&
                       model[2] == glm::vec4(0, 0, 1, 0) && model[3].z == 0;
    if (level) {
        const PixelRect& viewport = state_->out.target.viewport;
        const Size points = state_->out.target.points;
        const float perPointX = static_cast<float>(viewport.width) / points.width;
        const float perPointY = static_cast<float>(viewport.height) / points.height;
        // At 1.5 pixels a point, 10.3 is pixel 15.45, rounded to 15, which is 10 again: a shift of
        // -0.3. The lower left corner is aligned and the size kept.
        const auto snap = [](float world, float perPoint) { return std::round(world * perPoint) / perPoint - world; };
        area.x += snap(model[3].x + area.x, perPointX);
        area.y += snap(model[3].y + area.y, perPointY);
    }
    drawPicture(texture, source, area, color, opacity);
}

void Renderer::fill(Rect area, Color color, int opacity) {
    drawPicture(nullptr, {}, area, color, opacity);
}

}  // namespace engine
