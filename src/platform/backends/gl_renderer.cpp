/*
 * Draws a frame through OpenGL in two halves: Render draws the 3D scene, and Present adds the post
 * pass and the UI, swaps, and chooses how the next frame applies its colour grade. The builder
 * fills list_ from the camera; the draw methods upload from that list and count their work in
 * frame_. Programs, buffers and vertex arrays are made once, by Create. Grading happens either
 * inside the scene shaders or in a full-screen pass over an offscreen image, and which of the two
 * is decided one frame ahead. The GL context must be current throughout.
 */
#include "platform/backends/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/gl_api.h"
#include "platform/backends/gl_shaders.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/post_effect.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

namespace {

// The order is a contract: Link stores the location of entry i in uniforms[i], and the draw code
// indexes that array with constants such as kImage and kTexture. A name added or moved here must
// be matched by those constants and by kUniformCount.
constexpr const char* kUniformNames[] = {"uViewProjection",
                                         "uCameraPosition",
                                         "uBendForward",
                                         "uBend",
                                         "uFog",
                                         "uToSun",
                                         "uSunColor",
                                         "uAmbientSky",
                                         "uAmbientEquator",
                                         "uAmbientGround",
                                         "uFogColor",
                                         "uAdditive",
                                         "uInverseViewProjection",
                                         "uZenith",
                                         "uHorizon",
                                         "uImage",
                                         "uTint",
                                         "uSaturation",
                                         "uContrast",
                                         "uVignette",
                                         "uScreen",
                                         "uTexture",
                                         "uSkyBottom",
                                         "uGradeRed",
                                         "uGradeGreen",
                                         "uGradeBlue",
                                         "uVignetteScale",
                                         "uUiDepth"};

// Attribute slots shared by the mesh and ribbon layouts.
constexpr uint32_t kAttribPosition = 0, kAttribNormal = 1, kAttribColor = 2, kAttribRow0 = 3,
                   kAttribTint = 6;

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// One second: the longest WaitForQueue waits for a fence that is not signalled.
constexpr uint64_t kFenceTimeoutNs = 1'000'000'000;

// On success the caller owns the shader and must delete it. On failure the shader is already
// deleted, and error holds the driver's log, cut to the 2048-byte buffer.
bool Compile(uint32_t type, const std::string& source, uint32_t& shader, std::string& error) {
    GlApi& gl = Gl();
    shader = gl.CreateShader(type);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char log[2048] = {};
    gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    error = std::string("shader did not compile: ") + log;
    gl.DeleteShader(shader);
    return false;
}

}  // namespace

// The constructor makes no GL calls, so what can fail is in Initialise. When it does, the result
// is null, error says why, and the destructor releases whatever had been made by then.
std::unique_ptr<GlRenderer> GlRenderer::Create(IGlSurface& surface, bool gles, std::string& error) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(surface, gles));
    if (!renderer->Initialise(error)) {
        return nullptr;
    }
    return renderer;
}

GlRenderer::GlRenderer(IGlSurface& surface, bool gles) : surface_(surface), gles_(gles) {}

GlRenderer::~GlRenderer() {
    GlApi& gl = Gl();
    if (gl.DeleteProgram == nullptr) {
        return;
    }
    for (Program* p :
         {&meshPrograms_[0], &meshPrograms_[1], &meshPrograms_[2], &spriteProgram_, &skyProgram_,
          &copyProgram_, &gradeProgram_, &uiProgram_, &uiSolidProgram_}) {
        if (p->id != 0)
            gl.DeleteProgram(p->id);
    }
    const GLuint buffers[] = {meshVbo_,   meshIbo_, instanceVbo_, ribbonVbo_, ribbonIbo_,
                              spriteVbo_, quadIbo_, uiVbo_,       uiIbo_};
    gl.DeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    const GLuint arrays[] = {meshVao_, ribbonVao_, spriteVao_, uiVao_, emptyVao_};
    gl.DeleteVertexArrays(static_cast<GLsizei>(std::size(arrays)), arrays);
    for (const UiGpuTexture& t : uiTextures_) {
        gl.DeleteTextures(1, &t.texture);
    }
    gl.DeleteTextures(1, &whiteTexture_);
    if (inFlight_ != nullptr) {
        gl.DeleteSync(static_cast<GLsync>(inFlight_));
    }
    if (framebuffer_ != 0) {
        gl.DeleteFramebuffers(1, &framebuffer_);
        gl.DeleteTextures(1, &colorTexture_);
        gl.DeleteRenderbuffers(1, &depthBuffer_);
    }
}

bool GlRenderer::Link(Program& program, const std::string& vertex, const std::string& fragment,
                      std::string& error) {
    GlApi& gl = Gl();
    uint32_t vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, vs, error)) {
        return false;
    }
    if (!Compile(GL_FRAGMENT_SHADER, fragment, fs, error)) {
        gl.DeleteShader(vs);
        return false;
    }
    program.id = gl.CreateProgram();
    gl.AttachShader(program.id, vs);
    gl.AttachShader(program.id, fs);
    gl.LinkProgram(program.id);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        gl.GetProgramInfoLog(program.id, sizeof(log), nullptr, log);
        error = std::string("shader program did not link: ") + log;
        // program.id stays set, so the destructor deletes the program.
        return false;
    }
    // A uniform the linked program does not use gets location -1, and GL ignores writes to it.
    // That lets SetSceneUniforms and SetGradeUniforms write their full set to programs that use
    // just part of it.
    for (size_t i = 0; i < kUniformCount; ++i) {
        program.uniforms[i] = gl.GetUniformLocation(program.id, kUniformNames[i]);
    }
    // Uniform1i writes to the current program, so this one must be made current first. Both
    // samplers read texture unit 0 from here on; the draw code has only to bind a texture there.
    gl.UseProgram(program.id);
    gl.Uniform1i(program.uniforms[kImage], 0);
    gl.Uniform1i(program.uniforms[kTexture], 0);
    return true;
}

