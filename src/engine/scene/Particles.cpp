/*
 * Reads particle descriptions, and moves and draws the systems made from them. fromFile() shares
 * one Kind among the systems of a path, while each system keeps its own particles in State.
 * Entering the scene schedules update(), which ages the particles and then adds new ones; draw()
 * blends each one's size and colour by its age. Without a Kind, both do nothing.
 */
#include "engine/scene/Particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"
#include "engine/files/PropertyList.h"
#include "engine/render/Caches.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
/// More than this at once is taken for a damaged file.
constexpr int kMostParticles = 10000;

using Rgba = std::array<float, 4>;

/// A value and how far each particle's value may lie from it either way.
struct Spread {
    float value = 0, spread = 0;

    float draw() const {
        // unit runs from 0 to 1, so the result lies within spread of value on either side. For a
        // value of 10 and a spread of 2, a unit of 0.25 gives 10 + 2 * -0.5 = 9.
        const float unit = static_cast<float>(random32()) / 4294967296.0f;
        return value + spread * (2 * unit - 1);
    }
};

/// What a particle file describes, shared by every system made from it.
struct Kind {
    Ref<Texture> texture;
    bool additive = false;
    int maxParticles = 0;
    float rate = 0, duration = 0;
    Spread life, x, y, angle, speed, startSize, endSize, spin;
    float gravityX = 0, gravityY = 0;
    std::array<Spread, 4> startColor, endColor;
};

Spread spreadOf(const Dictionary& description, const std::string& key) {
    return {static_cast<float>(description.getDouble(key)), static_cast<float>(description.getDouble(key + "Spread"))};
}

std::array<Spread, 4> colorOf(const Dictionary& description, const std::string& key) {
    std::array<Spread, 4> color;
    const Array* value = description.getArray(key);
    const Array* spread = description.getArray(key + "Spread");
    // Missing or short arrays leave the remaining channels at 0.
    for (std::size_t i = 0; i < color.size(); ++i) {
        if (value && i < value->size()) color[i].value = static_cast<float>((*value)[i].asDouble());
        if (spread && i < spread->size()) color[i].spread = static_cast<float>((*spread)[i].asDouble());
    }
    return color;
}

// Null when the file is missing or cannot be read, or when its picture cannot be loaded.
std::shared_ptr<const Kind> readKind(const std::string& path) {
    if (!files::exists(path)) {
        reportMissingAsset(path);
        return nullptr;
    }
    const auto description = readPropertyList(path);
    if (!description) return nullptr;
    auto kind = std::make_shared<Kind>();
    // The picture's path counts from the particle file's folder: fx/fire.plist with ../img/dot.png
    // gives img/dot.png.
    const std::string picture =
        (std::filesystem::path(path).parent_path() / description->getString("texture")).lexically_normal().string();
    kind->texture = textures::load(picture);
    if (!kind->texture) {
        log("particles have no picture: {}", path);
        return nullptr;
    }
    kind->additive = description->getBool("additive");
    // A negative count becomes 0, and update() then makes no particles.
    kind->maxParticles = std::clamp(description->getInt("maxParticles"), 0, kMostParticles);
    kind->rate = std::max(static_cast<float>(description->getDouble("rate")), 0.0f);
    kind->duration = static_cast<float>(description->getDouble("duration"));
    kind->life = spreadOf(*description, "life");
    kind->x = spreadOf(*description, "x");
    kind->y = spreadOf(*description, "y");
    kind->angle = spreadOf(*description, "angle");
    kind->speed = spreadOf(*description, "speed");
    kind->startSize = spreadOf(*description, "startSize");
    kind->endSize = spreadOf(*description, "endSize");
    kind->spin = spreadOf(*description, "spin");
    kind->gravityX = static_cast<float>(description->getDouble("gravityX"));
    kind->gravityY = static_cast<float>(description->getDouble("gravityY"));
    kind->startColor = colorOf(*description, "startColor");
    kind->endColor = colorOf(*description, "endColor");
    return kind;
}

std::map<std::string, std::shared_ptr<const Kind>>& kinds() {
    return immortal<std::map<std::string, std::shared_ptr<const Kind>>>();
}

struct Particle {
    Point position;  ///< In the parent's coordinates, so that it stays put when the emitter moves.
    Point velocity;
    float age = 0, life = 0;
    float startSize = 0, endSize = 0;
    float rotation = 0, spin = 0;
    Rgba startColor{}, endColor{};
};

Rgba drawColor(const std::array<Spread, 4>& color) {
    Rgba drawn;
    // A spread can carry a channel past 0 or 1. It is held in range here because draw() turns it
    // into a byte.
    for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = std::clamp(color[i].draw(), 0.0f, 1.0f);
    return drawn;
}

}  // namespace

void dropParticleKinds() {
    // Living systems share ownership of their Kind and go on with it; only later fromFile() calls
    // read the files anew.
    kinds().clear();
}

struct ParticleSystem::State {
    std::shared_ptr<const Kind> kind;
    std::vector<Particle> particles;
    float elapsed = 0;
    float owed = 0;  ///< Births due and not yet made.
    bool emitting = true;
};

