#pragma once

#include <cstdint>
#include <vector>

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class TemplateAsset;
class Text;
}  // namespace platform

namespace game {

class CarSelection;

// The choice of car and colour: a scrolling row of car tiles and, below it, the swatches of
// the selected car's palette. Every choice is stored at once; there is no confirm step.
class CarMenu : public Menu {
public:
    static constexpr float kTileSpacing = 500.0f;    // between neighbouring car tiles
    static constexpr float kSwatchSpacing = 132.0f;  // colour bar width per swatch
    static constexpr float kColorBarMargin = 133.0f;
    static constexpr float kColorBarHeight = 110.0f;

    static inline platform::Ref<CarMenu> Instance;

    const platform::TemplateAsset* carSelection = nullptr;  // the car tile
    platform::Ref<platform::ScrollRect> ScrollView;
    platform::Ref<platform::RectTransform> Content;
    platform::Ref<platform::RectTransform> ColorBar;
    std::vector<platform::Ref<CarSelection>> carSelections;
    int32_t count = 0;     // swatches: the children of ColorsAnchor
    int32_t carCount = 0;  // cars: the progress record's maximum
    platform::Ref<platform::GameObject> ColorsAnchor;
    std::vector<platform::Ref<platform::Image>> Colors;
    std::vector<platform::Ref<platform::Image>> ColorSelections;  // one frame per swatch
    platform::Ref<platform::Text> carsText;
    // The line under the cars: a hint, or what a locked car tapped still needs. The screen's
    // "Hint" label unless the template names another.
    platform::Ref<platform::Text> hintText;

    void Init() override;
    void Show() override;
    void RefreshAllCars();
    void SelectCar(int32_t carNumber);
    void SetColorBar(int32_t carNumber);
    void SelectColor(int32_t colorNumber);
    // A locked car tapped: the hint line says how many more stars unlock it.
    void ShowStarsNeeded(int32_t carNumber);
    // The Y key gives the selected car its next colour.
    void OnUpdate() override;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnEnabled() override;

private:
    CarSelection* Tile(int32_t carNumber) const;
    // Swatches shown for the selected car: its palette's length, at most one per frame.
    int32_t ShownSwatches() const;
};

}  // namespace game
