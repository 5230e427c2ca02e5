// What shutDownRendering() empties, one call for each cache of the drawing side.
#pragma once

namespace engine {

/// Ends the loader thread and drops every texture and sheet.
void dropTextures();
void dropFonts();
void dropBitmapFonts();
void dropParticleKinds();

}  // namespace engine
