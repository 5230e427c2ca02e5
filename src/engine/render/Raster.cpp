// Draws batches into plain pixels, as GL would: the same camera, cut at the near plane, with textures sampled between
// pixels and clamped at their edges.
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

#include "engine/render/Batches.h"

namespace engine {
namespace {

// A corner before the division by w. Position, texture place and colour all change evenly along an
// edge in this space, so a cut edge can be blended without regard to perspective.
struct Corner {
    glm::vec4 clip;
    float u, v;
    glm::vec4 color;  ///< 0..1, alpha multiplied in.
};

Corner lerp(const Corner& a, const Corner& b, float t) {
    return {a.clip + (b.clip - a.clip) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t,
            a.color + (b.color - a.color) * t};
}

/// What lies in front of the near plane (z > -w in clip space).
std::vector<Corner> cutAtNearPlane(const std::vector<Corner>& polygon) {
    // Walks the edges in order, keeping corners in front and adding one where an edge crosses the
    // plane. A quad with one corner behind comes back with five corners; one wholly behind comes
    // back empty and draws nothing.
    std::vector<Corner> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Corner& a = polygon[i];
        const Corner& b = polygon[(i + 1) % polygon.size()];
        const float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
        if (da >= 0) kept.push_back(a);
        // The two distances lie on opposite sides here, so the divisor cannot be zero. With da = 3
        // and db = -1 the cut falls at t = 3 / 4 of the way to b.
        if ((da >= 0) != (db >= 0)) kept.push_back(lerp(a, b, da / (da - db)));
    }
    return kept;
}

// Fills triangles into an image it does not own. The bounds must lie within the image, since put()
// writes without checking its place.
class Canvas {
public:
    Canvas(Image& image, Renderer::PixelRect bounds) : image_(image), bounds_(bounds) {}

    void triangle(const std::array<Corner, 3>& corners, const Texture* texture, Blend blend,
                  const Renderer::PixelRect& viewport) {
        // To pixels, keeping 1/w to interpolate in true perspective.
        std::array<glm::vec3, 3> screen{};
        std::array<float, 3> inverseW{};
        for (std::size_t i = 0; i < 3; ++i) {
            const glm::vec4& c = corners[i].clip;
            // Behind the near plane w could be zero or negative and would turn the picture over,
            // so polygons must go through cutAtNearPlane() first.
            inverseW[i] = 1 / c.w;
            screen[i] = {viewport.x + (c.x * inverseW[i] + 1) / 2 * viewport.width,
                         viewport.y + (c.y * inverseW[i] + 1) / 2 * viewport.height, 0};
        }
        // Twice the area, negative for a clockwise triangle. Dividing the weights by it makes them
        // positive inside for either winding; a triangle seen edge on has none and would divide by
        // zero.
        const float area = edge(screen[0], screen[1], screen[2]);
        if (area == 0) return;
        const int left =
            std::max(bounds_.x, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
        // The last column and row count as inside the loop. Rounding outward may take in a few
        // pixels too many, which covers() then turns away.
        const int right = std::min(bounds_.x + bounds_.width - 1,
                                   static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
        const int bottom =
            std::max(bounds_.y, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
        const int top = std::min(bounds_.y + bounds_.height - 1,
                                 static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x) {
                const glm::vec3 p(x + 0.5f, y + 0.5f, 0);
                // Each weight belongs to the corner opposite its edge: 1 at that corner, 0 on the
                // edge, and the three add up to 1.
                std::array<float, 3> weight{edge(screen[1], screen[2], p) / area, edge(screen[2], screen[0], p) / area,
                                            edge(screen[0], screen[1], p) / area};
                if (!covers(weight, screen, area)) continue;
                float perspective = 0;
                for (std::size_t i = 0; i < 3; ++i) perspective += weight[i] * inverseW[i];
                // Weights even on the screen are not even on the tilted surface. Halfway between
                // corners with w = 1 and w = 3, the shares 0.5 and 0.5 / 3 become 0.75 and 0.25,
                // leaning to the nearer corner.
                for (std::size_t i = 0; i < 3; ++i) weight[i] *= inverseW[i] / perspective;
                float u = 0, v = 0;
                glm::vec4 color(0);
                for (std::size_t i = 0; i < 3; ++i) {
                    u += weight[i] * corners[i].u;
                    v += weight[i] * corners[i].v;
                    color += weight[i] * corners[i].color;
                }
                const glm::vec4 texel = texture ? sample(texture->premultiplied(), u, v) : glm::vec4(1);
                // An all-zero texel changes nothing in either way of blending. One with zero alpha
                // but some colour goes on, since it still adds light.
                if (texel.a == 0 && texel.r == 0 && texel.g == 0 && texel.b == 0) continue;
                put(x, y, texel * color, blend);
            }
        }
    }

private:
    static float edge(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    /// Inside, or on an edge that belongs to this triangle rather than its neighbour, so that two triangles that share
    /// an edge cover each pixel once.
    static bool covers(const std::array<float, 3>& weight, const std::array<glm::vec3, 3>& s, float area) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (weight[i] < 0) return false;
            if (weight[i] == 0) {
                const glm::vec3& a = s[(i + 1) % 3];
                const glm::vec3& b = s[(i + 2) % 3];
                // The sign of the area makes every edge run counterclockwise, so a shared edge
                // runs opposite ways in its two triangles and just one claims it. Left and bottom
                // edges win. Otherwise the diagonal of a translucent quad would be blended twice
                // and show as a line.
                const float dx = (b.x - a.x) * (area > 0 ? 1 : -1), dy = (b.y - a.y) * (area > 0 ? 1 : -1);
                if (!(dy < 0 || (dy == 0 && dx > 0))) return false;
            }
        }
        return true;
    }

    // Places beyond the edge repeat the edge's texel. The image must have pixels, which sample()
    // checks, or the clamp would have no valid range.
    static glm::vec4 texelAt(const Image& image, int x, int y) {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }

    static glm::vec4 sample(const Image& image, float u, float v) {
        if (image.width <= 0 || image.height <= 0) return glm::vec4(0);
        // Texel centres lie at halves. In a picture 4 wide, u = 0.5 gives x = 1.5: an even mix of
        // texels 1 and 2.
        const float x = u * image.width - 0.5f, y = v * image.height - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const glm::vec4 upper = texelAt(image, x0, y0) * (1 - fx) + texelAt(image, x0 + 1, y0) * fx;
        const glm::vec4 lower = texelAt(image, x0, y0 + 1) * (1 - fx) + texelAt(image, x0 + 1, y0 + 1) * fx;
        return upper * (1 - fy) + lower * fy;
    }

    void put(int x, int y, const glm::vec4& source, Blend blend) {
        // Rows run from the top in the image and from the bottom on the target.
        std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(image_.height - 1 - y) * image_.width + x) * 4];
        // The source already holds its colour times alpha, so it is added as it is. Half-clear
        // white over 100 gives 127.5 + 50, stored as 178; without Normal the target is kept whole
        // and the sum stops at 255.
        const float keep = blend == Blend::Normal ? 1 - source.a : 1;
        for (int c = 0; c < 4; ++c) {
            const float mixed = source[c] * 255 + p[c] * keep;
            p[c] = static_cast<std::uint8_t>(std::clamp(std::lround(mixed), 0L, 255L));
        }
    }

