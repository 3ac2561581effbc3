// Laying out and drawing a screen of 100 widgets: the cost of the user interface per frame.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "allocation_counter.h"

#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_opaque_quads.h"

namespace {

using platform::GameObject;
using platform::RectTransform;

// Builds one fixed screen of widgets and measures separate parts of its frame cost: building the
// draw list, finding the opaque quads in it, and layout with input. AddRect makes the object and
// rectangle behind each widget, pinning both anchors to one point so that the size given does not
// stretch with the parent. Each benchmark constructs its own Screen, runs the measured work at
// least once so that first-time allocations are over, and only then reads the allocation counter.
// The scene owns the widgets, so the references and pointers handed out last as long as the
// Screen.
RectTransform& AddRect(platform::Scene& scene, platform::Transform& parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size) {
    GameObject& object = scene.CreateObject("Widget", &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// Ten rows, each a sliced panel with three labelled buttons, two icons and a label: 100
// widgets, about a menu screen's worth.
struct Screen {
    platform::Scene scene;
    platform::Canvas* canvas = nullptr;
    platform::Text* counter = nullptr;

    Screen() {
        // Must come before the sprite lookups and texts below, which depend on the loaded assets.
        platform::UiAssets::Instance().Load(platform::ContentLoader());
        const auto& sprites = platform::SpriteLibrary::Instance();
        GameObject& root = scene.CreateObject("Canvas");
        canvas = &root.AddComponent<platform::Canvas>();
        // The same size is passed to BuildUiDrawList and to the input, so layout, drawing and
        // touches share one coordinate range.
        canvas->SetScreenSize(1920, 1080);
        // Each row adds 1 panel, 3 buttons, 3 button labels, 2 icons and 1 text: 10 widgets, so
        // 100 over ten rows. Rows are 100 apart and 90 high, from -60 for row 0 down to -960 for
        // row 9.
        for (int32_t row = 0; row < 10; ++row) {
            RectTransform& panel =
                AddRect(scene, root.transform(), {0.5f, 1.0f},
                        {0.0f, -60.0f - 100.0f * static_cast<float>(row)}, {1800.0f, 90.0f});
            auto& background = panel.gameObject().AddComponent<platform::Image>();
            background.SetSprite(sprites.Find("icons/panel"));
            background.SetType(platform::Image::Type::Sliced);
            background.SetColor({0.14f, 0.2f, 0.28f, 1.0f});
            for (int32_t b = 0; b < 3; ++b) {
                // Buttons start from the panel's left edge at 160, 460 and 760; being 280 wide,
                // they stand 20 apart.
                RectTransform& button =
                    AddRect(scene, panel.transform(), {0.0f, 0.5f},
                            {160.0f + 300.0f * static_cast<float>(b), 0.0f}, {280.0f, 70.0f});
                auto& image = button.gameObject().AddComponent<platform::Image>();
                image.SetSprite(sprites.Find("icons/panel"));
                image.SetType(platform::Image::Type::Sliced);
                button.gameObject().AddComponent<platform::Button>();
                RectTransform& label =
                    AddRect(scene, button.transform(), {0.5f, 0.5f}, {0, 0}, {260.0f, 60.0f});
                auto& text = label.gameObject().AddComponent<platform::Text>();
                text.SetFontSize(30.0f);
                text.SetAlignment(platform::TextAnchor::MiddleCenter);
                // The third label has letters outside ASCII, so text decoding and glyph lookup
                // beyond the basic set are part of the load.
                text.SetText(b == 0 ? "GRAJ" : (b == 1 ? "USTAWIENIA" : "Zażółć"));
            }
            for (int32_t i = 0; i < 2; ++i) {
                RectTransform& icon =
                    AddRect(scene, panel.transform(), {0.0f, 0.5f},
                            {1000.0f + 90.0f * static_cast<float>(i), 0.0f}, {80.0f, 80.0f});
                icon.gameObject().AddComponent<platform::Image>().SetSprite(
                    sprites.Find(i == 0 ? "icons/star_on" : "icons/lock"));
            }
            RectTransform& label =
                AddRect(scene, panel.transform(), {1.0f, 0.5f}, {-330.0f, 0.0f}, {600.0f, 80.0f});
            auto& text = label.gameObject().AddComponent<platform::Text>();
            text.SetFontSize(28.0f);
            // Bold and colour tags add markup parsing and a colour change within one text.
            text.SetText("<b>Dystans</b> 1234 m · <color=#ffc83d>gęślą jaźń</color>");
            if (row == 0) {
                // Only the first row's text is kept for rewriting. Once rewritten it holds plain
                // digits, without the markup.
                counter = &text;
            }
        }
    }
};

// Shared by the two draw list benchmarks. Without rewriteCounter nothing changes between frames;
// with it one text of the hundred widgets does, so the difference between the two is the cost of a
// changed text.
void RunFrames(benchmark::State& state, bool rewriteCounter) {
    Screen screen;
    // One list serves every frame, so its buffers can keep the capacity gained in the warm-up.
    platform::UiDrawList list;
    char digits[16];
    int32_t frame = 0;
    // Warm up: rasterise the glyphs and grow the buffers once.
    for (int32_t i = 0; i < 3; ++i) {
        platform::BuildUiDrawList(screen.scene, 1920, 1080, list);
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        if (rewriteCounter) {
            // Four digits: the same glyphs every frame once warm.
            const auto end =
                std::to_chars(digits, digits + sizeof(digits), 1000 + frame % 9000).ptr;
            screen.counter->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
            ++frame;
        }
        platform::BuildUiDrawList(screen.scene, 1920, 1080, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Covers the whole loop, so the SetText calls are counted along with the list building when
    // the counter is rewritten.
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // Four vertices make one quad.
    state.counters["quads"] = static_cast<double>(list.vertices.size() / 4);
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void BM_Ui_LayoutAndDrawList_100Widgets(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_Ui_LayoutAndDrawList_100Widgets)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_Ui_LayoutAndDrawList_100Widgets_CounterRewritten(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_Ui_LayoutAndDrawList_100Widgets_CounterRewritten)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// What the renderer adds on the CPU to leave the scene unshaded behind the opaque rectangles
// of the same screen: every quad's corners and the texels its filter reaches are read.
void BM_Ui_OpaqueQuads_100Widgets(benchmark::State& state) {
    Screen screen;
    platform::UiDrawList list;
    // Built once, outside the loop: the list is only input here, and its cost belongs to the
    // benchmarks above.
    platform::BuildUiDrawList(screen.scene, 1920, 1080, list);
    std::vector<uint32_t> opaque;
    // A first call lets the result vector grow before allocations are counted.
    platform::FindOpaqueUiQuads(list, opaque);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        platform::FindOpaqueUiQuads(list, opaque);
        benchmark::DoNotOptimize(opaque.data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // Quads are counted by indices here, six for the two triangles of each; the opaque result is
    // also divided by six, so the two counters compare directly.
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    state.counters["opaque_quads"] = static_cast<double>(opaque.size() / 6);
}
BENCHMARK(BM_Ui_OpaqueQuads_100Widgets)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The canvas's own frame step on the same screen: layout and hit testing for one held touch.
void BM_Ui_CanvasInput_100Widgets(benchmark::State& state) {
    Screen screen;
    platform::InputState input;
    input.SetScreenSize(1920, 1080);
    // Taking y upwards and pivots at the centre, this lands on the first row's first button: the
    // panel begins at 960 - 900 = 60, the button spans 80 to 360, and the row's middle is at 1080
    // - 60 = 1020.
    input.TouchDown(0, {300.0f, 1020.0f});
    screen.canvas->Layout();
    // The press itself is handled here, after a layout has placed the rectangles it is tested
    // against. BeginFrame then moves the input on, so the loop meets a touch already held, not a
    // new press on each pass.
    screen.canvas->ProcessInput(input);
    input.BeginFrame();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        screen.canvas->Layout();
        screen.canvas->ProcessInput(input);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_Ui_CanvasInput_100Widgets)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
