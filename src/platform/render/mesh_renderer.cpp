/*
 * Turns a renderer's shape settings into geometry. SetMesh, SetRibbon and OnCreated store or
 * receive the settings and end in Rebuild, which either takes the id of a shared unit mesh or
 * builds a ribbon owned by this object. Geometry then picks whichever of the two is current.
 * World-space ribbon vertices are worked out on request and cached against the object's matrix.
 * ReadFields only stores and checks values, so the geometry does not follow them until Rebuild
 * runs.
 */
#include "platform/render/mesh_renderer.h"

#include <cstring>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace platform {

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::SetMesh(MeshKind kind, int32_t segments) {
    kind_ = kind;
    segments_ = segments;
    Rebuild();
}

void MeshRenderer::SetRibbon(std::span<const glm::vec3> points, float width, glm::vec2 dash,
                             float lift) {
    kind_ = MeshKind::Ribbon;
    // Copies the points, so the caller's span has to live only for this call, while later rebuilds
    // still have them.
    points_.assign(points.begin(), points.end());
    width_ = width;
    dash_ = dash;
    lift_ = lift;
    Rebuild();
}

const MeshData& MeshRenderer::ribbonMesh() const {
    // Gives callers a valid reference to return even when no ribbon has been built.
    static const MeshData empty;
    return ribbon_ != nullptr ? *ribbon_ : empty;
}

const MeshData& MeshRenderer::Geometry() const {
    return meshId_ >= 0 ? MeshLibrary::Instance().Get(meshId_) : ribbonMesh();
}

std::span<const MeshVertex> MeshRenderer::RibbonWorldVertices() {
    if (ribbon_ == nullptr) {
        return {};
    }
    const glm::mat4& world = transform().localToWorldMatrix();
    // Both tests are needed: Rebuild can change the vertices while the object stands still, and
    // the matrix can change while the ribbon does not. The comparison is bit for bit, so even a
    // tiny move recomputes.
    if (ribbonWorldValid_ && std::memcmp(&world, &ribbonWorldMatrix_, sizeof(world)) == 0) {
        return ribbonWorld_;
    }
    // Drops the translation, which must not affect normals. With a scale of (2, 1, 1) the matrix
    // below is diag(1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0), still perpendicular to
    // the stretched edge (2, -1, 0).
    const glm::mat3 linear(world);
    // Cofactor matrix: keeps normals perpendicular under non-uniform scale.
    const glm::mat3 normalMatrix(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                                 glm::cross(linear[0], linear[1]));
    ribbonWorld_.resize(ribbon_->vertices.size());
    for (size_t i = 0; i < ribbonWorld_.size(); ++i) {
        const MeshVertex& local = ribbon_->vertices[i];
        ribbonWorld_[i].position = glm::vec3(world * glm::vec4(local.position, 1.0f));
        ribbonWorld_[i].normal = glm::normalize(normalMatrix * local.normal);
    }
    ribbonWorldMatrix_ = world;
    ribbonWorldValid_ = true;
    return ribbonWorld_;
}

void MeshRenderer::Rebuild() {
    ribbonWorldValid_ = false;
    if (kind_ != MeshKind::Ribbon) {
        meshId_ = MeshLibrary::Instance().Primitive(kind_, segments_);
        ribbon_.reset();
        ribbonWorld_.clear();
        return;
    }
    // Sends Geometry to the ribbon instead of the library.
    meshId_ = -1;
    if (ribbon_ == nullptr) {
        ribbon_ = std::make_unique<MeshData>();
    }
    meshes::Ribbon(RibbonShape{points_, width_, dash_, lift_}, *ribbon_);
}

void MeshRenderer::ReadFields(FieldReader& fields) {
    fields.ReadEnum("mesh", kind_,
                    {"box", "cylinder", "cone", "plane", "sphere", "wedge", "ribbon"});
    // Starts from the current colour, so writing it back changes nothing if the read leaves it
    // untouched.
    glm::vec4 color = material_.mainColor();
    fields.Read("color", color);
    material_.SetMainColor(color);
    if (fields.Has("shader")) {
        std::string shader;
        fields.Read("shader", shader);
        // The kind serves only to check the name; the material is given the name itself.
        const ShaderKind kind = ShaderKindFromName(shader);
        if (kind != ShaderKind::Lit && kind != ShaderKind::Unlit && kind != ShaderKind::Mask) {
            fields.Fail("shader", "expected \"lit\", \"unlit\" or \"Shader Graphs/MaskShader\"");
        }
        material_.SetShader(shader);
    }
    fields.Read("segments", segments_);
    fields.Read("points", points_);
    fields.Read("width", width_, content_limits::kLength);
    fields.Read("dash", dash_, content_limits::kLength);
    fields.Read("lift", lift_, content_limits::kPosition);
    if (kind_ == MeshKind::Ribbon) {
        if (points_.size() < 2) {
            fields.Fail("points", "a ribbon needs at least two points");
        }
        if (width_ <= 0.0f) {
            fields.Fail("width", "must be above 0");
        }
        // [0, 0] means a solid ribbon and passes; [2, 0] fails, since a pattern needs both
        // lengths.
        if (dash_ != glm::vec2(0.0f) && (dash_.x <= 0.0f || dash_.y <= 0.0f)) {
            fields.Fail("dash", "expected [dash length, gap length], both above 0");
        }
        const int64_t dashes = meshes::RibbonDashes(points_, dash_);
        if (dashes > content_limits::kRibbonDashes) {
            fields.Fail("dash", "the ribbon would make more than " +
                                    std::to_string(content_limits::kRibbonDashes) +
                                    " dashes; make them longer or the ribbon shorter");
        }
        // Each dash adds its two ends to the mesh, as a point of the line does.
        fields.Weigh(dashes * 4);
    } else {
        // Rebuild ignores these values for a unit mesh, so giving one is reported instead of
        // silently having no effect.
        for (const char* key : {"points", "width", "dash", "lift"}) {
            if (fields.Has(key)) {
                fields.Fail(key, "only a ribbon has this field");
            }
        }
    }
}

// The fields must be in place by now, as this builds from whatever they hold.
void MeshRenderer::OnCreated() {
    Rebuild();
}

void MeshRenderer::OnEnabled() {
    RenderRegistry::Instance().Add(*this);
}

void MeshRenderer::OnDisabled() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace platform
