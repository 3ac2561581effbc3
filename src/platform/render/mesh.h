#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

enum class MeshKind : uint8_t { Box, Cylinder, Cone, Plane, Sphere, Wedge, Ribbon, END };

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// Triangles with outward normals; a front face winds counter-clockwise seen from outside, by the
// right-hand rule on the raw coordinates.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // A sphere around every vertex, for culling.
    glm::vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;

    size_t triangleCount() const { return indices.size() / 3; }
    void Clear();
    void ComputeBounds();
};

// A centre line in local space with a width: road surfaces, lane lines, verges. With a dash
// pattern it becomes dashes of dash.x metres with gaps of dash.y metres, measured along the line.
struct RibbonShape {
    std::span<const glm::vec3> points;
    float width = 1.0f;
    glm::vec2 dash{0.0f};  // both above 0 to dash
    float lift = 0.02f;    // height above the points
};

// The unit meshes (see each for its shape). Segments is the tessellation round the axis; values
// below 3 become the default.
namespace meshes {

inline constexpr int32_t kDefaultSegments = 12;
inline constexpr int32_t kDefaultPlaneCells = 8;
int32_t ClampSegments(int32_t segments);

void Box(MeshData& out);                         // 1 x 1 x 1, centred
void Cylinder(int32_t segments, MeshData& out);  // radius 0.5, y from -0.5 to 0.5
void Cone(int32_t segments, MeshData& out);      // base radius 0.5 at y -0.5, apex at y 0.5
// 1 x 1 in x and z, facing +y, as a grid of segments x segments cells (default 8).
void Plane(int32_t segments, MeshData& out);
void Sphere(int32_t segments, MeshData& out);  // radius 0.5
void Wedge(MeshData& out);  // roof prism 1 x 1 x 1: base at y -0.5, ridge along z at y 0.5
// A dashed ribbon makes at most content_limits::kRibbonDashes dashes, the rest of its line
// left bare.
void Ribbon(const RibbonShape& shape, MeshData& out);
// The dashes a ribbon through these points would make with this pattern, or more; 0 undashed.
int64_t RibbonDashes(std::span<const glm::vec3> points, glm::vec2 dash);
void Build(MeshKind kind, int32_t segments, MeshData& out);

}  // namespace meshes

// The shared unit meshes, built once per kind and tessellation. Ids are stable for the life of
// the program; a backend uploads the meshes it has not seen yet (ids below meshCount()).
class MeshLibrary {
public:
    static MeshLibrary& Instance();

    int32_t Primitive(MeshKind kind, int32_t segments);
    const MeshData& Get(int32_t id) const { return meshes_[static_cast<size_t>(id)].data; }
    int32_t meshCount() const { return static_cast<int32_t>(meshes_.size()); }

private:
    struct Entry {
        MeshKind kind;
        int32_t segments;
        MeshData data;
    };
    std::vector<Entry> meshes_;
};

}  // namespace platform
