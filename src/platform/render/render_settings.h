#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/component.h"

namespace platform {

// The scene's lighting and fog, read by every shader each frame.
//
// Ambient light is a three-colour gradient: sky colour on surfaces facing up, equator colour on
// surfaces facing sideways, ground colour on surfaces facing down. The sky behind the scene is
// drawn from the global shader colours "_ImpostorSkyColor" (zenith) and
// "_ImpostorEquatorColor" (horizon), falling back to the ambient sky and equator colours until
// something sets them.
class RenderSettings {
public:
    static inline glm::vec4 ambientSkyColor{0.62f, 0.76f, 0.95f, 1.0f};
    static inline glm::vec4 ambientEquatorColor{0.80f, 0.86f, 0.92f, 1.0f};
    static inline glm::vec4 ambientGroundColor{0.35f, 0.33f, 0.30f, 1.0f};
    static inline float ambientIntensity = 0.5f;

    static inline glm::vec4 sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    // Direction the sunlight travels, in world space.
    static inline glm::vec3 sunDirection{-0.35f, -0.8f, 0.45f};
    static inline float sunIntensity = 0.85f;

    static inline bool fog = true;
    static inline glm::vec4 fogColor{0.80f, 0.86f, 0.92f, 1.0f};
    static inline float fogStartDistance = 40.0f;
    static inline float fogEndDistance = 140.0f;

    // How far the road ahead curves down: the drop is worldBend times the squared distance
    // ahead of the camera. 0 keeps the world flat.
    static inline float worldBend = 0.0f;

    static void Reset();
};

// Sets RenderSettings from a template when it is created and whenever it is enabled, so each
// landscape's scene can carry its own light and fog.
//
// Fields: ambientSkyColor, ambientEquatorColor, ambientGroundColor, ambientIntensity, sunColor,
// sunDirection (the direction the light travels), sunIntensity, fog, fogColor, fogStart, fogEnd,
// worldBend. Fields left out keep the values already in RenderSettings.
class SceneLighting : public Component {
public:
    glm::vec4 ambientSkyColor = RenderSettings::ambientSkyColor;
    glm::vec4 ambientEquatorColor = RenderSettings::ambientEquatorColor;
    glm::vec4 ambientGroundColor = RenderSettings::ambientGroundColor;
    float ambientIntensity = RenderSettings::ambientIntensity;
    glm::vec4 sunColor = RenderSettings::sunColor;
    glm::vec3 sunDirection = RenderSettings::sunDirection;
    float sunIntensity = RenderSettings::sunIntensity;
    bool fog = RenderSettings::fog;
    glm::vec4 fogColor = RenderSettings::fogColor;
    float fogStart = RenderSettings::fogStartDistance;
    float fogEnd = RenderSettings::fogEndDistance;
    float worldBend = RenderSettings::worldBend;

    void ReadFields(FieldReader& fields) override;
    void Apply() const;

protected:
    void OnEnabled() override { Apply(); }

private:
    // Which fields the template gave; the others leave RenderSettings alone.
    uint32_t given_ = 0;
};

}  // namespace platform