// The order matters: the layouts record the buffer names CreateBuffers makes, and
// EnsureQuadIndices uploads through the element binding that DescribeSpriteLayout stores in the
// sprite vertex array.
bool GlRenderer::Initialise(std::string& error) {
    if (!LinkPrograms(error)) {
        return false;
    }
    CreateBuffers();
    DescribeMeshLayout();
    DescribeRibbonLayout();
    DescribeSpriteLayout();
    DescribeUiLayout();
    SetConstantAttributes();
    CreateWhiteTexture();
    EnsureQuadIndices(1024);
    uiTextures_.reserve(64);
    opaqueUiIndices_.reserve(6 * 256);
    if (const GLenum status = Gl().GetError(); status != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

bool GlRenderer::LinkPrograms(std::string& error) {
    using gl_shaders::Compose;
    // Put before the text of both stages, so vertex and fragment shader agree on the mode. The
    // index is the program's slot: DrawMeshBatches uses 1 for Unlit, 2 for Mask and 0 for other
    // kinds, and DrawRibbons uses the batch's position in list_.ribbons.
    static constexpr const char* kModes[] = {"const int kMode = 0;\n", "const int kMode = 1;\n",
                                             "const int kMode = 2;\n"};
    const std::string graded(gl_shaders::kGradeFunctions);
    const std::string vignetted = graded + std::string(gl_shaders::kVignetteFunction);
    const std::string placed = graded + std::string(gl_shaders::kPlacementFunctions);
    const std::string lighting(gl_shaders::kLightingFunctions);
    const std::string skyGrid =
        "const int kSkyColumns = " + std::to_string(gl_shaders::kSkyColumns) +
        ";\nconst int kSkyRows = " + std::to_string(gl_shaders::kSkyRows) + ";\n";
    for (size_t i = 0; i < meshPrograms_.size(); ++i) {
        if (!Link(meshPrograms_[i],
                  Compose(gles_, kModes[i] + placed + lighting, gl_shaders::kMeshVertex),
                  Compose(gles_, kModes[i] + vignetted + lighting, gl_shaders::kMeshFragment),
                  error)) {
            return false;
        }
    }
    return Link(spriteProgram_, Compose(gles_, placed, gl_shaders::kSpriteVertex),
                Compose(gles_, vignetted, gl_shaders::kSpriteFragment), error) &&
           Link(skyProgram_, Compose(gles_, skyGrid, gl_shaders::kSkyVertex),
                Compose(gles_, vignetted, gl_shaders::kSkyFragment), error) &&
           Link(copyProgram_, Compose(gles_, "", gl_shaders::kFullScreenVertex),
                Compose(gles_, "", gl_shaders::kCopyFragment), error) &&
           Link(gradeProgram_, Compose(gles_, "", gl_shaders::kFullScreenVertex),
                Compose(gles_, "", gl_shaders::kGradeFragment), error) &&
           Link(uiProgram_, Compose(gles_, "", gl_shaders::kUiVertex),
                Compose(gles_, "", gl_shaders::kUiFragment), error) &&
           Link(uiSolidProgram_, Compose(gles_, "", gl_shaders::kUiVertex),
                Compose(gles_, "", gl_shaders::kUiSolidFragment), error);
}

void GlRenderer::CreateBuffers() {
    GlApi& gl = Gl();
    GLuint buffers[9];
    gl.GenBuffers(9, buffers);
    meshVbo_ = buffers[0];
    meshIbo_ = buffers[1];
    instanceVbo_ = buffers[2];
    ribbonVbo_ = buffers[3];
    ribbonIbo_ = buffers[4];
    spriteVbo_ = buffers[5];
    quadIbo_ = buffers[6];
    uiVbo_ = buffers[7];
    uiIbo_ = buffers[8];
    GLuint arrays[5];
    gl.GenVertexArrays(5, arrays);
    meshVao_ = arrays[0];
    ribbonVao_ = arrays[1];
    spriteVao_ = arrays[2];
    uiVao_ = arrays[3];
    // Holds no attributes. The sky and the full-screen pass draw without vertex data, yet a core
    // profile refuses to draw with no vertex array bound.
    emptyVao_ = arrays[4];
}

void GlRenderer::DescribeMeshLayout() {
    // Unit meshes: position and normal per vertex, matrix rows and tint per instance.
    GlApi& gl = Gl();
    gl.BindVertexArray(meshVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    // The element buffer binding is stored in the vertex array, so later draws get the indices by
    // binding meshVao_ alone. The GL_ARRAY_BUFFER binding is not stored; each attribute pointer
    // captures it at the time of the call.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    gl.EnableVertexAttribArray(kAttribPosition);
    gl.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                           Offset(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(kAttribNormal);
    gl.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                           Offset(offsetof(MeshVertex, normal)));
    // Slots 3 to 6 advance once per instance instead of once per vertex. Their pointers are left
    // unset here because SetInstancePointers aims them at each batch. Slot 2 stays disabled, so it
    // reads the constant white from SetConstantAttributes.
    for (uint32_t i = kAttribRow0; i <= kAttribTint; ++i) {
        gl.EnableVertexAttribArray(i);
        gl.VertexAttribDivisor(i, 1);
    }
    gl.BindVertexArray(0);
}

void GlRenderer::DescribeRibbonLayout() {
    // Everything per vertex; the matrix rows and tint come from constant attributes. The
    // pointers are set per draw, since the three shaders' ribbons share one buffer.
    GlApi& gl = Gl();
    gl.BindVertexArray(ribbonVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ribbonIbo_);
    for (const uint32_t i : {kAttribPosition, kAttribNormal, kAttribColor}) {
        gl.EnableVertexAttribArray(i);
    }
    gl.BindVertexArray(0);
}

void GlRenderer::DescribeSpriteLayout() {
    GlApi& gl = Gl();
    gl.BindVertexArray(spriteVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    for (uint32_t i = 0; i < 3; ++i) {
        gl.EnableVertexAttribArray(i);
    }
    // The pointers refer to spriteVbo_ by name, so UploadDynamic can replace that buffer's storage
    // without this layout being set again.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                           Offset(offsetof(BillboardVertex, position)));
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                           Offset(offsetof(BillboardVertex, uvShape)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                           Offset(offsetof(BillboardVertex, color)));
    gl.BindVertexArray(0);
}

void GlRenderer::DescribeUiLayout() {
    GlApi& gl = Gl();
    gl.BindVertexArray(uiVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    for (uint32_t i = 0; i < 3; ++i) {
        gl.EnableVertexAttribArray(i);
    }
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           Offset(offsetof(UiVertex, position)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           Offset(offsetof(UiVertex, uv)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           Offset(offsetof(UiVertex, color)));
    gl.BindVertexArray(0);
}

// These values belong to the context, not to a vertex array, so setting them once is enough as
// long as no other code writes slots 2 to 6. A draw reads them for the slots its vertex array
// leaves disabled.
void GlRenderer::SetConstantAttributes() {
    // White vertex colour for unit meshes; an identity matrix and white tint for ribbons,
    // whose vertices are already in world space.
    GlApi& gl = Gl();
    gl.VertexAttrib4f(kAttribColor, 1.0f, 1.0f, 1.0f, 1.0f);
    gl.VertexAttrib4f(kAttribRow0, 1.0f, 0.0f, 0.0f, 0.0f);
    gl.VertexAttrib4f(kAttribRow0 + 1, 0.0f, 1.0f, 0.0f, 0.0f);
    gl.VertexAttrib4f(kAttribRow0 + 2, 0.0f, 0.0f, 1.0f, 0.0f);
    gl.VertexAttrib4f(kAttribTint, 1.0f, 1.0f, 1.0f, 1.0f);
}

// UiTexture returns this single white texel for id 0 and for images it cannot use, so a UI draw
// still has a valid texture bound.
void GlRenderer::CreateWhiteTexture() {
    GlApi& gl = Gl();
    gl.GenTextures(1, &whiteTexture_);
    gl.BindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; with one level, the texture would be
    // incomplete and not sample as white.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Quad q uses vertices 4q to 4q + 3 as two triangles: quad 1 gives 4, 5, 6 and 4, 6, 7. The
// pattern does not depend on what the quads show, so the buffer is filled again only when it must
// grow.
void GlRenderer::EnsureQuadIndices(size_t quads) {
    if (quads <= quadIndexQuads_) {
        return;
    }
    // Doubling keeps growth rare: from 1024, a request for 1500 makes 2048, and one for 3000 makes
    // 3000.
    quadIndexQuads_ = std::max(quads, quadIndexQuads_ * 2);
    quadIndexScratch_.resize(quadIndexQuads_ * 6);
    for (size_t q = 0; q < quadIndexQuads_; ++q) {
        const uint32_t base = static_cast<uint32_t>(q * 4);
        const uint32_t pattern[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(std::begin(pattern), std::end(pattern), quadIndexScratch_.begin() + q * 6);
    }
    GlApi& gl = Gl();
    // Binding the sprite vertex array is what selects quadIbo_ as the element buffer. It is
    // unbound again below, so callers must bind their own vertex array after this call.
    gl.BindVertexArray(spriteVao_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(quadIndexScratch_.size() * sizeof(uint32_t)),
                  quadIndexScratch_.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
}

// Packs the unit meshes into one vertex and one index buffer; gpuMeshes_ gives each mesh's index
// range by its id. The number of meshes is all that is compared, so a mesh has to keep its data
// once it has an id.
void GlRenderer::SyncMeshes() {
    const MeshLibrary& library = MeshLibrary::Instance();
    if (static_cast<size_t>(library.meshCount()) == gpuMeshes_.size()) {
        return;
    }
    // New unit meshes appear only while content loads: upload them all again.
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    gpuMeshes_.clear();
    for (int32_t id = 0; id < library.meshCount(); ++id) {
        const MeshData& mesh = library.Get(id);
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        gpuMeshes_.push_back(
            {static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(mesh.indices.size())});
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        // Library indices count from the mesh's own first vertex. In the shared buffer they are
        // shifted: after a mesh of 24 vertices, index 3 of the next becomes 27.
        for (const uint32_t index : mesh.indices) {
            indices.push_back(base + index);
        }
    }
    GlApi& gl = Gl();
    gl.BindVertexArray(meshVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                  vertices.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    gl.BindVertexArray(0);
}

// May change the framebuffer binding, so the caller has to bind its target afterwards. A false
// result makes Render draw straight to the screen and Present skip the post pass.
bool GlRenderer::EnsureOffscreen(int32_t width, int32_t height) {
    if (framebuffer_ != 0 && width == offscreenWidth_ && height == offscreenHeight_) {
        return true;
    }
    GlApi& gl = Gl();
    if (framebuffer_ == 0) {
        gl.GenFramebuffers(1, &framebuffer_);
        gl.GenTextures(1, &colorTexture_);
        gl.GenRenderbuffers(1, &depthBuffer_);
    }
    // New storage for the existing names is enough when the size changes. Its contents are
    // undefined until Render clears them.
    gl.BindTexture(GL_TEXTURE_2D, colorTexture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Warning("the offscreen image for the post pass could not be made; drawing directly");
        gl.DeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
        return false;
    }
    offscreenWidth_ = width;
    offscreenHeight_ = height;
    return true;
}

// The capacity is in bytes, belongs to one buffer and does not shrink: growing from 1000 to hold
// 1200 gives 2000. The tail lands right behind the data. For an element buffer the bind changes
// the current vertex array, so the right one must be bound before the call.
void GlRenderer::UploadDynamic(uint32_t buffer, uint32_t target, const void* data, size_t bytes,
                               size_t& capacity, const void* tail, size_t tailBytes) {
    GlApi& gl = Gl();
    gl.BindBuffer(target, buffer);
    if (bytes + tailBytes > capacity) {
        capacity = std::max(bytes + tailBytes, capacity * 2);
    }
    // Orphan the old storage so the driver need not wait for last frame's draws.
    gl.BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) {
        gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    if (tailBytes > 0) {
        gl.BufferSubData(target, static_cast<GLintptr>(bytes), static_cast<GLsizeiptr>(tailBytes),
                         tail);
    }
}

// The same grade as SetGradeUniforms, worked out on the CPU for colours that hold for the whole
// frame: clear, fog and sky. With grade_ off the colour comes back unchanged, so an offscreen
// frame gets its grade once, from the post pass. Results are not clamped to 0..1.
glm::vec3 GlRenderer::GradedColor(const glm::vec3& color) const {
    if (!grade_.on) {
        return color;
    }
    const glm::vec3 tinted = color * grade_.tint;
    const float luma = glm::dot(tinted, glm::vec3(0.299f, 0.587f, 0.114f));
    return (glm::mix(glm::vec3(luma), tinted, grade_.saturation) - 0.5f) * grade_.contrast + 0.5f;
}

void GlRenderer::SetGradeUniforms(const Program& program) const {
    GlApi& gl = Gl();
    const auto& u = program.uniforms;
    // The grade as an affine map: out = contrast * (saturation * tinted + (1 - saturation) *
    // luma(tinted)) + 0.5 * (1 - contrast), tinted = colour * tint.
    std::array<glm::vec3, 3> rows = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    float offset = 0.0f;
    if (grade_.on) {
        const glm::vec3 luma(0.299f, 0.587f, 0.114f);
        // Each row gives one output channel from the three inputs. With saturation 0.5, contrast
        // 1.2 and a white tint the red row is 0.7794, 0.3522, 0.0684 and the offset -0.1. The row
        // sums to 1.2, so grey 0.5 comes out as 0.6 - 0.1 = 0.5.
        for (size_t i = 0; i < 3; ++i) {
            for (int32_t j = 0; j < 3; ++j) {
                const float keep = static_cast<int32_t>(i) == j ? grade_.saturation : 0.0f;
                rows[i][j] = grade_.contrast * grade_.tint[j] *
                             (keep + (1.0f - grade_.saturation) * luma[j]);
            }
        }
        offset = 0.5f * (1.0f - grade_.contrast);
    }
    // Written even when the grade is off, as identity rows and a zero offset: uniforms keep their
    // values between frames, and an old grade would otherwise stay.
    gl.Uniform4f(u[kGradeRed], rows[0].x, rows[0].y, rows[0].z, offset);
    gl.Uniform4f(u[kGradeGreen], rows[1].x, rows[1].y, rows[1].z, offset);
    gl.Uniform4f(u[kGradeBlue], rows[2].x, rows[2].y, rows[2].z, offset);
    gl.Uniform1f(u[kVignetteScale], grade_.on ? 0.5f * std::max(grade_.vignette, 0.0f) : 0.0f);
}

// Makes the program current, since uniform calls write to the current program. Each program holds
// its own values, so this runs again for each program a pass switches to.
void GlRenderer::SetSceneUniforms(const Program& program) const {
    GlApi& gl = Gl();
    const auto& u = program.uniforms;
    gl.UseProgram(program.id);
    SetGradeUniforms(program);
    gl.UniformMatrix4fv(u[kViewProjection], 1, GL_FALSE, glm::value_ptr(list_.viewProjection));
    gl.Uniform3f(u[kCameraPosition], list_.cameraPosition.x, list_.cameraPosition.y,
                 list_.cameraPosition.z);
    glm::vec3 flat(list_.cameraForward.x, 0.0f, list_.cameraForward.z);
    // Looking straight up or down leaves no horizontal direction, and normalising a zero vector
    // would give NaN; +z takes its place.
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0.0f, 0.0f, 1.0f);
    gl.Uniform3f(u[kBendForward], flat.x, flat.y, flat.z);
    gl.Uniform1f(u[kBend], list_.worldBend);
    // Fog from 20 to 60 sends 1 / 40 = 0.025. The floor keeps the division finite when the two
    // distances meet or are swapped.
    const float span = std::max(list_.fogEnd - list_.fogStart, 1e-3f);
    gl.Uniform3f(u[kFog], list_.fogStart, 1.0f / span, list_.fog ? 1.0f : 0.0f);
    const glm::vec3 fog = GradedColor(list_.fogColor);
    gl.Uniform3f(u[kFogColor], fog.r, fog.g, fog.b);
    gl.Uniform3f(u[kToSun], list_.toSun.x, list_.toSun.y, list_.toSun.z);
    gl.Uniform3f(u[kSunColor], list_.sunColor.r, list_.sunColor.g, list_.sunColor.b);
    gl.Uniform3f(u[kAmbientSky], list_.ambientSky.r, list_.ambientSky.g, list_.ambientSky.b);
    gl.Uniform3f(u[kAmbientEquator], list_.ambientEquator.r, list_.ambientEquator.g,
                 list_.ambientEquator.b);
    gl.Uniform3f(u[kAmbientGround], list_.ambientGround.r, list_.ambientGround.g,
                 list_.ambientGround.b);
}

void GlRenderer::Render(Scene& /*scene*/) {
    GlApi& gl = Gl();
    // The counters start again here and run on through Present, which publishes them as stats_.
    frame_ = {};
    const int32_t width = surface_.drawableWidth();
    const int32_t height = surface_.drawableHeight();
    // postWanted_ was set at the end of the last Present. renderedOffscreen_ tells this frame's
    // Present whether there is an image to bring to the screen.
    renderedOffscreen_ = postWanted_ && width > 0 && height > 0 && EnsureOffscreen(width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, renderedOffscreen_ ? framebuffer_ : 0);
    gl.Viewport(0, 0, width, height);
    // Clears obey the scissor and the write masks, so these are reset before either clear below.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);

    const Camera* camera = Camera::main();
    if (camera == nullptr || width <= 0 || height <= 0) {
        list_.Clear();
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    builder_.SetViewportHeight(height);
    builder_.Build(*camera, static_cast<float>(width) / static_cast<float>(height), list_);
    // After the build: it may ask the library for coarse versions of meshes.
    SyncMeshes();
    frame_.visibleRenderers = list_.visibleRenderers;
    frame_.instances = static_cast<int32_t>(list_.instances.size());

    // The clear runs no shader, so a folded grade has to be applied to its colour here.
    const glm::vec3 clear =
        GradedColor(list_.drawSky ? (list_.fog ? list_.fogColor : list_.skyHorizon)
                                  : glm::vec3(list_.clearColor));
    // The colour clear stays although the software rasteriser spends a sixth of its time in
    // it: without it the same memory is first touched by the shading instead, and a sky band
    // filling what the ground leaves open below the horizon cost more than the clear.
    gl.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // After the clear, which would wipe its depth marks. It may leave the depth function at
    // GL_ALWAYS, so the function is set after it.
    HideSceneBehindOpaqueUi();
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // The world is left-handed (+x right, +y up, +z ahead), so faces that wind
    // counter-clockwise by the right-hand rule appear clockwise on screen.
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);

    UploadDynamic(instanceVbo_, GL_ARRAY_BUFFER, list_.instances.data(),
                  list_.instances.size() * sizeof(InstanceData), instanceCapacity_);
    // Ribbons lie on the ground: drawn first, they hide it from shading.
    DrawRibbons();
    DrawMeshBatches(false);
    if (list_.drawSky) {
        DrawSky();
    }
    gl.Enable(GL_BLEND);
    // See-through surfaces are tested against the depth of the opaque ones but do not write their
    // own, so one does not cut holes in another drawn behind it later.
    gl.DepthMask(GL_FALSE);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    DrawMeshBatches(true);
    DrawBillboards();
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
}

// The instanced draw has no starting-instance argument, so the start goes into the attribute
// offsets instead. The pointers are stored in the bound vertex array, which must be meshVao_. The
// three matrix rows are expected at the very start of InstanceData, one vec4 after another.
void GlRenderer::SetInstancePointers(size_t firstInstance) {
    GlApi& gl = Gl();
    const size_t base = firstInstance * sizeof(InstanceData);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (uint32_t row = 0; row < 3; ++row) {
        gl.VertexAttribPointer(kAttribRow0 + row, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                               Offset(base + row * sizeof(glm::vec4)));
    }
    gl.VertexAttribPointer(kAttribTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                           Offset(base + offsetof(InstanceData, color)));
}

// Goes through the batches in list order and draws those of one kind, so Render calls it twice:
// opaque before the sky, transparent after it with blending on. Uniforms are written just when the
// program changes, so neighbouring batches with the same shader cost less.
void GlRenderer::DrawMeshBatches(bool transparent) {
    GlApi& gl = Gl();
    gl.BindVertexArray(meshVao_);
    const Program* current = nullptr;
    for (const MeshBatch& batch : list_.batches) {
        if (batch.transparent != transparent || batch.instanceCount == 0) {
            continue;
        }
        const size_t slot = batch.shader == ShaderKind::Unlit  ? 1
                            : batch.shader == ShaderKind::Mask ? 2
                                                               : 0;
        if (current != &meshPrograms_[slot]) {
            current = &meshPrograms_[slot];
            SetSceneUniforms(*current);
        }
        // batch.mesh indexes gpuMeshes_, which is why SyncMeshes has to run between building the
        // list and drawing it.
        const GpuMesh& mesh = gpuMeshes_[static_cast<size_t>(batch.mesh)];
        SetInstancePointers(batch.firstInstance);
        gl.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount),
                                 GL_UNSIGNED_INT, Offset(mesh.firstIndex * sizeof(uint32_t)),
                                 static_cast<GLsizei>(batch.instanceCount));
        ++frame_.drawCalls;
        frame_.triangles += static_cast<int64_t>(mesh.indexCount / 3) * batch.instanceCount;
    }
    gl.BindVertexArray(0);
}

// The first loop sums the sizes, the second copies and draws. Storage is allocated once for the
// total, since allocating again between batches would drop what the earlier ones had copied.
void GlRenderer::DrawRibbons() {
    size_t vertices = 0, indices = 0;
    for (const RibbonBatch& batch : list_.ribbons) {
        vertices += batch.vertices.size();
        indices += batch.indices.size();
    }
    if (indices == 0) {
        return;
    }
    GlApi& gl = Gl();
    gl.BindVertexArray(ribbonVao_);
    // All three shaders' ribbons share one buffer pair, one after another.
    ribbonVertexCapacity_ = std::max(vertices * sizeof(ColoredVertex), ribbonVertexCapacity_);
    ribbonIndexCapacity_ = std::max(indices * sizeof(uint32_t), ribbonIndexCapacity_);
    gl.BindBuffer(GL_ARRAY_BUFFER, ribbonVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonVertexCapacity_), nullptr,
                  GL_STREAM_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonIndexCapacity_), nullptr,
                  GL_STREAM_DRAW);
    size_t vertexBase = 0, indexBase = 0;
    for (size_t slot = 0; slot < list_.ribbons.size(); ++slot) {
        const RibbonBatch& batch = list_.ribbons[slot];
        if (batch.indices.empty()) {
            continue;
        }
        const size_t vertexBytes = batch.vertices.size() * sizeof(ColoredVertex);
        const size_t indexBytes = batch.indices.size() * sizeof(uint32_t);
        gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexBase),
                         static_cast<GLsizeiptr>(vertexBytes), batch.vertices.data());
        gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexBase),
                         static_cast<GLsizeiptr>(indexBytes), batch.indices.data());
        // Indices count from their own batch's first vertex, so the attribute pointers move to
        // vertexBase and the indices stay as they are. If the first batch takes 4800 bytes, the
        // second's pointers start at 4800.
        gl.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                               Offset(vertexBase + offsetof(ColoredVertex, position)));
        gl.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                               Offset(vertexBase + offsetof(ColoredVertex, normal)));
        gl.VertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                               Offset(vertexBase + offsetof(ColoredVertex, color)));
        // A batch's position in list_.ribbons is also its program's index, so a batch with indices
        // must not stand beyond the last mesh program.
        SetSceneUniforms(meshPrograms_[slot]);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT,
                        Offset(indexBase));
        ++frame_.drawCalls;
        frame_.triangles += static_cast<int64_t>(batch.indices.size() / 3);
        vertexBase += vertexBytes;
        indexBase += indexBytes;
    }
    gl.BindVertexArray(0);
}

