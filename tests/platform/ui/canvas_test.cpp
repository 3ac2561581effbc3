/*
 * Turns small UI scenes into draw lists and checks the vertices, indices and commands that come
 * out. Each test fills a UiWorld with images, calls BuildUiDrawList with the screen size, then
 * reads the list by position. That works because the vertices of one image stay together and
 * follow draw order, so vertex 4 opens the second quad. Layout places images in canvas units with
 * y pointing up, while the list holds pixels with y pointing down.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_world.h"

using platform::Image;
using platform::UiDrawList;

namespace {

TEST(CanvasDrawTest, AnImageBecomesOneQuadInPixelsFromTheTopLeft) {
    ui_test::UiWorld world(1280, 720);
    Image& image = world.Panel("Box", {0, 0}, {300, 150});
    image.rectTransform()->SetAnchors({0, 1}, {0, 1});  // hangs from the top-left corner
    image.rectTransform()->SetPivot({0, 1});
    image.rectTransform()->SetAnchoredPosition({30, -60});
    image.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1280, 720, list);
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.indices.size(), 6u);
    ASSERT_EQ(list.commands.size(), 1u);
    const float s = 1280.0f / 1920.0f;
    // In canvas units the box spans 30 to 330 across and 60 to 210 down, so at 2/3 of a pixel per
    // unit its corners land at (20, 40) and (220, 140). Vertex 0 is the top-left corner and vertex
    // 2 the opposite one.
    EXPECT_NEAR(list.vertices[0].position.x, 30 * s, 1e-3f);
    EXPECT_NEAR(list.vertices[0].position.y, 60 * s, 1e-3f);
    EXPECT_NEAR(list.vertices[2].position.x, 330 * s, 1e-3f);
    EXPECT_NEAR(list.vertices[2].position.y, 210 * s, 1e-3f);
    EXPECT_EQ(list.vertices[0].color, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    // Untextured images draw from the white texels of the glyph atlas, so they batch with text.
    EXPECT_EQ(list.commands[0].textureId, platform::UiAssets::Instance().whiteTextureId());
    EXPECT_NE(list.FindTexture(list.commands[0].textureId), nullptr);
    EXPECT_EQ(list.screenWidth, 1280);
}

TEST(CanvasDrawTest, DrawsInHierarchyOrderAndSkipsWhatIsHiddenOrTransparent) {
    ui_test::UiWorld world;
    Image& back = world.Panel("Back", {0, 0}, {100, 100});
    Image& front = world.Panel("Front", {0, 0}, {50, 50});
    Image& hidden = world.Panel("Hidden", {0, 0}, {10, 10});
    hidden.gameObject().SetActive(false);
    Image& clear = world.Panel("Clear", {0, 0}, {10, 10});
    clear.SetColor({1, 1, 1, 0});
    front.SetSprite(platform::SpriteLibrary::Instance().Find("icons/star_on"));
    UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // Two quads of four vertices: the inactive image and the one with zero alpha add nothing.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_NEAR(list.vertices[0].position.x, 910.0f, 1e-3f);  // back first
    EXPECT_NEAR(list.vertices[4].position.x, 935.0f, 1e-3f);
    // Back has no sprite and draws from the white texture, while Front draws from its sprite's
    // texture, so the change of texture starts a second command.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].textureId, front.sprite()->texture->id);
    EXPECT_EQ(list.vertices[4].uv, glm::vec2(front.sprite()->uv.x, front.sprite()->uv.y));
    (void)back;
}

TEST(CanvasDrawTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    ui_test::UiWorld world;
    Image& panel = world.Panel("Panel", {0, 0}, {500, 120});
    panel.SetSprite(platform::SpriteLibrary::Instance().Find("icons/panel"));
    panel.SetType(Image::Type::Sliced);
    UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // Nine cells of four vertices each.
    ASSERT_EQ(list.vertices.size(), 36u);
    // The first cell is the top-left corner: the sprite's 36-texel border, unscaled.
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 36.0f, 1e-3f);
    EXPECT_NEAR(list.vertices[2].position.y - list.vertices[0].position.y, 36.0f, 1e-3f);
    // A rectangle smaller than the borders shrinks them to fit.
    panel.rectTransform()->SetSizeDelta({40, 40});
    // The same list is filled again, and the indices below expect the new panel at the front, so a
    // build has to replace the old contents.
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // Two borders of 36 need 72 units but the panel has 40, so each shrinks by 40/72 to 20.
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 20.0f, 1e-3f);
}

TEST(CanvasDrawTest, CanvasesDrawInSortOrder) {
    ui_test::UiWorld world;
    platform::GameObject& overlayObject = world.scene.CreateObject("Overlay");
    auto& overlay = overlayObject.AddComponent<platform::Canvas>();
    overlay.SetSortOrder(5);
    auto& top = overlayObject.AddComponent<Image>();
    top.SetColor({1, 0, 0, 1});
    // The world's canvas existed before the overlay, so creation order alone would put green
    // first.
    world.canvas->SetSortOrder(10);
    world.Panel("Bottom", {0, 0}, {10, 10}).SetColor({0, 1, 0, 1});
    UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 0, 0, 1));  // sort order 5 first
    EXPECT_EQ(list.vertices[4].color, glm::vec4(0, 1, 0, 1));
    // A canvas on the root object covers the whole screen.
    EXPECT_EQ(list.vertices[2].position, glm::vec2(1920, 1080));
}

}  // namespace
