#pragma once

#include <cstdint>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/renderer.h"

namespace platform {

// The perspective camera the scene is drawn through: it looks along its object's forward (+z)
// with its up as the screen's up. Behind the scene it draws the sky (see RenderSettings) over
// the clear colour.
//
// Template fields: "fieldOfView" (vertical, degrees), "near", "far", "clearColor", "sky".
class Camera : public RenderComponent {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 clearColor{0.5f, 0.6f, 0.7f, 1.0f};
    bool drawSky = true;

    static constexpr std::string_view kMainCameraTag = "MainCamera";

    // The enabled camera tagged "MainCamera" (the one enabled earliest, if several are), or
    // null: menus and previews add cameras of their own without taking the game's view.
    static Camera* main();

    // World to view space, in the renderer's right-handed view convention (looking down -z).
    glm::mat4 ViewMatrix() const;
    // OpenGL clip space (depth -1..1).
    glm::mat4 ProjectionMatrix(float aspect) const;

    void ReadFields(FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    uint64_t enabledOrder_ = 0;
};

}  // namespace platform