    Image& image_;
    Renderer::PixelRect bounds_;
};

}  // namespace

// Paints over what the canvas already holds, in list order and with no depth test, so later quads
// cover earlier ones. The canvas must already have its four bytes for each pixel.
void rasterize(const Batches& batches, Image& canvas) {
    const Renderer::PixelRect& viewport = batches.target.viewport;
    const Renderer::PixelRect whole{0, 0, canvas.width, canvas.height};
    for (const Batch& batch : batches.list) {
        Renderer::PixelRect bounds = whole;
        if (batch.scissor) {
            // A scissor may reach past the canvas. Cutting it here is what keeps the writes of
            // put() inside the pixels.
            const int left = std::max(whole.x, batch.scissor->x), bottom = std::max(whole.y, batch.scissor->y);
            const int right = std::min(whole.width, batch.scissor->x + batch.scissor->width);
            const int top = std::min(whole.height, batch.scissor->y + batch.scissor->height);
            bounds = {left, bottom, right - left, top - bottom};
            if (bounds.width <= 0 || bounds.height <= 0) continue;
        }
        Canvas target(canvas, bounds);
        for (std::size_t quad = batch.firstQuad; quad < batch.firstQuad + batch.quadCount; ++quad) {
            std::vector<Corner> polygon;
            for (std::size_t i = 0; i < 4; ++i) {
                const Vertex& v = batches.vertices[quad * 4 + i];
                polygon.push_back({batches.viewProjection * glm::vec4(v.x, v.y, v.z, 1), v.u, v.v,
                                   glm::vec4(v.color[0], v.color[1], v.color[2], v.color[3]) / 255.0f});
            }
            polygon = cutAtNearPlane(polygon);
            // A fan from the first corner: five corners give three triangles, and fewer than three
            // give none. It fits because a convex quad stays convex when cut by a plane.
            for (std::size_t i = 2; i < polygon.size(); ++i) {
                target.triangle({polygon[0], polygon[i - 1], polygon[i]}, batch.texture, batch.blend, viewport);
            }
        }
    }
}

}  // namespace engine