void GlRenderer::DrawSky() {
    // Where the horizon crosses the screen: the forward direction laid flat, at infinity.
    glm::vec3 flat(list_.cameraForward.x, 0.0f, list_.cameraForward.z);
    // Lower edge of the sky on screen: -1 is the bottom and 1 the top, so this start value means a
    // sky of full height.
    float bottom = -1.0f;
    if (glm::length(flat) > 1e-4f) {
        // With w = 0 the camera's position drops out, and the point lies infinitely far ahead on
        // the horizon. Clip y 0.2 with w 0.8 puts the edge at 0.25, a little above the middle.
        const glm::vec4 clip = list_.viewProjection * glm::vec4(glm::normalize(flat), 0.0f);
        // Dividing by a w near zero or below would give a meaningless height.
        if (clip.w > 1e-5f) {
            bottom = std::clamp(clip.y / clip.w, -1.0f, 1.0f);
        } else if (list_.cameraForward.y < 0.0f) {
            return;  // looking steeply down: no sky in view
        }
    }
    if (bottom >= 1.0f) {
        return;
    }
    GlApi& gl = Gl();
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.UseProgram(skyProgram_.id);
    const auto& u = skyProgram_.uniforms;
    const glm::mat4 inverse = glm::inverse(list_.viewProjection);
    gl.UniformMatrix4fv(u[kInverseViewProjection], 1, GL_FALSE, glm::value_ptr(inverse));
    gl.Uniform3f(u[kCameraPosition], list_.cameraPosition.x, list_.cameraPosition.y,
                 list_.cameraPosition.z);
    const glm::vec3 zenith = GradedColor(list_.skyZenith);
    const glm::vec3 horizon = GradedColor(list_.skyHorizon);
    gl.Uniform3f(u[kZenith], zenith.r, zenith.g, zenith.b);
    gl.Uniform3f(u[kHorizon], horizon.r, horizon.g, horizon.b);
    const glm::vec3 fog = GradedColor(list_.fog ? list_.fogColor : list_.skyHorizon);
    gl.Uniform3f(u[kFogColor], fog.r, fog.g, fog.b);
    gl.Uniform1f(u[kSkyBottom], bottom);
    SetGradeUniforms(skyProgram_);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, gl_shaders::kSkyVertexCount);
    gl.BindVertexArray(0);
    ++frame_.drawCalls;
    frame_.triangles += gl_shaders::kSkyVertexCount / 3;
    gl.DepthMask(GL_TRUE);
    // Transparent meshes are drawn next and rely on culling.
    gl.Enable(GL_CULL_FACE);
}