ParticleSystem::ParticleSystem() : state_(std::make_unique<State>()) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::fromFile(const std::string& path) {
    auto* system = make<ParticleSystem>();
    auto& known = kinds();
    const auto found = known.find(path);
    // A failed read is stored as null too, so a bad file is not tried again until
    // dropParticleKinds().
    system->state_->kind = found != known.end() ? found->second : known[path] = readKind(path);
    return system;
}

void ParticleSystem::restart() {
    state_->particles.clear();
    state_->elapsed = 0;
    state_->owed = 0;
    state_->emitting = true;
}

void ParticleSystem::stop() {
    // Only births end; living particles go on until their age reaches their life.
    state_->emitting = false;
}

int ParticleSystem::getParticleCount() const {
    return static_cast<int>(state_->particles.size());
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Leaving the scene drops all timers, so each entry has to schedule again. The particles in
    // State are kept meanwhile.
    schedule({this, &ParticleSystem::update});
}

void ParticleSystem::update(float seconds) {
    State& state = *state_;
    if (!state.kind) return;
    const Kind& kind = *state.kind;

    // Runs before the births, so a new particle keeps its age of 0 and its birthplace until the
    // next update.
    for (Particle& p : state.particles) {
        p.age += seconds;
        p.velocity = p.velocity + Point{kind.gravityX, kind.gravityY} * seconds;
        p.position = p.position + p.velocity * seconds;
        p.rotation += p.spin * seconds;
    }
    std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.life; });

    if (!state.emitting) return;
    // Emission ends at the duration, and only the time before it bears particles.
    const float emitting = kind.duration >= 0 ? std::clamp(kind.duration - state.elapsed, 0.0f, seconds) : seconds;
    state.elapsed += seconds;
    // The fraction carries over: a rate of 30 at 60 updates a second adds 0.5 each time, so one
    // birth every second update.
    state.owed += kind.rate * emitting;
    const Point origin = localTransform().apply({0, 0});
    for (; state.owed >= 1; state.owed -= 1) {
        if (static_cast<int>(state.particles.size()) >= kind.maxParticles) {
            // Drops the backlog, so that births held up by a full system do not burst out once
            // there is room.
            state.owed = 0;
            break;
        }
        Particle p;
        p.life = kind.life.draw();
        // The loop's decrement still runs, so a birth without a life is used up rather than tried
        // again.
        if (p.life <= 0) continue;
        const float angle = kind.angle.draw() * kRadiansPerDegree, speed = kind.speed.draw();
        p.position = origin + Point{kind.x.draw(), kind.y.draw()};
        p.velocity = Point{std::cos(angle), std::sin(angle)} * speed;
        p.startSize = std::max(kind.startSize.draw(), 0.0f);
        p.endSize = std::max(kind.endSize.draw(), 0.0f);
        p.spin = kind.spin.draw();
        p.startColor = drawColor(kind.startColor);
        p.endColor = drawColor(kind.endColor);
        state.particles.push_back(p);
    }
    if (kind.duration >= 0 && state.elapsed >= kind.duration) state.emitting = false;
}

void ParticleSystem::draw(Renderer& renderer) {
    const State& state = *state_;
    if (!state.kind || state.particles.empty()) return;
    const Kind& kind = *state.kind;
    const Size pictureSize = kind.texture->getSize();
    const Rect source{0, 0, pictureSize.width, pictureSize.height};
    // Particles are kept in the parent's coordinates but drawn in the node's, so the inverse
    // cancels the emitter's own transform for their centres. The corners are laid out in the
    // node's coordinates, where its scale and rotation still act on them.
    const Affine fromParent = localTransform().inverse();
    const Color tint = getColor();
    const Blend blend = kind.additive ? Blend::Additive : Blend::Normal;

    for (const Particle& p : state.particles) {
        const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
        const float half = std::lerp(p.startSize, p.endSize, t) / 2;
        if (half <= 0) continue;
        Rgba color;
        for (std::size_t i = 0; i < color.size(); ++i) color[i] = std::lerp(p.startColor[i], p.endColor[i], t);
        const auto channel = [](float value, std::uint8_t tintValue) {
            return static_cast<std::uint8_t>(std::lround(value * static_cast<float>(tintValue)));
        };
        const Color shade{channel(color[0], tint.r), channel(color[1], tint.g), channel(color[2], tint.b)};

        const Point center = fromParent.apply(p.position);
        // Negated because the rotation is clockwise, while the corner formula turns
        // counterclockwise for a positive angle.
        const float sine = std::sin(-p.rotation * kRadiansPerDegree),
                    cosine = std::cos(-p.rotation * kRadiansPerDegree);
        const auto corner = [&](float x, float y) {
            return center + Point{x * cosine - y * sine, x * sine + y * cosine};
        };
        // Alpha travels apart from the shade, as opacity: 0.5 on a node of opacity 200 gives 100.
        renderer.drawPictureOnto(
            kind.texture, source, {corner(-half, -half), corner(half, -half), corner(half, half), corner(-half, half)},
            shade, static_cast<int>(std::lround(color[3] * static_cast<float>(getOpacity()))), blend);
    }
}

}  // namespace engine
