#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/material.h"

namespace platform {

class Camera;
class MeshRenderer;

// One object drawn by a mesh batch: the first three rows of its local-to-world matrix and its
// colour.
struct InstanceData {
    glm::vec4 row0;
    glm::vec4 row1;
    glm::vec4 row2;
    glm::vec4 color;
};

// Many objects sharing a unit mesh and a shader, drawn with one instanced call.
struct MeshBatch {
    int32_t mesh = 0;  // MeshLibrary id
    ShaderKind shader = ShaderKind::Lit;
    bool transparent = false;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// Ribbon vertices already in world space, coloured per vertex.
struct ColoredVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
};

// A billboard corner in world space. uv runs 0..1 over the quad; shape is a SpriteShape.
struct BillboardVertex {
    glm::vec3 position;
    glm::vec3 uvShape;
    glm::vec4 color;
};

// Ribbons of one shader, merged into one indexed draw.
struct RibbonBatch {
    std::vector<ColoredVertex> vertices;
    std::vector<uint32_t> indices;
};

// Everything one frame draws, independent of the graphics API. Vectors keep their capacity
// from frame to frame.
struct DrawList {
    static constexpr size_t kRibbonShaders = 3;  // Lit, Unlit, Mask

    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool drawSky = true;

    glm::vec3 ambientSky{0.0f};
    glm::vec3 ambientEquator{0.0f};
    glm::vec3 ambientGround{0.0f};
    glm::vec3 toSun{0.0f, 1.0f, 0.0f};  // unit vector towards the sun
    glm::vec3 sunColor{0.0f};           // already times intensity
    bool fog = false;
    glm::vec3 fogColor{0.0f};
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float worldBend = 0.0f;
    glm::vec3 skyZenith{0.0f};
    glm::vec3 skyHorizon{0.0f};

    std::vector<InstanceData> instances;
    // Opaque first (planes last among them), then transparent.
    std::vector<MeshBatch> batches;
    std::array<RibbonBatch, kRibbonShaders> ribbons;
    std::vector<BillboardVertex> alphaQuads;     // 4 corners per quad
    std::vector<BillboardVertex> additiveQuads;  // 4 corners per quad

    int32_t visibleRenderers = 0;
    int32_t culledRenderers = 0;

    void Clear();
};

// Collects what the camera sees from the render registry into a draw list: culls against the
// view and the fog, sorts mesh renderers into batches by transparency, shader and mesh, merges
// ribbons per shader and turns sprites, lamps and smoke into billboards.
//
// Round meshes (cylinders, cones, spheres) that cover only a few pixels are drawn with half
// their segments (no fewer than kCoarseSegments): at that size the picture is the same, and a
// software rasteriser pays for every small triangle.
class DrawListBuilder {
public:
    static constexpr int32_t kCoarseSegments = 6;
    // Below this bounding radius on screen, in pixels, a round mesh is drawn coarse.
    static constexpr float kCoarseRadiusPixels = 14.0f;

    DrawListBuilder();
    // The height of the picture in pixels, which sets how large a mesh looks (720 until told).
    void SetViewportHeight(int32_t pixels) { viewportHeight_ = static_cast<float>(pixels); }
    void Build(const Camera& camera, float aspect, DrawList& out);

private:
    struct SortEntry {
        uint64_t key;
        uint32_t renderer;
        uint32_t pad;
    };
    // The coarse version of a MeshLibrary id (itself when there is none), made on first use.
    int32_t CoarseMesh(const MeshRenderer& renderer);
    // Sorts the visible meshes' entries by key and turns runs of one mesh and shader into
    // instanced batches.
    void BatchMeshes(const std::vector<MeshRenderer*>& renderers, DrawList& out);

    std::vector<SortEntry> entries_;
    std::vector<int32_t> coarse_;  // by MeshLibrary id; -1 not yet known
    float viewportHeight_ = 720.0f;
};

}  // namespace platform