void GlRenderer::DrawBillboards() {
    const size_t alpha = list_.alphaQuads.size();
    const size_t additive = list_.additiveQuads.size();
    if (alpha + additive == 0) {
        return;
    }
    GlApi& gl = Gl();
    // Vertices come four per quad. Both passes start at index 0 of the same index buffer, so it
    // has to cover just the larger one. The call comes before the sprite vertex array is bound
    // because it unbinds it.
    EnsureQuadIndices(std::max(alpha, additive) / 4);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(spriteVao_);
    SetSceneUniforms(spriteProgram_);
    const auto& u = spriteProgram_.uniforms;
    // Additive quads go last: the alpha pass relies on the blend function Render set, and the
    // additive pass changes it without putting it back. DrawUi later sets a function of its own.
    const std::vector<BillboardVertex>* passes[2] = {&list_.alphaQuads, &list_.additiveQuads};
    for (int32_t pass = 0; pass < 2; ++pass) {
        const std::vector<BillboardVertex>& quads = *passes[pass];
        if (quads.empty()) {
            continue;
        }
        UploadDynamic(spriteVbo_, GL_ARRAY_BUFFER, quads.data(),
                      quads.size() * sizeof(BillboardVertex), spriteCapacity_);
        gl.Uniform1f(u[kAdditive], pass == 1 ? 1.0f : 0.0f);
        if (pass == 1) {
            gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        }
        const size_t count = quads.size() / 4;
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
        ++frame_.drawCalls;
        frame_.triangles += static_cast<int64_t>(count * 2);
    }
    gl.BindVertexArray(0);
    gl.Enable(GL_CULL_FACE);
}

