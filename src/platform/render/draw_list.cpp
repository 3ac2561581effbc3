/*
 * Turns the registered scene components into the flat lists of one frame: instanced mesh batches,
 * ribbons, and blended quads. Build() first copies the camera, light and fog into the DrawList,
 * because the visibility test and the quads read them from there. Meshes that pass the test become
 * sort entries whose 64-bit key decides both drawing order and batching, and BatchMeshes() then
 * writes their instances in that order. Sprites, light halos and smoke follow as camera-facing
 * quads, in registry order and without sorting by depth. The entries hold indices into the
 * registry's mesh list, so that list must not change during a build.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/smoke_particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/transform.h"

namespace platform {

namespace {

constexpr std::string_view kSkyGlobal = "_ImpostorSkyColor";
constexpr std::string_view kEquatorGlobal = "_ImpostorEquatorColor";
// Distance in sort steps per metre (65535 steps reach about 1 km).
constexpr float kDepthSteps = 64.0f;

// What the camera can see: the view volume, the end of the fog, and the bend of the world.
class Visibility {
public:
    // Reads the matrix, the camera's axes and the fog, so the list must already have its view set
    // up. It is kept by reference and has to outlive this object.
    explicit Visibility(const DrawList& list) : list_(list) {
        const glm::mat4& m = list.viewProjection;
        // Gribb-Hartmann: each plane is the last row plus or minus another row.
        for (int32_t i = 0; i < 3; ++i) {
            for (const float sign : {1.0f, -1.0f}) {
                glm::vec4 plane;
                for (int32_t c = 0; c < 4; ++c) {
                    // glm indexes by column first, so m[c][3] walks along the last row. The two
                    // signs give the opposite sides of the volume for each axis.
                    plane[c] = m[c][3] + sign * m[c][i];
                }
                // Dividing by the normal's length makes the plane equation give a distance in
                // metres, which Sees() can compare with a radius.
                planes_[static_cast<size_t>(planeCount_++)] = plane / glm::length(glm::vec3(plane));
            }
        }
        glm::vec3 flat(list.cameraForward.x, 0.0f, list.cameraForward.z);
        // A camera looking straight up or down has no horizontal direction to normalize, so +z
        // stands in.
        bendForward_ = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
        fogLimit_ = list.fog ? list.fogEnd : -1.0f;
    }

    bool Sees(glm::vec3 center, float radius) const {
        const glm::vec3 offset = center - list_.cameraPosition;
        if (list_.worldBend != 0.0f) {
            // Points behind the camera are not lowered. With a bend of 0.001, a centre 100 m ahead
            // drops by 10 m. The fog test below still uses the unbent offset.
            const float ahead = std::max(glm::dot(offset, bendForward_), 0.0f);
            center.y -= list_.worldBend * ahead * ahead;
        }
        // Hidden only when the nearest point of the sphere is past the fog's end: with the end at
        // 200 m and a radius of 5 m, a centre at 206 m is dropped and one at 204 m is kept.
        if (fogLimit_ > 0.0f && glm::length(offset) - radius > fogLimit_) {
            return false;
        }
        for (const glm::vec4& plane : planes_) {
            // A sphere is dropped only when it lies wholly outside one plane. One near a corner of
            // the volume may pass though it is out of view, which costs some drawing but loses
            // nothing.
            if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) {
                return false;
            }
        }
        return true;
    }

private:
    const DrawList& list_;
    std::array<glm::vec4, 6> planes_{};
    int32_t planeCount_ = 0;
    glm::vec3 bendForward_{0.0f, 0.0f, 1.0f};
    float fogLimit_ = -1.0f;
};

// Gives the length of the longest axis of the matrix, so scales of 1, 3 and 2 give 3. Squaring
// makes mirrored axes count like the others.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                               glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Adds four corners in the plane of the screen, counter-clockwise from the lower left. The third
// texture coordinate carries the shape, so quads of different shapes can share one list.
void PushQuad(std::vector<BillboardVertex>& out, const DrawList& list, const glm::vec3& center,
              glm::vec2 size, SpriteShape shape, const glm::vec4& color) {
    const glm::vec3 right = list.cameraRight * (0.5f * size.x);
    const glm::vec3 up = list.cameraUp * (0.5f * size.y);
    const float s = static_cast<float>(shape);
    out.push_back({center - right - up, {0.0f, 0.0f, s}, color});
    out.push_back({center + right - up, {1.0f, 0.0f, s}, color});
    out.push_back({center + right + up, {1.0f, 1.0f, s}, color});
    out.push_back({center - right + up, {0.0f, 1.0f, s}, color});
}

void AppendRibbon(MeshRenderer& renderer, RibbonBatch& batch) {
    const std::span<const MeshVertex> world = renderer.RibbonWorldVertices();
    const glm::vec4 color = renderer.material().mainColor();
    // Taken before the vertices are added: the ribbon's indices count from its own first vertex,
    // so after 100 earlier vertices its index 2 becomes 102.
    const uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    for (const MeshVertex& v : world) {
        batch.vertices.push_back({v.position, v.normal, color});
    }
    for (const uint32_t index : renderer.ribbonMesh().indices) {
        batch.indices.push_back(base + index);
    }
}

size_t RibbonSlot(ShaderKind shader) {
    switch (shader) {
        case ShaderKind::Unlit:
            return 1;
        case ShaderKind::Mask:
            return 2;
        default:
            return 0;
    }
}

// The camera, the light and the fog of the frame.
void SetUpView(const Camera& camera, float aspect, DrawList& out) {
    out.Clear();
    const Transform& eye = camera.transform();
    out.hasCamera = true;
    out.view = camera.ViewMatrix();
    out.projection = camera.ProjectionMatrix(aspect);
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = eye.position();
    out.cameraForward = eye.forward();
    out.cameraRight = eye.right();
    out.cameraUp = eye.up();
    out.clearColor = camera.clearColor;
    out.drawSky = camera.drawSky;

    const float ambient = RenderSettings::ambientIntensity;
    out.ambientSky = glm::vec3(RenderSettings::ambientSkyColor) * ambient;
    out.ambientEquator = glm::vec3(RenderSettings::ambientEquatorColor) * ambient;
    out.ambientGround = glm::vec3(RenderSettings::ambientGroundColor) * ambient;
    const glm::vec3 sun = RenderSettings::sunDirection;
    // The vector towards the sun is the reverse of sunDirection. One too short to normalize gives
    // a sun straight overhead instead of NaN.
    out.toSun = glm::length(sun) > 1e-6f ? -glm::normalize(sun) : glm::vec3(0.0f, 1.0f, 0.0f);
    out.sunColor = glm::vec3(RenderSettings::sunColor) * RenderSettings::sunIntensity;
    // A range that ends at or before its start counts as no fog, which also turns off culling by
    // fog distance.
    out.fog =
        RenderSettings::fog && RenderSettings::fogEndDistance > RenderSettings::fogStartDistance;
    out.fogColor = glm::vec3(RenderSettings::fogColor);
    out.fogStart = RenderSettings::fogStartDistance;
    out.fogEnd = RenderSettings::fogEndDistance;
    out.worldBend = RenderSettings::worldBend;
    // A colour set as a shader global wins over the ambient one. Neither is multiplied by the
    // ambient intensity here.
    out.skyZenith =
        glm::vec3(Shader::HasGlobalColor(kSkyGlobal) ? Shader::GetGlobalColor(kSkyGlobal)
                                                     : RenderSettings::ambientSkyColor);
    out.skyHorizon =
        glm::vec3(Shader::HasGlobalColor(kEquatorGlobal) ? Shader::GetGlobalColor(kEquatorGlobal)
                                                         : RenderSettings::ambientEquatorColor);
}

void AddSprites(const RenderRegistry& registry, const Visibility& visibility, DrawList& out) {
    for (SpriteRenderer* sprite : registry.sprites()) {
        const Transform& t = sprite->transform();
        const glm::vec3 scale = t.lossyScale();
        const glm::vec2 size(sprite->size.x * std::abs(scale.x),
                             sprite->size.y * std::abs(scale.y));
        const glm::vec3 center = t.position();
        // 0.71 is just over half the diagonal of a unit square, so the sphere reaches the corners:
        // a 2 m square has them at 1.414 m, and the radius is 1.42 m.
        if (!visibility.Sees(center, 0.71f * std::max(size.x, size.y))) {
            ++out.culledRenderers;
            continue;
        }
        ++out.visibleRenderers;
        glm::vec4 color = sprite->color();
        color.a = std::clamp(color.a, 0.0f, 1.0f);
        // Counted as visible above, but a fully transparent sprite adds no quad.
        if (color.a <= 0.0f) {
            continue;
        }
        PushQuad(sprite->additive ? out.additiveQuads : out.alphaQuads, out, center, size,
                 sprite->shape, color);
    }
}

void AddLightHalos(const RenderRegistry& registry, const Visibility& visibility, DrawList& out) {
    for (Light* light : registry.lights()) {
        const glm::vec3 center = light->transform().position();
        const float size = light->haloSize();
        // Lights without intensity are counted as culled even when they are in view.
        if (!visibility.Sees(center, size) || light->intensity <= 0.0f) {
            ++out.culledRenderers;
            continue;
        }
        ++out.visibleRenderers;
        // Intensity scales the colour but leaves alpha as it is.
        const glm::vec4 color(glm::vec3(light->color) * light->intensity, light->color.a);
        PushQuad(out.additiveQuads, out, center, glm::vec2(size), SpriteShape::Glow, color);
    }
}

void AddSmoke(const RenderRegistry& registry, const Visibility& visibility, DrawList& out) {
    for (SmokeParticles* smoke : registry.particles()) {
        const auto& particles = smoke->particles();
        // Live particles fill the front of the array. Each is tested by itself, and none enters
        // the renderer counts.
        for (int32_t i = 0; i < smoke->aliveCount(); ++i) {
            const SmokeParticles::Particle& p = particles[static_cast<size_t>(i)];
            const float size = smoke->SizeOf(p);
            if (!visibility.Sees(p.position, size)) {
                continue;
            }
            const glm::vec4 color(glm::vec3(smoke->color), smoke->OpacityOf(p));
            PushQuad(out.alphaQuads, out, p.position, glm::vec2(size), SpriteShape::Soft, color);
        }
    }
}

}  // namespace

// Clearing the vectors keeps their storage, so a list reused each frame soon stops allocating. The
// camera, light and fog values stay as they were until SetUpView() overwrites them.
void DrawList::Clear() {
    hasCamera = false;
    instances.clear();
    batches.clear();
    for (RibbonBatch& batch : ribbons) {
        batch.vertices.clear();
        batch.indices.clear();
    }
    alphaQuads.clear();
    additiveQuads.clear();
    visibleRenderers = 0;
    culledRenderers = 0;
}

DrawListBuilder::DrawListBuilder() {
    entries_.reserve(8192);
}

// Remembers the simpler mesh for each mesh id, with -1 for one not yet chosen. The first renderer
// seen with an id decides for all that share it. The id must not be negative, which Build()
// ensures by handling ribbons earlier.
int32_t DrawListBuilder::CoarseMesh(const MeshRenderer& renderer) {
    const size_t id = static_cast<size_t>(renderer.meshId());
    if (id >= coarse_.size()) {
        coarse_.resize(id + 1, -1);
    }
    if (coarse_[id] < 0) {
        const MeshKind kind = renderer.mesh();
        const bool round =
            kind == MeshKind::Cylinder || kind == MeshKind::Cone || kind == MeshKind::Sphere;
        const int32_t segments = meshes::ClampSegments(renderer.segments());
        coarse_[id] =
            round && segments > kCoarseSegments
                ? MeshLibrary::Instance().Primitive(kind, std::max(segments / 2, kCoarseSegments))
                : renderer.meshId();
    }
    return coarse_[id];
}

void DrawListBuilder::Build(const Camera& camera, float aspect, DrawList& out) {
    SetUpView(camera, aspect, out);
    const Visibility visibility(out);
    // How many pixels a metre spans one metre in front of the camera.
    const float pixelsAtOneMetre = 0.5f * viewportHeight_ * out.projection[1][1];
    RenderRegistry& registry = RenderRegistry::Instance();

    entries_.clear();
    const std::vector<MeshRenderer*>& renderers = registry.meshRenderers();
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer& renderer = *renderers[i];
        const MeshData& geometry = renderer.Geometry();
        // Without triangles there is nothing to draw, and the renderer enters neither count.
        if (geometry.indices.empty()) {
            continue;
        }
        const glm::mat4& world = renderer.transform().localToWorldMatrix();
        const glm::vec3 center = glm::vec3(world * glm::vec4(geometry.boundsCenter, 1.0f));
        const float radius = geometry.boundsRadius * MaxScale(world);
        if (!visibility.Sees(center, radius)) {
            ++out.culledRenderers;
            continue;
        }
        ++out.visibleRenderers;
        const Material& material = renderer.material();
        // A negative id marks a ribbon, whose vertices are already in world space. It joins a
        // shared batch by shader and gets no sort key.
        if (renderer.meshId() < 0) {
            AppendRibbon(renderer, out.ribbons[RibbonSlot(material.shaderKind())]);
            continue;
        }
        const uint64_t transparent = material.mainColor().a < 0.999f ? 1 : 0;
        // Planes are mostly ground: drawn after what stands on them, the depth test spares
        // shading the ground that is hidden.
        const uint64_t late = renderer.mesh() == MeshKind::Plane ? 1 : 0;
        // Within a batch, near objects first (far first when blended) so that the depth test
        // spares shading what they hide.
        const float distance = glm::length(center - out.cameraPosition);
        // Clamping before the cast keeps the depth within its 16 bits. At 10 m it is 640, or 64895
        // once reversed for a blended material.
        uint64_t depth = static_cast<uint64_t>(std::clamp(distance * kDepthSteps, 0.0f, 65535.0f));
        if (transparent != 0) {
            depth = 65535 - depth;
        }
        // The radius on screen is about radius * pixelsAtOneMetre / distance; multiplying instead
        // avoids dividing by zero at the camera. With a 60 degree view 1080 pixels high, a radius
        // of 1 m at 100 m covers about 9 pixels.
        const int32_t mesh = radius * pixelsAtOneMetre < kCoarseRadiusPixels * distance
                                 ? CoarseMesh(renderer)
                                 : renderer.meshId();
        // From the top: blended at bit 41, late at bit 40, shader from 32, mesh from 16, depth
        // below. An opaque object with shader 1 and mesh 3 at 10 m gets 0x100030280. Shader kinds
        // must stay below 256 and mesh ids below 65536, or they would spill into the field above.
        const uint64_t key = (transparent << 41) | (late << 40) |
                             (static_cast<uint64_t>(material.shaderKind()) << 32) |
                             (static_cast<uint64_t>(mesh) << 16) | depth;
        entries_.push_back({key, static_cast<uint32_t>(i), 0});
    }

    BatchMeshes(renderers, out);
    AddSprites(registry, visibility, out);
    AddLightHalos(registry, visibility, out);
    AddSmoke(registry, visibility, out);
}

void DrawListBuilder::BatchMeshes(const std::vector<MeshRenderer*>& renderers, DrawList& out) {
    std::sort(entries_.begin(), entries_.end(),
              [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    // No key shifted right by 16 can have all 64 bits set, so the first entry always opens a
    // batch.
    uint64_t currentKey = ~uint64_t{0};
    for (const SortEntry& entry : entries_) {
        const MeshRenderer& renderer = *renderers[entry.renderer];
        // Without its depth bits the key names the batch. Sorting has put equal ones side by side,
        // so each batch's instances are contiguous.
        if ((entry.key >> 16) != currentKey) {
            currentKey = entry.key >> 16;
            MeshBatch batch;
            // Read from the key, not from the renderer, because Build() may have chosen the coarse
            // mesh.
            batch.mesh = static_cast<int32_t>((entry.key >> 16) & 0xFFFF);
            batch.shader = renderer.material().shaderKind();
            batch.transparent = (entry.key >> 41) != 0;
            batch.firstInstance = static_cast<uint32_t>(out.instances.size());
            out.batches.push_back(batch);
        }
        const glm::mat4& m = renderer.transform().localToWorldMatrix();
        // Stores the top three rows of the matrix, with the translation in each w; the last row of
        // an object's transform is 0, 0, 0, 1 and is left out.
        out.instances.push_back({glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]),
                                 glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                                 glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]),
                                 renderer.material().mainColor()});
        ++out.batches.back().instanceCount;
    }
}

}  // namespace platform
