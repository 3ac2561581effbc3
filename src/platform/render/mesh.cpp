/*
 * Builds unit meshes and ribbon strips as vertex and index lists, and keeps the unit meshes in a
 * library that hands out ids. A builder clears its output, pushes vertices with their normals,
 * joins them by index and computes the bounds last, when the vertices are final. Winding is
 * settled in AddTriangle from an outward hint, so builders need not order corners by hand. A
 * ribbon is first traced into cleaned points with edge offsets and distances, then written as left
 * and right pairs, solid or dashed. The library normalises the segment count, looks for a match
 * and builds only on a miss.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/content_loader.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t Push(MeshData& out, const glm::vec3& position, const glm::vec3& normal) {
    out.vertices.push_back({position, normal});
    return static_cast<uint32_t>(out.vertices.size() - 1);
}

// Adds indices a, b, c, swapping the last two when they wind against the outward hint.
void AddTriangle(MeshData& out, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    // With the final order, the cross product of the edges a-b and a-c points to the outward side.
    // A product of exactly zero with the hint leaves the order as given.
    const glm::vec3& pa = out.vertices[a].position;
    const glm::vec3 face = glm::cross(out.vertices[b].position - pa, out.vertices[c].position - pa);
    if (glm::dot(face, outward) < 0.0f) {
        std::swap(b, c);
    }
    out.indices.insert(out.indices.end(), {a, b, c});
}

void AddFlatTriangle(MeshData& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     const glm::vec3& outward) {
    // The corners must not lie on one line, or the cross product is zero and cannot be normalised.
    // Each triangle gets its own three vertices, so neighbouring faces keep separate normals and
    // the edge between them looks hard.
    glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(normal, outward) < 0.0f) {
        normal = -normal;
    }
    const uint32_t ia = Push(out, a, normal);
    const uint32_t ib = Push(out, b, normal);
    const uint32_t ic = Push(out, c, normal);
    AddTriangle(out, ia, ib, ic, normal);
}

// a, b, c, d go round the quad's edge.
void AddFlatQuad(MeshData& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& d, const glm::vec3& outward) {
    // The normal comes from a, b and c alone, so d has to lie in their plane. The split runs from
    // a to c, which also needs the quad to be convex.
    glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(normal, outward) < 0.0f) {
        normal = -normal;
    }
    const uint32_t ia = Push(out, a, normal);
    const uint32_t ib = Push(out, b, normal);
    const uint32_t ic = Push(out, c, normal);
    const uint32_t id = Push(out, d, normal);
    AddTriangle(out, ia, ib, ic, normal);
    AddTriangle(out, ia, ic, id, normal);
}

// A fan round a centre vertex. The rim is pushed anew instead of sharing the side's vertices,
// because the cap's normal differs from theirs.
void AddCap(MeshData& out, int32_t segments, float y, const glm::vec3& normal) {
    const uint32_t center = Push(out, {0.0f, y, 0.0f}, normal);
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    // One rim vertex more than there are segments: the last repeats the first position, so a + 1
    // below never has to wrap. With 8 segments that is 9 rim vertices and 8 triangles.
    for (int32_t i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Push(out, {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, normal);
    }
    for (int32_t i = 0; i < segments; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(i);
        AddTriangle(out, center, a, a + 1, normal);
    }
}

glm::vec3 Horizontal(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

// Right of a horizontal direction (world conventions: forward +z, right +x).
glm::vec3 RightOf(const glm::vec3& direction) {
    return {direction.z, 0.0f, -direction.x};
}

}  // namespace

void MeshData::Clear() {
    vertices.clear();
    indices.clear();
    boundsCenter = glm::vec3(0.0f);
    boundsRadius = 0.0f;
}

// The centre is the middle of the bounding box and the radius reaches the farthest vertex, so the
// sphere holds every vertex but need not be the smallest one. For the unit box the radius is
// sqrt(0.75), about 0.866.
void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsCenter = glm::vec3(0.0f);
        boundsRadius = 0.0f;
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box, which matters
    // for ribbons lying far from it.
    glm::vec3 low = vertices.front().position;
    glm::vec3 high = low;
    for (const MeshVertex& v : vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    boundsCenter = 0.5f * (low + high);
    float radiusSquared = 0.0f;
    for (const MeshVertex& v : vertices) {
        const glm::vec3 d = v.position - boundsCenter;
        radiusSquared = std::max(radiusSquared, glm::dot(d, d));
    }
    boundsRadius = std::sqrt(radiusSquared);
}

namespace meshes {

// Too few segments to enclose a volume means the default, not 3: 0 and 2 both give
// kDefaultSegments, while 100 gives 64.
int32_t ClampSegments(int32_t segments) {
    if (segments < 3)
        return kDefaultSegments;
    return std::min(segments, 64);
}

void Box(MeshData& out) {
    out.Clear();
    const float h = 0.5f;
    for (int32_t axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            // The other two axes, taken cyclically, span the face: for axis 1 (y) they are z and
            // x. Paired index by index, us and vs walk round the edge, as AddFlatQuad requires.
            // Six faces of four corners make 24 vertices.
            const int32_t u = (axis + 1) % 3;
            const int32_t v = (axis + 2) % 3;
            glm::vec3 corners[4];
            const float us[4] = {-h, h, h, -h};
            const float vs[4] = {-h, -h, h, h};
            for (int32_t i = 0; i < 4; ++i) {
                corners[i][axis] = side * h;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            AddFlatQuad(out, corners[0], corners[1], corners[2], corners[3], normal);
        }
    }
    out.ComputeBounds();
}

void Cylinder(int32_t segments, MeshData& out) {
    out.Clear();
    segments = ClampSegments(segments);
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    // Each step pushes a bottom vertex, then a top one; the extra step at the end closes the seam
    // without wrapping indices.
    for (int32_t i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 normal(std::cos(angle), 0.0f, std::sin(angle));
        Push(out, {0.5f * normal.x, -0.5f, 0.5f * normal.z}, normal);
        Push(out, {0.5f * normal.x, 0.5f, 0.5f * normal.z}, normal);
    }
    for (int32_t i = 0; i < segments; ++i) {
        const uint32_t b0 = first + 2 * static_cast<uint32_t>(i);
        // b0 and b0 + 2 are neighbouring bottom vertices, with their top ones at b0 + 1 and b0 +
        // 3. The sum of the two normals points out through the middle of the quad, a sound hint
        // for both triangles.
        const glm::vec3 outward = out.vertices[b0].normal + out.vertices[b0 + 2].normal;
        AddTriangle(out, b0, b0 + 2, b0 + 1, outward);
        AddTriangle(out, b0 + 1, b0 + 2, b0 + 3, outward);
    }
    AddCap(out, segments, -0.5f, {0.0f, -1.0f, 0.0f});
    AddCap(out, segments, 0.5f, {0.0f, 1.0f, 0.0f});
    out.ComputeBounds();
}

void Cone(int32_t segments, MeshData& out) {
    out.Clear();
    segments = ClampSegments(segments);
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    auto sideNormal = [](float angle) {
        return glm::normalize(glm::vec3(std::cos(angle), 0.5f, std::sin(angle)));
    };
    for (int32_t i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const uint32_t b0 =
            Push(out, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)}, sideNormal(a0));
        const uint32_t b1 =
            Push(out, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)}, sideNormal(a1));
        // Each side triangle has its own apex vertex, because one shared tip could hold only one
        // normal. Its normal is taken at the angle halfway between the two base corners.
        const uint32_t apex = Push(out, {0.0f, 0.5f, 0.0f}, sideNormal(0.5f * (a0 + a1)));
        AddTriangle(out, b0, b1, apex, out.vertices[apex].normal);
    }
    AddCap(out, segments, -0.5f, {0.0f, -1.0f, 0.0f});
    out.ComputeBounds();
}

void Plane(int32_t segments, MeshData& out) {
    out.Clear();
    // A grid rather than one quad, so that a bent world bends the ground under what stands on it.
    const int32_t cells = std::clamp(segments < 1 ? kDefaultPlaneCells : segments, 1, 64);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (int32_t z = 0; z <= cells; ++z) {
        for (int32_t x = 0; x <= cells; ++x) {
            Push(out,
                 {static_cast<float>(x) / static_cast<float>(cells) - 0.5f, 0.0f,
                  static_cast<float>(z) / static_cast<float>(cells) - 0.5f},
                 up);
        }
    }
    // Vertices lie row by row along x, so adding row moves one step in z. With 2 cells a row is 3
    // vertices, and the cell at x = 1, z = 1 has corners 4, 5, 8 and 7.
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            const uint32_t a = z * row + x;
            AddTriangle(out, a, a + 1, a + row + 1, up);
            AddTriangle(out, a, a + row + 1, a + row, up);
        }
    }
    out.ComputeBounds();
}

void Sphere(int32_t segments, MeshData& out) {
    out.Clear();
    segments = ClampSegments(segments);
    // At least two rings, so that there is one between the poles: 3 segments would otherwise give
    // a single ring and no volume.
    const int32_t rings = std::max(segments / 2, 2);
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    for (int32_t r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int32_t s = 0; s <= segments; ++s) {
            const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 normal(std::sin(polar) * std::cos(angle), std::cos(polar),
                                   std::sin(polar) * std::sin(angle));
            Push(out, 0.5f * normal, normal);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int32_t r = 0; r < rings; ++r) {
        for (int32_t s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            const uint32_t b = a + row;
            const glm::vec3 outward = out.vertices[a].normal + out.vertices[b + 1].normal;
            // In the first ring a and a + 1 both sit on the top pole, and in the last b and b + 1
            // both sit on the bottom one. The triangle using both would have no area, so it is
            // left out: 8 segments and 4 rings give 48 triangles, not 64.
            if (r != 0)
                AddTriangle(out, a, a + 1, b + 1, outward);
            if (r != rings - 1)
                AddTriangle(out, a, b + 1, b, outward);
        }
    }
    out.ComputeBounds();
}

void Wedge(MeshData& out) {
    out.Clear();
    // b0 to b3 go round the base, and r0 to r1 is the ridge along z above its middle. The hints
    // below only have to point to the correct side; the true normals come from the corners.
    const glm::vec3 b0(-0.5f, -0.5f, -0.5f), b1(0.5f, -0.5f, -0.5f), b2(0.5f, -0.5f, 0.5f),
        b3(-0.5f, -0.5f, 0.5f);
    const glm::vec3 r0(0.0f, 0.5f, -0.5f), r1(0.0f, 0.5f, 0.5f);
    AddFlatQuad(out, b0, b1, b2, b3, {0.0f, -1.0f, 0.0f});
    AddFlatQuad(out, b0, b3, r1, r0, {-1.0f, 0.5f, 0.0f});
    AddFlatQuad(out, b1, r0, r1, b2, {1.0f, 0.5f, 0.0f});
    AddFlatTriangle(out, b0, b1, r0, {0.0f, 0.0f, -1.0f});
    AddFlatTriangle(out, b3, b2, r1, {0.0f, 0.0f, 1.0f});
    out.ComputeBounds();
}

namespace {

// A ribbon's middle line, with at each point the offset to its right edge and the distance
// along the line from its start.
struct RibbonLine {
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> offsets;
    std::vector<float> along;
};

// With fewer than two points left after cleaning, the offsets and distances stay empty, so callers
// must check the point count before using them.
RibbonLine TraceRibbon(const RibbonShape& shape) {
    RibbonLine line;
    // Consecutive points closer than a millimetre, or straight above each other, add nothing.
    std::vector<glm::vec3>& points = line.points;
    points.reserve(shape.points.size());
    for (const glm::vec3& p : shape.points) {
        // The distance is taken from the last point kept, not the last one seen, so small steps
        // add up: with steps of 0.4 mm every third point is kept. It also ensures that the
        // horizontal segments normalised below are not zero.
        if (points.empty() || glm::length(Horizontal(p - points.back())) > 1e-3f) {
            points.push_back(p);
        }
    }
    const size_t n = points.size();
    if (n < 2) {
        return line;
    }
    const float half = 0.5f * shape.width;
    line.offsets.resize(n);
    line.along.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        // The first point has no incoming direction and the last no outgoing one; the zero vector
        // makes the tangent there follow the one segment that exists.
        const glm::vec3 in =
            i > 0 ? glm::normalize(Horizontal(points[i] - points[i - 1])) : glm::vec3(0.0f);
        const glm::vec3 out =
            i + 1 < n ? glm::normalize(Horizontal(points[i + 1] - points[i])) : glm::vec3(0.0f);
        const glm::vec3 segment = i + 1 < n ? out : in;
        glm::vec3 tangent = in + out;
        // When the line doubles straight back, the two directions cancel and their sum cannot be
        // normalised.
        if (glm::length(tangent) < 1e-4f) {
            tangent = segment;
        }
        const glm::vec3 miter = RightOf(glm::normalize(tangent));
        // Keep the strip's width across a bend; very sharp bends are capped.
        const float cosine = std::max(glm::dot(miter, RightOf(segment)), 0.35f);
        // Dividing by the cosine lengthens the offset at a bend: for a right angle the cosine is
        // 0.707, so a half width of 1 becomes about 1.41. The floor of 0.35 limits it to about
        // 2.86 half widths.
        line.offsets[i] = miter * (half / cosine);
        if (i > 0) {
            // Distances include the height difference, unlike the directions above, so dashes on a
            // slope are measured along the slope.
            line.along[i] = line.along[i - 1] + glm::length(points[i] - points[i - 1]);
        }
    }
    return line;
}

// Lays the strip as pairs of vertices, left then right, each pair after the first closing a
// quad with the one before.
class RibbonWriter {
public:
    // Keeps references to the line and the output, so both must outlive the writer.
    RibbonWriter(const RibbonLine& line, float lift, MeshData& out)
        : line_(line), lift_(0.0f, lift, 0.0f), out_(out) {}

    void PushPair(const glm::vec3& center, const glm::vec3& offset) {
        Push(out_, center - offset + lift_, up_);
        Push(out_, center + offset + lift_, up_);
    }
    void PushPoint(size_t i) { PushPair(line_.points[i], line_.offsets[i]); }
    // Joins the last two pairs, so at least two must have been pushed. Pushing a pair without
    // closing leaves a gap before it, which is how a new dash begins.
    void CloseQuad() {
        const uint32_t last = static_cast<uint32_t>(out_.vertices.size()) - 1;
        AddTriangle(out_, last - 3, last - 2, last - 1, up_);
        AddTriangle(out_, last - 2, last, last - 1, up_);
    }
    // The pair at distance s along the line; segment only moves forward, so a dashed ribbon
    // walks the line once.
    void PushAt(float s, size_t& segment) {
        const std::vector<float>& along = line_.along;
        // Stops at the last segment at the latest, so segment + 1 stays a valid point. With
        // distances 0, 10 and 30, s = 15 moves to segment 1 and gives t = 0.25. Successive calls
        // must not pass a smaller s, as there is no way back.
        while (segment + 2 < along.size() && along[segment + 1] < s) {
            ++segment;
        }
        const float length = along[segment + 1] - along[segment];
        const float t =
            length > 0.0f ? std::clamp((s - along[segment]) / length, 0.0f, 1.0f) : 0.0f;
        PushPair(glm::mix(line_.points[segment], line_.points[segment + 1], t),
                 glm::mix(line_.offsets[segment], line_.offsets[segment + 1], t));
    }

private:
    const RibbonLine& line_;
    glm::vec3 lift_;
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    MeshData& out_;
};

void WriteSolidRibbon(const RibbonLine& line, RibbonWriter& writer) {
    for (size_t i = 0; i < line.points.size(); ++i) {
        writer.PushPoint(i);
        if (i > 0)
            writer.CloseQuad();
    }
}

void WriteDashedRibbon(const RibbonLine& line, glm::vec2 dash, RibbonWriter& writer) {
    const size_t n = line.points.size();
    // Needs a traced line of at least two points, which Ribbon checks; otherwise there is no last
    // distance to read.
    const float total = line.along[n - 1];
    const float period = dash.x + dash.y;
    size_t segment = 0;
    // Counted too: far enough out, adding a short period no longer moves a float start.
    int32_t dashes = 0;
    for (float start = 0.0f; start < total && dashes < content_limits::kRibbonDashes;
         start += period, ++dashes) {
        // dash.x is the drawn length and dash.y the gap. With a total of 7 and a dash of (3, 2),
        // the strips run from 0 to 3 and from 5 to 7, the second cut off at the line's end.
        const float end = std::min(start + dash.x, total);
        writer.PushAt(start, segment);
        // Adds the line's own points that fall inside the dash, so a dash across a bend follows it
        // instead of cutting the corner.
        for (size_t i = segment + 1; i < n && line.along[i] < end; ++i) {
            writer.PushPoint(i);
            writer.CloseQuad();
        }
        // This may move segment forward, but not past the next start, since the gap makes that
        // start lie beyond this end.
        writer.PushAt(end, segment);
        writer.CloseQuad();
    }
}

}  // namespace

void Ribbon(const RibbonShape& shape, MeshData& out) {
    out.Clear();
    const RibbonLine line = TraceRibbon(shape);
    // A line without two usable points or a width that is not positive leaves the mesh empty, with
    // the zero bounds set by Clear.
    if (line.points.size() < 2 || shape.width <= 0.0f) {
        return;
    }
    RibbonWriter writer(line, shape.lift, out);
    // Both parts must be above zero; a dash without a gap is drawn as one solid strip.
    if (shape.dash.x > 0.0f && shape.dash.y > 0.0f) {
        WriteDashedRibbon(line, shape.dash, writer);
    } else {
        WriteSolidRibbon(line, writer);
    }
    out.ComputeBounds();
}

// Counts the dashes from the length without building them and without the limit that
// WriteDashedRibbon applies. It measures the points as given, including those TraceRibbon would
// drop. The negated test also returns 0 for NaN.
int64_t RibbonDashes(std::span<const glm::vec3> points, glm::vec2 dash) {
    if (!(dash.x > 0.0f && dash.y > 0.0f)) {
        return 0;
    }
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        total += static_cast<double>(glm::length(points[i] - points[i - 1]));
    }
    // A dash cut short at the end counts as well: length 12 with a dash of (3, 2) gives ceil(2.4)
    // = 3, starting at 0, 5 and 10.
    const double dashes = std::ceil(total / (static_cast<double>(dash.x) + dash.y));
    // Converting a double beyond the integer's range is undefined, so such a count becomes the
    // largest value. NaN fails the comparison and ends there too.
    return dashes < 9e18 ? static_cast<int64_t>(dashes) : std::numeric_limits<int64_t>::max();
}

void Build(MeshKind kind, int32_t segments, MeshData& out) {
    switch (kind) {
        case MeshKind::Box:
            Box(out);
            break;
        case MeshKind::Cylinder:
            Cylinder(segments, out);
            break;
        case MeshKind::Cone:
            Cone(segments, out);
            break;
        case MeshKind::Plane:
            Plane(segments, out);
            break;
        case MeshKind::Sphere:
            Sphere(segments, out);
            break;
        case MeshKind::Wedge:
            Wedge(out);
            break;
        // A ribbon needs a RibbonShape, which this call does not carry, so the result is an empty
        // mesh.
        case MeshKind::Ribbon:
        case MeshKind::END:
            out.Clear();
            break;
    }
}

}  // namespace meshes

MeshLibrary& MeshLibrary::Instance() {
    static MeshLibrary library;
    return library;
}

// Segments are normalised before the search so that equal meshes share an entry: a cylinder asked
// for with 100 or 64 gets the same id, and a box ignores the count altogether.
int32_t MeshLibrary::Primitive(MeshKind kind, int32_t segments) {
    const bool round =
        kind == MeshKind::Cylinder || kind == MeshKind::Cone || kind == MeshKind::Sphere;
    if (round) {
        segments = meshes::ClampSegments(segments);
    } else if (kind == MeshKind::Plane) {
        segments = std::clamp(segments < 1 ? meshes::kDefaultPlaneCells : segments, 1, 64);
    } else {
        segments = 0;
    }
    for (size_t i = 0; i < meshes_.size(); ++i) {
        if (meshes_[i].kind == kind && meshes_[i].segments == segments) {
            return static_cast<int32_t>(i);
        }
    }
    Entry entry{kind, segments, {}};
    meshes::Build(kind, segments, entry.data);
    meshes_.push_back(std::move(entry));
    // The id is the entry's position; new entries go to the end, so ids handed out earlier still
    // point to the same mesh.
    return static_cast<int32_t>(meshes_.size() - 1);
}

}  // namespace platform
