#pragma once

#include <platform_backend_gate.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_opaque_quads.h"
#include "platform/ui/ui_veil.h"

namespace platform {

// Where the renderer's frames go: the window (or offscreen surface) that owns the context.
class IGlSurface {
public:
    virtual ~IGlSurface() = default;
    virtual void SwapBuffers() = 0;
    virtual int32_t drawableWidth() const = 0;
    virtual int32_t drawableHeight() const = 0;
};

// What the last presented frame cost.
struct RenderStats {
    int32_t drawCalls = 0;
    int64_t triangles = 0;
    int32_t visibleRenderers = 0;
    int32_t instances = 0;
};

// Draws the scene through the main camera with OpenGL 3.3 core or OpenGL ES 3.0, then the
// post pass, then the user interface on top. The context must be current and Gl() loaded.
class GlRenderer : public IFrameRenderer {
public:
    static std::unique_ptr<GlRenderer> Create(IGlSurface& surface, bool gles, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(Scene& scene) override;
    void Present() override;

    // Drawn last, over the 3D image, in pixels of the drawable. Not owned; null draws no UI.
    void SetUiDrawList(const UiDrawList* list) { ui_ = list; }
    // How far the GPU (or a software rasteriser) may lag behind: Finish waits for every frame
    // (screenshots); OneFrameInFlight lets it draw one frame while the next is built, and no
    // more, so the queue cannot run away (play, benchmarks).
    enum class FrameSync : uint8_t { None, OneFrameInFlight, Finish };
    void SetFrameSync(FrameSync sync) { frameSync_ = sync; }
    void SetFinishEachFrame(bool finish) {
        frameSync_ = finish ? FrameSync::Finish : FrameSync::OneFrameInFlight;
    }
    // Applies colour-grade post materials inside the scene's own shaders instead of a second
    // full-screen pass (the same picture for a fraction of a software renderer's time). On by
    // default; off, every post material goes through the offscreen image.
    void SetFoldedGrade(bool folded) { foldGrade_ = folded; }
    // Leaves the scene unshaded behind opaque UI rectangles (see HideSceneBehindOpaqueUi);
    // needs the UI list filled before Render, as UiFrameRenderer does. On by default.
    void SetHiddenBehindUi(bool hidden) { hideBehindUi_ = hidden; }
    // Copies the next presented frame (RGBA8, rows top to bottom) before it is swapped.
    void CaptureNextFrame(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height);

    const RenderStats& stats() const { return stats_; }
    const DrawList& drawList() const { return list_; }

private:
    enum Uniform : uint8_t {
        kViewProjection,
        kCameraPosition,
        kBendForward,
        kBend,
        kFog,
        kToSun,
        kSunColor,
        kAmbientSky,
        kAmbientEquator,
        kAmbientGround,
        kFogColor,
        kAdditive,
        kInverseViewProjection,
        kZenith,
        kHorizon,
        kImage,
        kTint,
        kSaturation,
        kContrast,
        kVignette,
        kScreen,
        kTexture,
        kSkyBottom,
        kGradeRed,
        kGradeGreen,
        kGradeBlue,
        kVignetteScale,
        kUiDepth,
        kUniformCount
    };
    struct Program {
        uint32_t id = 0;
        std::array<int32_t, kUniformCount> uniforms{};
    };
    struct GpuMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    struct UiGpuTexture {
        uint32_t id = 0;
        uint32_t version = 0;
        uint32_t texture = 0;
    };

    GlRenderer(IGlSurface& surface, bool gles);
    bool Initialise(std::string& error);
    bool LinkPrograms(std::string& error);
    void CreateBuffers();
    void DescribeMeshLayout();
    void DescribeRibbonLayout();
    void DescribeSpriteLayout();
    void DescribeUiLayout();
    void SetConstantAttributes();
    void CreateWhiteTexture();
    bool Link(Program& program, const std::string& vertex, const std::string& fragment,
              std::string& error);
    void SetSceneUniforms(const Program& program) const;
    void SetGradeUniforms(const Program& program) const;
    // The folded grade's colour part, for colours the shaders take ready-made (the fog).
    glm::vec3 GradedColor(const glm::vec3& color) const;
    void SyncMeshes();
    bool EnsureOffscreen(int32_t width, int32_t height);
    // `tail` goes right after `data` in the same buffer.
    void UploadDynamic(uint32_t buffer, uint32_t target, const void* data, size_t bytes,
                       size_t& capacity, const void* tail = nullptr, size_t tailBytes = 0);
    void SetInstancePointers(size_t firstInstance);
    void DrawMeshBatches(bool transparent);
    void DrawRibbons();
    void DrawSky();
    void DrawBillboards();
    void DrawPostPass();
    void DrawUi();
    // Marks the pixels that opaque UI rectangles will cover at the near plane of the depth
    // buffer, so that the scene is not shaded where nothing of it will show.
    void HideSceneBehindOpaqueUi();
    // The veil's strips: full-width rectangles, drawn in one call before the UI list.
    void BuildVeilStrips();
    void DrawVeilStrips(size_t firstIndex);
    void DrawUiCommands();
    // Turns the scissor test on or off for the command, as `enabled` says it stands.
    void SetUiScissor(const UiDrawCommand& command, int32_t height, bool& enabled);
    void WaitForQueue();
    uint32_t UiTexture(uint32_t id);
    void EnsureQuadIndices(size_t quads);

    IGlSurface& surface_;
    bool gles_;
    DrawListBuilder builder_;
    DrawList list_;
    const UiDrawList* ui_ = nullptr;
    FrameSync frameSync_ = FrameSync::OneFrameInFlight;
    void* inFlight_ = nullptr;  // the fence of the frame the GPU may still be drawing
    bool postWanted_ = false;
    bool foldGrade_ = true;
    bool hideBehindUi_ = true;
    // The grade of the last frame's post material, applied while drawing this frame.
    struct Grade {
        bool on = false;
        glm::vec3 tint{1.0f};
        float saturation = 1.0f;
        float contrast = 1.0f;
        float vignette = 0.0f;
    } grade_;
    bool renderedOffscreen_ = false;
    std::vector<uint8_t>* capture_ = nullptr;
    int32_t* captureWidth_ = nullptr;
    int32_t* captureHeight_ = nullptr;
    RenderStats frame_;
    RenderStats stats_;

    std::array<Program, 3> meshPrograms_;  // lit, unlit, mask
    Program spriteProgram_;
    Program skyProgram_;
    Program copyProgram_;
    Program gradeProgram_;
    Program uiProgram_;
    Program uiSolidProgram_;

    std::vector<GpuMesh> gpuMeshes_;
    uint32_t meshVao_ = 0, meshVbo_ = 0, meshIbo_ = 0, instanceVbo_ = 0;
    uint32_t ribbonVao_ = 0, ribbonVbo_ = 0, ribbonIbo_ = 0;
    uint32_t spriteVao_ = 0, spriteVbo_ = 0, quadIbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    uint32_t emptyVao_ = 0;
    size_t instanceCapacity_ = 0, ribbonVertexCapacity_ = 0, ribbonIndexCapacity_ = 0;
    size_t spriteCapacity_ = 0, uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    size_t quadIndexQuads_ = 0;
    std::vector<uint32_t> quadIndexScratch_;

    uint32_t framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    int32_t offscreenWidth_ = 0, offscreenHeight_ = 0;
    uint32_t whiteTexture_ = 0;
    std::vector<UiGpuTexture> uiTextures_;
    UiVeil veil_;
    std::vector<uint32_t> opaqueUiIndices_;
    std::array<UiVertex, 8 * UiVeil::kMaxLayers> veilVertices_{};
    std::array<uint32_t, 12 * UiVeil::kMaxLayers> veilIndices_{};
};

}  // namespace platform
