// The GL side of drawing: the shader, the buffers and the textures on the GPU of the one open window.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Batches.h"

namespace engine::gl {

class Device {
public:
    /// Needs a current context. Null, with the reason, when the driver cannot run our shader.
    static std::unique_ptr<Device> create(std::string& error);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// Clears the frame of that many pixels to black and draws the batches.
    void draw(const Batches& batches, int frameWidth, int frameHeight);
    /// The texture is going: its copy on the GPU goes too.
    void forget(const Texture* texture);

private:
    struct Uploaded {
        unsigned name;
        unsigned version;
    };

    Device() = default;
    unsigned bind(const Texture* texture);

    unsigned program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    int viewProjection_ = -1, sampler_ = -1, position_ = -1, texCoord_ = -1, color_ = -1;
    std::unordered_map<const Texture*, Uploaded> textures_;
    bool mipmaps_ = false;  ///< Smaller copies of every texture, which ES 3 makes of any size.
};

/// The device of the open window, or null.
Device* activeDevice();
void setActiveDevice(Device* device);

}  // namespace engine::gl
