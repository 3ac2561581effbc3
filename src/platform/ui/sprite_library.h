#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/ui_draw_list.h"

namespace platform {

// A picture inside a UI texture.
struct Sprite {
    std::string name;
    const UiTexture* texture = nullptr;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0 (top), u1, v1 (bottom)
    glm::vec2 size{0.0f};                  // in texels
    // Edges kept unscaled when the sprite is drawn sliced, in texels: left, bottom, right, top.
    glm::vec4 border{0.0f};
};

// Owns the textures the UI draws from and names the sprites inside them ("icons/star_on").
// Sprites must be added before any template naming them is loaded.
class SpriteLibrary {
public:
    static SpriteLibrary& Instance();

    // A new blank texture with a fresh id; it lives as long as the library.
    UiTexture& CreateTexture(int32_t width, int32_t height);
    // The rectangle is in texels of the texture, from its top-left corner. A sprite of the
    // same name is replaced, but stays valid for whoever still draws it.
    const Sprite& Add(std::string_view name, const UiTexture& texture, glm::vec2 position,
                      glm::vec2 size, glm::vec4 border = glm::vec4(0.0f));
    const Sprite* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

    const std::vector<const UiTexture*>& textures() const { return textureList_; }
    const UiTexture* FindTexture(uint32_t id) const;

private:
    std::vector<std::unique_ptr<UiTexture>> textures_;
    std::vector<const UiTexture*> textureList_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::vector<std::unique_ptr<Sprite>> replaced_;
    uint32_t nextId_ = 1;
};

}  // namespace platform
