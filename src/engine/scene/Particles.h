// An emitter described by a property list (docs/assets.md). Particles stay where they were born when it moves.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    /// A missing file is reported and gives a system that emits nothing.
    static ParticleSystem* fromFile(const std::string& path);

    /// Drops every particle and emits anew.
    void restart();
    /// Lets the living particles run out.
    void stop();
    int getParticleCount() const;

protected:
    void draw(Renderer& renderer) override;
};

}  // namespace engine
