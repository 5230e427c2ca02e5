// An emitter described by a property list (docs/assets.md). Particles stay where they were born when it moves.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    /// A missing file is reported and gives a system that emits nothing.
    static ParticleSystem* fromFile(const std::string& path);
    ParticleSystem();
    ~ParticleSystem() override;

    /// Drops every particle and emits anew.
    void restart();
    /// Lets the living particles run out.
    void stop();
    int getParticleCount() const;

protected:
    void onEnter() override;
    void draw(Renderer& renderer) override;

private:
    struct State;

    void update(float seconds);

    std::unique_ptr<State> state_;
};

}  // namespace engine
