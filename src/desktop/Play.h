// A start of the game on a desktop, from the options to the player's leaving, and what a start that fails tells.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/Options.h"
#include "engine/render/Window.h"

namespace desktop {

/// Shows why the game did not start in a box of its own, for a player who started it from the desktop's menu and sees
/// no terminal. Nothing when there is no display, or when the run asked SDL for no window at all.
void showStartFailure(const std::string& message);

/// What a start reaches outside the game, which a test replaces.
struct Outside {
    std::function<std::unique_ptr<engine::Window>(const engine::Window::Options&, std::string& trouble)> openWindow =
        engine::Window::open;
    /// Told beside the line on the error stream.
    std::function<void(const std::string& message)> tellFailure = showStartFailure;
};

/// Plays until the player leaves, and gives the exit code: 1 when the game could not start or stopped on a fault,
/// which the player is told. The data folder is taken before the window opens, so a second copy shows no window.
int play(const Options& options, const Outside& outside = {});

}  // namespace desktop