void GlRenderer::DrawPostPass() {
    GlApi& gl = Gl();
    // The offscreen image was chosen from the effect pending last frame, which may be gone or of
    // another kind by now. Anything but a grade gets the plain copy, so the scene still reaches
    // the screen.
    const Material* material = PostEffect::pending();
    const Program& program = material != nullptr && material->shaderKind() == ShaderKind::PostGrade
                                 ? gradeProgram_
                                 : copyProgram_;
    gl.UseProgram(program.id);
    if (&program == &gradeProgram_) {
        const auto& u = program.uniforms;
        const glm::vec4 tint = material->GetColor("_Tint");
        gl.Uniform4f(u[kTint], tint.r, tint.g, tint.b, tint.a);
        gl.Uniform1f(u[kSaturation], material->GetFloat("_Saturation"));
        gl.Uniform1f(u[kContrast], material->GetFloat("_Contrast"));
        gl.Uniform1f(u[kVignette], material->GetFloat("_Vignette"));
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, colorTexture_);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    ++frame_.drawCalls;
    ++frame_.triangles;
}

// Gives the GPU copy of a UI image, uploading it first if its version has changed. The copy is
// found by a linear search over the textures made so far, which the renderer keeps until it is
// destroyed.
uint32_t GlRenderer::UiTexture(uint32_t id) {
    if (id == 0 || ui_ == nullptr) {
        return whiteTexture_;
    }
    const platform::UiTexture* source = ui_->FindTexture(id);
    // Four bytes per pixel, so a 256 by 256 image needs 262144. With fewer, the upload would read
    // past the end of the pixels.
    if (source == nullptr || source->width <= 0 || source->height <= 0 ||
        source->pixels.size() < static_cast<size_t>(source->width) * source->height * 4) {
        return whiteTexture_;
    }
    GlApi& gl = Gl();
    UiGpuTexture* entry = nullptr;
    for (UiGpuTexture& t : uiTextures_) {
        if (t.id == id) {
            entry = &t;
            break;
        }
    }
    if (entry == nullptr) {
        // One past the source's version cannot match it, so a new entry goes through the upload
        // below.
        uiTextures_.push_back({id, source->version + 1, 0});
        entry = &uiTextures_.back();
        gl.GenTextures(1, &entry->texture);
    }
    gl.BindTexture(GL_TEXTURE_2D, entry->texture);
    if (entry->version != source->version) {
#ifdef __EMSCRIPTEN__
        // A browser copies every upload through its command buffer: a glyph added to the atlas
        // sends its rows, not the whole image again.
        int32_t top = 0;
        int32_t bottom = 0;
        // Rows from top up to but not including bottom are sent: with width 512, top 40 and bottom
        // 56, that is 16 rows starting 81920 bytes into the pixels. An empty range just takes over
        // the version, and a false answer leads to the full upload.
        if (source->RowsChangedSince(entry->version, top, bottom)) {
            entry->version = source->version;
            if (bottom > top) {
                const uint8_t* rows =
                    source->pixels.data() + static_cast<size_t>(top) * source->width * 4;
                gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
                gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, source->width, bottom - top, GL_RGBA,
                                 GL_UNSIGNED_BYTE, rows);
            }
            return entry->texture;
        }
#endif
        entry->version = source->version;
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, source->pixels.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return entry->texture;
}

