#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gl_shaders {

// Shader bodies are written in the common subset of GLSL 3.30 and GLSL ES 3.00; the version
// line (and the default precision ES needs) is added for the context at hand.
std::string Compose(bool gles, std::string_view defines, std::string_view body);

// GradeColor(colour) and GradeLight(light), for any stage of the scene shaders; Vignette() for
// their fragment stage (after the grade functions).
extern const std::string_view kGradeFunctions;
extern const std::string_view kVignetteFunction;
// FogFactor(toEye) and Bend(world, toEye), for vertex stages.
extern const std::string_view kPlacementFunctions;
// Ambient(normal) and the sun's uniforms.
extern const std::string_view kLightingFunctions;
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
extern const std::string_view kSpriteVertex;
extern const std::string_view kSpriteFragment;
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
// The sky grid's cells, and its vertices drawn as triangles.
inline constexpr int32_t kSkyColumns = 8;
inline constexpr int32_t kSkyRows = 24;
inline constexpr int32_t kSkyVertexCount = kSkyColumns * kSkyRows * 6;
extern const std::string_view kFullScreenVertex;
extern const std::string_view kCopyFragment;
extern const std::string_view kGradeFragment;
extern const std::string_view kUiVertex;
extern const std::string_view kUiFragment;
extern const std::string_view kUiSolidFragment;

}  // namespace platform::gl_shaders
