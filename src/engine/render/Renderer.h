// What a node draws its own content into, in its own coordinates. Quads of one texture and blend that follow each other
// gather into one batch, which becomes one GL draw call, or goes into a picture without GL.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Node;
struct Batches;

class Renderer {
public:
    /// In pixels of the target, from its lower-left corner.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        friend constexpr bool operator==(PixelRect, PixelRect) = default;
    };
    /// Where design points land: `points` fills `viewport`, seen by the camera over its centre.
    struct Target {
        Size points;
        PixelRect viewport;
    };

    Renderer(Batches& batches, const Target& target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the node and its branch as though the target were its parent.
    void drawTree(Node* root);

    /// Part of a texture over a rectangle. `source` is in points from the texture's upper-left corner, and its top edge
    /// goes to the top of `area`. Beyond the texture its edge pixels repeat. A null texture draws the colour alone.
    void drawPicture(const Texture* texture, Rect source, Rect area, Color color, int opacity,
                     Blend blend = Blend::Normal);
    /// The same onto four corners: lower left, lower right, upper right, upper left.
    void drawPictureOnto(const Texture* texture, Rect source, const std::array<Point, 4>& corners, Color color,
                         int opacity, Blend blend = Blend::Normal);
    void fill(Rect area, Color color, int opacity);
    /// Like drawPicture, with the area moved onto whole pixels where the node stands level and at its own size, so
    /// that a picture made at the target's resolution, such as text, stays sharp.
    void drawPixelAligned(const Texture* texture, Rect source, Rect area, Color color, int opacity);

    /// Target pixels to the design point, for text that must be sharp.
    float pixelsPerPoint() const;

private:
    struct State;

    void visit(Node& node);

    std::unique_ptr<State> state_;
};

}  // namespace engine