// Marks the pixels under opaque UI rectangles with the nearest depth, so the depth test rejects
// the scene there and its shading is saved. Colour writes are off meanwhile; the rectangles
// themselves are drawn later, by DrawUi.
void GlRenderer::HideSceneBehindOpaqueUi() {
    opaqueUiIndices_.clear();
    if (ui_ == nullptr || !hideBehindUi_) {
        return;
    }
    FindOpaqueUiQuads(*ui_, opaqueUiIndices_);
    if (opaqueUiIndices_.empty()) {
        return;
    }
    // The same vertices through the same vertex shader as the UI pass itself, so the marked
    // pixels are exactly those the opaque rectangles will cover.
    GlApi& gl = Gl();
    gl.BindVertexArray(uiVao_);
    UploadDynamic(uiVbo_, GL_ARRAY_BUFFER, ui_->vertices.data(),
                  ui_->vertices.size() * sizeof(UiVertex), uiVertexCapacity_);
    // This puts just the opaque rectangles into the UI's index buffer; DrawUi later fills the same
    // buffer with the full list.
    UploadDynamic(uiIbo_, GL_ELEMENT_ARRAY_BUFFER, opaqueUiIndices_.data(),
                  opaqueUiIndices_.size() * sizeof(uint32_t), uiIndexCapacity_);
    gl.UseProgram(uiSolidProgram_.id);
    gl.Uniform2f(uiSolidProgram_.uniforms[kScreen], static_cast<float>(surface_.drawableWidth()),
                 static_cast<float>(surface_.drawableHeight()));
    gl.Uniform1f(uiSolidProgram_.uniforms[kUiDepth], -1.0f);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    // GL writes depth only while the depth test is enabled, so it is switched on with a function
    // that lets everything pass.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_ALWAYS);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(opaqueUiIndices_.size()), GL_UNSIGNED_INT,
                    nullptr);
    ++frame_.drawCalls;
    frame_.triangles += static_cast<int64_t>(opaqueUiIndices_.size() / 3);
    // DrawVeilStrips uses the same program without setting the depth, so it has to be back at 0 by
    // then.
    gl.Uniform1f(uiSolidProgram_.uniforms[kUiDepth], 0.0f);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BindVertexArray(0);
}

