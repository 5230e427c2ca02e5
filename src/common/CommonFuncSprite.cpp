// Apart from the other archive functions, since only this one makes nodes.
#include "common/CommonFunc.h"

engine::Sprite* CommonFunc::getZipDataSprite(const std::string& zipPath, const std::string& entryName) {
    const std::string bytes = getZipDataTxt(zipPath, entryName, EntryKind::Picture);
    if (bytes.empty()) return nullptr;
    std::optional<engine::Image> image = engine::Image::decode(bytes);
    if (!image) return nullptr;
    return engine::Sprite::fromTexture(engine::Texture::create(std::move(*image)));
}
