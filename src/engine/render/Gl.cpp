/*
 * Draws a frame's batches with OpenGL ES 2 calls. Device::create() builds one shader program, a
 * fixed index buffer and a white pixel. draw() then clears the window, uploads the frame's
 * vertices in one go and issues a draw call for each batch, while bind() finds or uploads its
 * texture. Uploaded textures are kept by address and version until forget() or the destructor
 * deletes them. The GL calls need the device's context to be current on the calling thread.
 */
#include "engine/render/Gl.h"

#include <GLES2/gl2.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

Device* active = nullptr;

// GLSL ES 1.00 runs on ES 2 and ES 3 alike.
constexpr const char* kVertexShader = R"(
uniform mat4 viewProjection;
attribute vec3 position;
attribute vec2 texCoord;
attribute vec4 color;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    vTexCoord = texCoord;
    vColor = color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(picture, vTexCoord) * vColor;
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    std::vector<char> message(1024);
    glGetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), nullptr, message.data());
    error = std::string("the GL driver cannot compile the shader: ") + message.data();
    glDeleteShader(shader);
    return 0;
}

/// Smaller copies stop far notes from glittering; beyond an eighth, a frame's padding no longer keeps its neighbours
/// in the sheet out.
constexpr GLint kMostMipmapLevels = 3;
constexpr GLenum kTextureMaxLevel = 0x813D;  // GL_TEXTURE_MAX_LEVEL, which the ES 2 header lacks.

GLuint makeTexture(int width, int height, const void* pixels, bool mipmaps) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black. ES 2 also asks for clamped edges when a side is no power of
    // two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps) {
        // Set before generating, so that the copies stop at level 3: a 1024 x 512 picture gets 512
        // x 256, 256 x 128 and 128 x 64.
        glTexParameteri(GL_TEXTURE_2D, kTextureMaxLevel, kMostMipmapLevels);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return name;
}

}  // namespace

Device* activeDevice() {
    return active;
}

void setActiveDevice(Device* device) {
    active = device;
}

std::unique_ptr<Device> Device::create(std::string& error) {
    std::unique_ptr<Device> device(new Device);
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
    // The fragment shader is tried only after the vertex shader has compiled, so one test covers
    // both and error keeps the first failure.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return nullptr;
    }
    device->program_ = glCreateProgram();
    glAttachShader(device->program_, vertex);
    glAttachShader(device->program_, fragment);
    glLinkProgram(device->program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(device->program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "the GL driver cannot link the shader";
        return nullptr;
    }
    // ES 2 makes smaller copies only of pictures whose sides are powers of two, and cannot limit their number.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The prefix has 10 characters, so index 10 is the first digit of the version: "OpenGL ES 3.2"
    // gives 3. A string without the prefix leaves mipmaps off.
    device->mipmaps_ = version && std::string_view(version).starts_with("OpenGL ES ") && version[10] >= '3';
#if defined(__SANITIZE_THREAD__)
    // Mesa's software driver makes them on its own threads, which sync in ways that ThreadSanitizer cannot follow.
    device->mipmaps_ = false;
#endif
    device->viewProjection_ = glGetUniformLocation(device->program_, "viewProjection");
    device->sampler_ = glGetUniformLocation(device->program_, "picture");
    device->position_ = glGetAttribLocation(device->program_, "position");
    device->texCoord_ = glGetAttribLocation(device->program_, "texCoord");
    device->color_ = glGetAttribLocation(device->program_, "color");

    // Every batch draws quads from its first vertex on, so one list of indices serves them all.
    std::vector<GLushort> indices;
    indices.reserve(kMaxQuadsPerBatch * 6);
    for (std::size_t quad = 0; quad < kMaxQuadsPerBatch; ++quad) {
        const auto first = static_cast<GLushort>(quad * 4);
        // Quad 1 gives 4, 5, 6, 4, 6, 7. The last quad, 16383, starts at 65532 and ends at 65535,
        // the largest 16-bit index.
        for (const GLushort corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(first + corner));
    }
    glGenBuffers(1, &device->indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device->indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &device->vertexBuffer_);

    // Plain colour is multiplied by this pixel, so it needs no shader of its own.
    constexpr std::uint8_t kWhitePixel[] = {255, 255, 255, 255};
    device->white_ = makeTexture(1, 1, kWhitePixel, false);
    // GL keeps an error until it is asked for, so one test covers the calls above.
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL driver failed to set up drawing";
        return nullptr;
    }
    return device;
}

