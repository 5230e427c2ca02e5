// The quads of one frame, in the order they are drawn, and the camera that looks at them.
#pragma once

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

/// In design points; z comes toward the viewer.
struct Vertex {
    float x, y, z;
    float u, v;
    std::array<std::uint8_t, 4> color;  ///< Alpha multiplied in.
};

struct Batch {
    const Texture* texture = nullptr;  ///< Null for plain colour.
    Blend blend = Blend::Normal;
    std::optional<Renderer::PixelRect> scissor;
    std::size_t firstQuad = 0, quadCount = 0;
};

/// Indices are 16-bit, so a batch holds at most this many quads.
inline constexpr std::size_t kMaxQuadsPerBatch = 65536 / 4;

struct Batches {
    std::vector<Vertex> vertices;  ///< Four a quad: lower left, lower right, upper right, upper left.
    std::vector<Batch> list;
    Renderer::Target target;
    glm::mat4 viewProjection{1};

    /// Keeps the memory for the next frame.
    void clear() {
        vertices.clear();
        list.clear();
    }
    std::size_t quadCount() const { return vertices.size() / 4; }
};

/// The camera over the centre of the area, whose 60 degree field shows what lies flat at its true size.
glm::mat4 cameraFor(Size points);

/// Draws the batches into a canvas of the target's size, alpha multiplied in, without GL.
void rasterize(const Batches& batches, Image& canvas);

}  // namespace engine