void GlRenderer::DrawUi() {
    if (ui_ == nullptr || ui_->commands.empty() || ui_->indices.empty()) {
        return;
    }
    GlApi& gl = Gl();
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Alpha is blended here too, unlike in the scene passes: 0.5 over 0.5 gives 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Leaves in veil_ the strips and, as replacedIndices, how many indices DrawUiCommands must
    // skip. The strips are drawn first because they stand for the rectangles at the bottom of the
    // UI.
    FlattenUiVeil(*ui_, veil_);
    // The strips' indices begin where the list's own end. With 400 vertices and 600 indices in the
    // list, strip 0 uses vertices 400 to 403 and indices 600 to 605.
    const size_t veilFirstIndex = ui_->indices.size();
    BuildVeilStrips();
    // Bound before the uploads, because binding an element buffer changes whichever vertex array
    // is current.
    gl.BindVertexArray(uiVao_);
    UploadDynamic(uiVbo_, GL_ARRAY_BUFFER, ui_->vertices.data(),
                  ui_->vertices.size() * sizeof(UiVertex), uiVertexCapacity_, veilVertices_.data(),
                  veil_.stripCount * 4 * sizeof(UiVertex));
    UploadDynamic(uiIbo_, GL_ELEMENT_ARRAY_BUFFER, ui_->indices.data(),
                  ui_->indices.size() * sizeof(uint32_t), uiIndexCapacity_, veilIndices_.data(),
                  veil_.stripCount * 6 * sizeof(uint32_t));
    DrawVeilStrips(veilFirstIndex);
    DrawUiCommands();
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
}

void GlRenderer::BuildVeilStrips() {
    // The strips' vertices and indices go right after the UI list's own in the same buffers.
    const auto baseVertex = static_cast<uint32_t>(ui_->vertices.size());
    const auto right = static_cast<float>(surface_.drawableWidth());
    for (size_t i = 0; i < veil_.stripCount; ++i) {
        const UiVeilStrip& strip = veil_.strips[i];
        // Corners run top left, top right, bottom right, bottom left, across the full width of the
        // surface.
        UiVertex* v = &veilVertices_[4 * i];
        v[0].position = {0.0f, strip.top};
        v[1].position = {right, strip.top};
        v[2].position = {right, strip.bottom};
        v[3].position = {0.0f, strip.bottom};
        for (uint32_t corner = 0; corner < 4; ++corner) {
            v[corner].color = strip.color;
        }
        const auto first = baseVertex + static_cast<uint32_t>(4 * i);
        uint32_t* index = &veilIndices_[6 * i];
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first;
        index[4] = first + 2;
        index[5] = first + 3;
    }
}

// The veil stays a blended pass of its own. Applied instead to the scene's pixels inside its
// shaders (each band a colour map chosen by the pixel's height, the clear cut into one
// scissored clear per band), it cost the software rasteriser more than the pass: the scene
// shades several fragments per pixel, and a band choice per fragment costs as much as a
// blended pixel, each scissored clear nearly a full-screen pass. Drawing each strip as one
// triangle over the screen cut by the scissor changed nothing either.
void GlRenderer::DrawVeilStrips(size_t firstIndex) {
    if (veil_.stripCount == 0) {
        return;
    }
    GlApi& gl = Gl();
    gl.UseProgram(uiSolidProgram_.id);
    gl.Uniform2f(uiSolidProgram_.uniforms[kScreen], static_cast<float>(surface_.drawableWidth()),
                 static_cast<float>(surface_.drawableHeight()));
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(veil_.stripCount * 6), GL_UNSIGNED_INT,
                    Offset(firstIndex * sizeof(uint32_t)));
    ++frame_.drawCalls;
    frame_.triangles += static_cast<int64_t>(veil_.stripCount * 2);
}

