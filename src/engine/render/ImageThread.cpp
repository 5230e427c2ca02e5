#include <SDL.h>

#include "engine/render/Texture.h"

namespace engine {

void Image::releaseThread() {
    // The decoder keeps its last error per thread, and only this gives it back for a thread that SDL did not start.
    SDL_TLSCleanup();
}

}  // namespace engine