Device::~Device() {
    for (const auto& [texture, uploaded] : textures_) glDeleteTextures(1, &uploaded.name);
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
}

void Device::forget(const Texture* texture) {
    // The cache knows a texture by its address, so one that is destroyed must be forgotten; a
    // later texture at the same address with the same version would otherwise show the old
    // picture.
    if (const auto found = textures_.find(texture); found != textures_.end()) {
        glDeleteTextures(1, &found->second.name);
        textures_.erase(found);
    }
}

unsigned Device::bind(const Texture* texture) {
    if (!texture) return white_;
    const Image& pixels = texture->premultiplied();
    // The name 0 is a placeholder until the upload below. After a failed upload the entry stays,
    // so the picture is not tried and logged again in each frame.
    auto [found, fresh] = textures_.try_emplace(texture, Uploaded{0, texture->getVersion()});
    if (fresh) {
        found->second.name = makeTexture(pixels.width, pixels.height, pixels.rgba.data(), mipmaps_);
        if (glGetError() != GL_NO_ERROR)
            log("texture of {} x {} pixels not taken by the GL driver", pixels.width, pixels.height);
    } else if (found->second.version != texture->getVersion()) {
        glDeleteTextures(1, &found->second.name);
        found->second = {makeTexture(pixels.width, pixels.height, pixels.rgba.data(), mipmaps_), texture->getVersion()};
    }
    return found->second.name;
}

void Device::draw(const Batches& batches, int frameWidth, int frameHeight) {
    glViewport(0, 0, frameWidth, frameHeight);
    // A scissor left on by the last frame would also limit glClear(), and the bars around the
    // viewport would not be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const Renderer::PixelRect& viewport = batches.target.viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (batches.list.empty()) return;

    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(batches.viewProjection));
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batches.vertices.size() * sizeof(Vertex)),
                 batches.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    for (const GLint attribute : {position_, texCoord_, color_})
        glEnableVertexAttribArray(static_cast<GLuint>(attribute));

    for (const Batch& batch : batches.list) {
        // Without a scissor the cut is the viewport, which keeps quads out of the bars. A negative
        // size is a GL error that would leave the previous cut in force, hence the zero.
        const Renderer::PixelRect cut = batch.scissor.value_or(viewport);
        glScissor(cut.x, cut.y, std::max(cut.width, 0), std::max(cut.height, 0));
        glBindTexture(GL_TEXTURE_2D, bind(batch.texture));
        // Colours carry their alpha already, so the source factor is one. Source 0.5 with alpha
        // 0.5 over 0.4 gives 0.5 + 0.4 x 0.5 = 0.7, or 0.9 when additive.
        glBlendFunc(GL_ONE, batch.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);

        // GL takes an offset into the bound buffer as a pointer.
        const auto base = reinterpret_cast<const std::byte*>(  // NOLINT(performance-no-int-to-ptr)
            batch.firstQuad * 4 * sizeof(Vertex));
        // ES 2 has no base vertex, so the attributes are pointed anew at the batch's first vertex,
        // which index 0 then means. A vertex takes 24 bytes, so firstQuad 10 starts at 10 x 4 x 24
        // = 960.
        glVertexAttribPointer(static_cast<GLuint>(position_), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, x));
        glVertexAttribPointer(static_cast<GLuint>(texCoord_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              base + offsetof(Vertex, u));
        glVertexAttribPointer(static_cast<GLuint>(color_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              base + offsetof(Vertex, color));
        // quadCount may not pass kMaxQuadsPerBatch, or indices would be read beyond the end of
        // their buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

}  // namespace engine::gl
