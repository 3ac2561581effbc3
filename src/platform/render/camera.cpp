#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace platform {

namespace {

uint64_t nextEnabledOrder = 1;

}  // namespace

Camera* Camera::main() {
    // Only enabled cameras are registered, and there are a handful at most.
    Camera* found = nullptr;
    for (Camera* camera : RenderRegistry::Instance().cameras()) {
        if (camera->gameObject().CompareTag(kMainCameraTag) &&
            (found == nullptr || camera->enabledOrder_ < found->enabledOrder_)) {
            found = camera;
        }
    }
    return found;
}

glm::mat4 Camera::ViewMatrix() const {
    // The world looks along +z with +x to the right; the renderer's view space looks along -z.
    // Scale is ignored: only the pose places the eye.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) *
                           glm::mat4_cast(transform().rotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

void Camera::ReadFields(FieldReader& fields) {
    fields.Read("fieldOfView", fieldOfView);
    fields.Read("near", nearClipPlane);
    fields.Read("far", farClipPlane);
    fields.Read("clearColor", clearColor);
    fields.Read("sky", drawSky);
    if (fieldOfView <= 1.0f || fieldOfView >= 179.0f) {
        fields.Fail("fieldOfView", "expected degrees between 1 and 179");
    }
    if (nearClipPlane <= 0.0f || farClipPlane <= nearClipPlane) {
        fields.Fail("far", "expected 0 < near < far");
    }
}

void Camera::OnEnabled() {
    enabledOrder_ = nextEnabledOrder++;
    RenderRegistry::Instance().Add(*this);
}

void Camera::OnDisabled() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace platform
