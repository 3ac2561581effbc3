#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

// Draws one procedural mesh with its own material.
//
// Template fields: "mesh" (box, cylinder, cone, plane, sphere, wedge, ribbon), "color"
// ([r,g,b] or [r,g,b,a]), "shader" ("lit", "unlit" or "Shader Graphs/MaskShader"),
// "segments" (tessellation round the axis, or the grid cells of a plane); for ribbons also
// "points" (the centre line in local space), "width", "dash" ([dash, gap]) and "lift" (height
// above the points).
class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    MeshKind mesh() const { return kind_; }
    int32_t segments() const { return segments_; }
    // Switches to a unit mesh.
    void SetMesh(MeshKind kind, int32_t segments = 0);
    // Switches to a ribbon along points given in local space (road surfaces built from lanes).
    void SetRibbon(std::span<const glm::vec3> points, float width, glm::vec2 dash = glm::vec2(0.0f),
                   float lift = 0.02f);

    const std::vector<glm::vec3>& points() const { return points_; }
    float width() const { return width_; }
    glm::vec2 dash() const { return dash_; }
    float lift() const { return lift_; }

    // The shared unit mesh, or -1 for a ribbon.
    int32_t meshId() const { return meshId_; }
    // The ribbon's own geometry in local space (empty for unit meshes).
    const MeshData& ribbonMesh() const;
    // The ribbon's vertices in world space, recomputed only when the object has moved.
    std::span<const MeshVertex> RibbonWorldVertices();
    const MeshData& Geometry() const;

    void ReadFields(FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Rebuild();

    MeshKind kind_ = MeshKind::Box;
    int32_t segments_ = 0;
    std::vector<glm::vec3> points_;
    float width_ = 1.0f;
    glm::vec2 dash_{0.0f};
    float lift_ = 0.02f;

    int32_t meshId_ = -1;
    std::unique_ptr<MeshData> ribbon_;
    std::vector<MeshVertex> ribbonWorld_;
    glm::mat4 ribbonWorldMatrix_{0.0f};
    bool ribbonWorldValid_ = false;
};

}  // namespace platform
