/*
 * Draws an outline around a small hidden, tinted sprite and checks the outline's size and place,
 * and that drawing restores the sprite's state.
 */
#include <gmock/gmock.h>

#include "common/CommonFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/RenderTexture.h"

TEST(Outline, IsTheSpriteGrownOnEverySideAndLeavesTheSpriteAsItWas) {
    engine::Image square{.width = 10, .height = 6, .rgba = std::vector<std::uint8_t>(10 * 6 * 4, 255)};
    const engine::Ref<engine::Sprite> sprite = engine::Sprite::fromTexture(engine::Texture::create(square));
    sprite->setPosition({40, 30});
    sprite->setColor({1, 2, 3});
    sprite->setOpacity(77);
    sprite->setVisible(false);

    const engine::Ref<engine::RenderTexture> stroke = CommonFunc::createStroke(sprite, 3, engine::kBlack, 100);
    ASSERT_TRUE(stroke);
    // The stroke of 3 is added on both sides: 10 + 6 by 6 + 6.
    EXPECT_EQ(stroke->getContentSize(), (engine::Size{16, 12}));
    // The outline sits half its own size from the sprite's position: 40 + 8 and 30 + 6.
    EXPECT_EQ(stroke->getPosition(), (engine::Point{48, 36}));
    EXPECT_EQ(sprite->getPosition(), (engine::Point{40, 30}));
    EXPECT_EQ(sprite->getColor(), (engine::Color{1, 2, 3}));
    EXPECT_EQ(sprite->getOpacity(), 77);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getBlend(), engine::Blend::Normal);
    EXPECT_EQ(CommonFunc::createStroke(nullptr, 3, engine::kBlack, 100), nullptr);
    engine::releaseFrameObjects();
}
