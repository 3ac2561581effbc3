/*
 * Keeps the UI's textures and an index of named rectangles inside them. CreateTexture hands out a
 * blank texture to fill, and Add turns a texel rectangle of it into UV coordinates filed under a
 * name for Find. Textures and sprites are each held by unique_ptr, so references handed out stay
 * good while the containers grow.
 */
#include "platform/ui/sprite_library.h"

namespace platform {

SpriteLibrary& SpriteLibrary::Instance() {
    static SpriteLibrary library;
    return library;
}

UiTexture& SpriteLibrary::CreateTexture(int32_t width, int32_t height) {
    auto texture = std::make_unique<UiTexture>();
    texture->id = nextId_++;
    texture->width = width;
    texture->height = height;
    texture->version = 1;
    // Widened before multiplying, so the size of a large texture is not computed in int32_t.
    texture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    textureList_.push_back(texture.get());
    textures_.push_back(std::move(texture));
    return *textures_.back();
}

const Sprite& SpriteLibrary::Add(std::string_view name, const UiTexture& texture,
                                 glm::vec2 position, glm::vec2 size, glm::vec4 border) {
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::string(name);
    sprite->texture = &texture;
    const glm::vec2 texels(static_cast<float>(texture.width), static_cast<float>(texture.height));
    // A 64 by 32 rectangle at (64, 32) in a 256 by 128 texture runs from UV (0.25, 0.25) to (0.5,
    // 0.5).
    sprite->uv = glm::vec4(position / texels, (position + size) / texels);
    sprite->size = size;
    sprite->border = border;
    auto& slot = sprites_[std::string(name)];
    // The old sprite is kept instead of destroyed, because pointers returned by Find may still
    // refer to it.
    if (slot != nullptr) {
        replaced_.push_back(std::move(slot));
    }
    slot = std::move(sprite);
    return *slot;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) {
        names.push_back(name);
    }
    return names;
}

const UiTexture* SpriteLibrary::FindTexture(uint32_t id) const {
    for (const UiTexture* texture : textureList_) {
        if (texture->id == id) {
            return texture;
        }
    }
    return nullptr;
}

}  // namespace platform