void GlRenderer::DrawUiCommands() {
    GlApi& gl = Gl();
    const int32_t height = surface_.drawableHeight();
    gl.UseProgram(uiProgram_.id);
    gl.Uniform2f(uiProgram_.uniforms[kScreen], static_cast<float>(surface_.drawableWidth()),
                 static_cast<float>(height));
    gl.ActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    bool first = true;
    for (const UiDrawCommand& listed : ui_->commands) {
        // A copy, so the list's own first command keeps its range.
        UiDrawCommand command = listed;
        if (first) {
            // The veil's strips stand in for the first command's leading rectangles.
            command.firstIndex += veil_.replacedIndices;
            command.indexCount -= veil_.replacedIndices;
            first = false;
        }
        // The first command is empty now if the strips replaced all of it. A range past the end of
        // the list is skipped, since in the buffer the veil's indices lie right behind the list's.
        if (command.indexCount == 0 ||
            command.firstIndex + command.indexCount > ui_->indices.size()) {
            continue;
        }
        SetUiScissor(command, height, scissor);
        gl.BindTexture(GL_TEXTURE_2D, UiTexture(command.textureId));
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                        Offset(command.firstIndex * sizeof(uint32_t)));
        ++frame_.drawCalls;
        frame_.triangles += command.indexCount / 3;
    }
    if (scissor) {
        gl.Disable(GL_SCISSOR_TEST);
    }
}

// The enabled flag mirrors GL's scissor switch from one command to the next, so the switch is
// touched just when it has to change. It must start false with the test off.
void GlRenderer::SetUiScissor(const UiDrawCommand& command, int32_t height, bool& enabled) {
    GlApi& gl = Gl();
    if (!command.hasScissor) {
        if (enabled) {
            gl.Disable(GL_SCISSOR_TEST);
            enabled = false;
        }
        return;
    }
    if (!enabled) {
        gl.Enable(GL_SCISSOR_TEST);
        enabled = true;
    }
    // The UI's rectangles are measured from the top, GL's from the bottom.
    const UiScissor& s = command.scissor;
    const int32_t x = static_cast<int32_t>(s.x);
    const int32_t w = std::max(static_cast<int32_t>(s.width), 0);
    const int32_t h = std::max(static_cast<int32_t>(s.height), 0);
    // With height 1080, a rectangle at y 100 and 50 high starts 1080 - 100 - 50 = 930 from the
    // bottom. Negative sizes were raised to 0 because GL refuses them and would keep the previous
    // rectangle.
    gl.Scissor(x, height - static_cast<int32_t>(s.y) - h, w, h);
}

// Called right after the swap to limit how far the CPU runs ahead. Finish waits for the frame just
// swapped, None does not wait at all.
void GlRenderer::WaitForQueue() {
    GlApi& gl = Gl();
    switch (frameSync_) {
        case FrameSync::None:
            return;
        case FrameSync::Finish:
            gl.Finish();
            return;
        case FrameSync::OneFrameInFlight:
            // Wait for the frame before this one: the CPU builds the next frame while the
            // GPU (or a software rasteriser's threads) draws this one, and never more.
            if (inFlight_ != nullptr) {
                // The flush bit makes sure the fence has been sent to the GPU; otherwise the wait
                // could run to its timeout. The fence is deleted after a timeout as well.
                gl.ClientWaitSync(static_cast<GLsync>(inFlight_), GL_SYNC_FLUSH_COMMANDS_BIT,
                                  kFenceTimeoutNs);
                gl.DeleteSync(static_cast<GLsync>(inFlight_));
            }
            // Marks the end of the frame just swapped; the next call waits on it, and the
            // destructor deletes the last one.
            inFlight_ = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            return;
    }
}

// The pointers are written during Present, not here, so they must stay valid until then, and width
// and height must be given along with rgba. One request serves one frame; a frame with no drawable
// area leaves it waiting.
void GlRenderer::CaptureNextFrame(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height) {
    capture_ = rgba;
    captureWidth_ = width;
    captureHeight_ = height;
}

void GlRenderer::Present() {
    GlApi& gl = Gl();
    const int32_t width = surface_.drawableWidth();
    const int32_t height = surface_.drawableHeight();
    if (renderedOffscreen_) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, width, height);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        DrawPostPass();
    }
    // After the post pass, so the UI is not graded.
    DrawUi();
    // Read before the swap, after which the back buffer's contents are undefined.
    if (capture_ != nullptr && width > 0 && height > 0) {
        const size_t row = static_cast<size_t>(width) * 4;
        capture_->resize(row * static_cast<size_t>(height));
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, capture_->data());
        // OpenGL reads bottom row first.
        for (int32_t y = 0; y < height / 2; ++y) {
            // Rows are swapped from the outside in: with height 5, rows 0 and 4, then 1 and 3, and
            // the middle row stays.
            uint8_t* a = capture_->data() + static_cast<size_t>(y) * row;
            uint8_t* b = capture_->data() + static_cast<size_t>(height - 1 - y) * row;
            std::swap_ranges(a, a + row, b);
        }
        *captureWidth_ = width;
        *captureHeight_ = height;
        capture_ = nullptr;
    }
    surface_.SwapBuffers();
    WaitForQueue();
    // A plain copy changes nothing, and a folded grade is drawn with the scene: such frames go
    // straight to the screen.
    const Material* post = PostEffect::pending();
    const bool fold = foldGrade_ && post != nullptr && post->shaderKind() == ShaderKind::PostGrade;
    // Folding turns the offscreen pass off, so the next frame is not graded twice.
    postWanted_ = post != nullptr && post->shaderKind() != ShaderKind::PostCopy && !fold;
    grade_.on = fold;
    if (fold) {
        // The values are copied now because the pending effect is cleared below, and the next
        // Render works from grade_ alone.
        grade_.tint = glm::vec3(post->GetColor("_Tint"));
        grade_.saturation = post->GetFloat("_Saturation");
        grade_.contrast = post->GetFloat("_Contrast");
        grade_.vignette = post->GetFloat("_Vignette");
    }
    // An effect has to be asked for again each frame; without a new request the next Present finds
    // none and turns both the folded grade and the post pass off.
    PostEffect::ClearPending();
    stats_ = frame_;
}

}  // namespace platform
