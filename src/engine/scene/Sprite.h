// Nodes that show a picture. They stand by their anchor, which starts at the centre.
#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    /// An empty sprite has size 0 and draws nothing.
    static Sprite* create() { return make<Sprite>(); }
    /// A relative path names an asset. A missing asset is reported and gives an empty sprite; any other file that is
    /// no picture gives null.
    static Sprite* fromFile(const std::string& path);
    /// A missing frame is reported and gives an empty sprite.
    static Sprite* fromFrame(const std::string& name);
    /// Null for a null texture.
    static Sprite* fromTexture(Texture* texture);
    Sprite();

    /// These show the whole new picture and take its size.
    void setFile(const std::string& path);
    void setFrame(const std::string& name);
    void setTexture(Texture* texture);
    Texture* getTexture() const;

    /// Shows a part of the picture, in points from its upper-left corner, and sets the content size. A negative height
    /// reaches up from y and is drawn upright below the origin. Beyond the texture its edge pixels repeat.
    /// setContentSize() alone does not stretch the picture.
    void setTextureRect(Rect rect);
    Rect getTextureRect() const;

    void setBlend(Blend blend);
    Blend getBlend() const;

    /// The frame name or path that it shows.
    const std::string& getPictureName() const;

protected:
    void draw(Renderer& renderer) override;

private:
    /// Shows the rectangle of the texture, which may be null, under that name.
    void show(Texture* texture, Rect rect, std::string name);

    Ref<Texture> texture_;
    Rect rect_;
    Blend blend_ = Blend::Normal;
    std::string pictureName_;
};

/// Stretches the middle of a picture to the content size and keeps the corners as they are.
class NineSlice : public Node {
public:
    /// `middle` is in points from the picture's upper-left corner; an empty one means the middle third.
    static NineSlice* fromFile(const std::string& path, Rect middle = {});
    static NineSlice* fromFrame(const std::string& name, Rect middle = {});
    NineSlice();

protected:
    void draw(Renderer& renderer) override;

private:
    void show(Texture* texture, Rect picture, Rect middle);

    Ref<Texture> texture_;
    Rect picture_;  ///< Where the picture lies in the texture, in points.
    Rect middle_;   ///< From the picture's upper-left corner.
};

}  // namespace engine
