/*
 * Builds the car tiles and colour swatches and passes each choice straight on to AccountData,
 * which holds the selected car and its colour. Init creates the tiles and connects the swatches;
 * OnEnabled then restores the stored choice through SelectCar and SelectColor, the same methods
 * that handle a new one. SelectColor and ShownSwatches ask the account which car is meant, so
 * SelectCar has to store the car before it deals with colours. Tiles, swatches and frames are
 * matched by index alone: position n belongs to car or colour n.
 */
#include "menus/car_menu.h"

#include <algorithm>
#include <optional>
#include <string>

#include "localization/localization_manager.h"
#include "menus/car_selection.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "presentation/player_car.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"

namespace game {

namespace {

// The pointer leads into the ResourcesManager's own list, so use it at once and do not keep it. It
// is null when there is no manager or the car has no palette.
const std::vector<glm::vec4>* PaletteOf(int32_t carNumber) {
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (resources == nullptr || carNumber < 0 ||
        carNumber >= static_cast<int32_t>(resources->CarColorPalettes.size())) {
        return nullptr;
    }
    return &resources->CarColorPalettes[static_cast<size_t>(carNumber)].color;
}

// Accepts any index, negative ones included, and answers null for a missing entry as well as for
// an empty reference.
template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size())
               ? list[static_cast<size_t>(index)].Get()
               : nullptr;
}

void SetObjectActive(platform::Component* component, bool active) {
    if (component != nullptr) {
        component->gameObject().SetActive(active);
    }
}

}  // namespace

void CarMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("carSelection", carSelection);
    fields.Read("ScrollView", ScrollView);
    fields.Read("Content", Content);
    fields.Read("ColorBar", ColorBar);
    fields.Read("ColorsAnchor", ColorsAnchor);
    fields.Read("ColorSelections", ColorSelections);
    fields.Read("carsText", carsText);
    fields.Read("hintText", hintText);
}

void CarMenu::Init() {
    // Set ahead of the guard, so calling Init on a menu already built still makes it the current
    // Instance.
    Instance = this;
    if (initialized) {
        return;
    }
    Menu::Init();
    if (!hintText) {
        if (platform::Transform* hint = transform().Find("Hint")) {
            hintText = hint->gameObject().GetComponent<platform::Text>();
        }
    }
    carCount = AccountData::maxCarsToUnlock;
    platform::RectTransform* content = Content.Get();
    if (content != nullptr) {
        content->SetSizeDelta({static_cast<float>(carCount) * kTileSpacing, 300.0f});
    }
    carSelections.clear();
    // Tiles are centred on the content's origin: 4 cars would stand at -750, -250, 250 and 750
    // within a width of 2000. Without a tile template or content no tile is made, and
    // carSelections stays empty.
    for (int32_t n = 0; n < carCount && carSelection != nullptr && content != nullptr; ++n) {
        platform::GameObject& tile = scene().Instantiate(*carSelection, &content->transform());
        CarSelection* car = tile.GetComponent<CarSelection>();
        if (auto* rect = tile.GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition({static_cast<float>(n) * kTileSpacing -
                                           static_cast<float>(carCount) * kTileSpacing / 2.0f +
                                           kTileSpacing / 2.0f,
                                       0.0f});
            rect->SetLocalScale({1.0f, 1.0f, 0.0f});
        }
        if (car != nullptr) {
            car->Init(n, false);
        }
        // Added even when the component is missing, because Tile uses the position in this list as
        // the car number.
        carSelections.emplace_back(car);
    }
    Colors.clear();
    count = 0;
    if (platform::GameObject* anchor = ColorsAnchor.Get()) {
        for (platform::Transform* child : anchor->transform().children()) {
            platform::GameObject& swatch = child->gameObject();
            // A child without an Image still takes an entry, which keeps the swatch numbers in
            // step with the children.
            Colors.emplace_back(swatch.GetComponent<platform::Image>());
            if (platform::Button* button = swatch.GetComponent<platform::Button>()) {
                const platform::Ref<CarMenu> self(this);
                // The listener holds a Ref and resolves it at each click, doing nothing if the
                // menu can no longer be found. The number is copied when the listener is made, so
                // the later ++count does not alter it: the first swatch keeps 0, the second 1.
                button->onClick.AddListener([self, i = count] {
                    if (CarMenu* menu = self.Get()) {
                        menu->SelectColor(i);
                    }
                });
            }
            ++count;
        }
    }
}

void CarMenu::OnEnabled() {
    if (!initialized) {
        Init();
    }
    const AccountData* account = AccountData::Instance.Get();
    if (account == nullptr) {
        return;
    }
    RefreshAllCars();
    SelectCar(account->GetSelectedCar());
    // SelectCar ends by selecting the colour itself, but it returns early for a car that is still
    // locked. This call marks the stored colour in that case too.
    SelectColor(account->GetSelectedColorNumber(account->GetSelectedCar()));
}

void CarMenu::Show() {
    Menu::Show();
    if (platform::Text* title = carsText.Get()) {
        title->SetText(Localized(LocalizedString::CARS));
    }
    RefreshAllCars();
}

CarSelection* CarMenu::Tile(int32_t carNumber) const {
    return At(carSelections, carNumber);
}

void CarMenu::RefreshAllCars() {
    const AccountData* account = AccountData::Instance.Get();
    if (account == nullptr) {
        return;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(carSelections.size()); ++i) {
        if (CarSelection* tile = Tile(i)) {
            // unlockedCars is the highest unlocked car number, not a count: a value of 2 means
            // cars 0, 1 and 2 are open. SelectCar applies the same limit.
            tile->UpdateUnlock(account->unlockedCars >= i);
        }
    }
}

void CarMenu::SelectCar(int32_t carNumber) {
    AccountData* account = AccountData::Instance.Get();
    if (account == nullptr || carNumber > account->unlockedCars ||
        !AccountData::IsCarNumber(carNumber)) {
        return;
    }
    // The old tile must be cleared before SetSelectedCar, since afterwards the account names the
    // new car. Choosing the same car again switches its tile off and then on, so it ends up
    // selected.
    if (CarSelection* previous = Tile(account->GetSelectedCar())) {
        previous->SelectCar(false);
    }
    account->SetSelectedCar(carNumber);
    if (CarSelection* tile = Tile(carNumber)) {
        tile->SelectCar(true);
    }
    SetColorBar(carNumber);
    SelectColor(account->GetSelectedColorNumber(carNumber));
}

// The smaller of palette and frame count: 6 colours with 5 frames show 5 swatches. Without an
// account or a palette the answer is 0.
int32_t CarMenu::ShownSwatches() const {
    const AccountData* account = AccountData::Instance.Get();
    const std::vector<glm::vec4>* palette =
        account != nullptr ? PaletteOf(account->GetSelectedCar()) : nullptr;
    const auto frames = static_cast<int32_t>(ColorSelections.size());
    return palette != nullptr ? std::min(static_cast<int32_t>(palette->size()), frames) : 0;
}

void CarMenu::SetColorBar(int32_t carNumber) {
    const std::vector<glm::vec4>* palette = PaletteOf(carNumber);
    const auto frames = static_cast<int32_t>(ColorSelections.size());
    const int32_t shown =
        palette != nullptr ? std::min(static_cast<int32_t>(palette->size()), frames) : 0;
    if (platform::RectTransform* bar = ColorBar.Get()) {
        // For 5 swatches the bar is 5 * 132 + 133 = 793 wide; with none shown only the margin is
        // left.
        bar->SetSizeDelta(
            {static_cast<float>(shown) * kSwatchSpacing + kColorBarMargin, kColorBarHeight});
    }
    // Goes through all frames, not just the shown ones, so that swatches left over from a car with
    // a longer palette are hidden. Reading the palette below needs no null check, because shown is
    // above 0 only when there is one.
    for (int32_t i = 0; i < frames; ++i) {
        platform::Image* frame = At(ColorSelections, i);
        platform::Image* swatch = At(Colors, i);
        SetObjectActive(frame, i < shown);
        SetObjectActive(swatch, i < shown);
        if (i < shown && swatch != nullptr) {
            swatch->SetColor((*palette)[static_cast<size_t>(i)]);
        }
    }
}

void CarMenu::SelectColor(int32_t colorNumber) {
    AccountData* account = AccountData::Instance.Get();
    if (account == nullptr) {
        return;
    }
    // Every frame is first made fully transparent, so at most one is visible afterwards. Whether a
    // frame object is active at all is decided by SetColorBar.
    for (const auto& frame : ColorSelections) {
        if (platform::Image* image = frame.Get()) {
            image->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    // The tint falls back to the palette's first colour for a number beyond the palette (see
    // AccountData::GetCarColor); the frame goes round the colour the car really shows.
    const std::vector<glm::vec4>* palette = PaletteOf(account->GetSelectedCar());
    const int32_t paletteSize = palette != nullptr ? static_cast<int32_t>(palette->size()) : 0;
    // With a palette of 4, colour 6 or -1 puts the frame round swatch 0. A valid colour that has
    // no swatch, such as number 5 when only 5 are shown, gets no frame.
    const int32_t used = colorNumber >= 0 && colorNumber < paletteSize ? colorNumber : 0;
    if (used < ShownSwatches()) {
        if (platform::Image* frame = At(ColorSelections, used)) {
            frame->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        }
    }
    // The number is passed on as received, not the index used for the frame. RefreshColor is given
    // no colour, so this has to happen before the tile is refreshed.
    account->SetSelectedColorNumber(account->GetSelectedCar(), colorNumber);
    if (CarSelection* tile = Tile(account->GetSelectedCar())) {
        tile->RefreshColor();
    }
}

}  // namespace game

namespace game {

void CarMenu::ShowStarsNeeded(int32_t carNumber) {
    const AccountData* account = AccountData::Instance.Get();
    platform::Text* hint = hintText.Get();
    if (account == nullptr || hint == nullptr) {
        return;
    }
    // A car needing 20 stars gives 6 when the player has 14; with 25 stars the limit makes it 0
    // instead of -5.
    const int32_t needed =
        std::max(AccountData::StarsRequiredForCar(carNumber) - account->sumOfStars, 0);
    std::string line = Localized(LocalizedString::CAR_NEEDS_STARS);
    const size_t slot = line.find("{0}");
    // The 3 is the length of "{0}". Only the first placeholder is filled, and a translation
    // without one is shown unchanged.
    if (slot != std::string::npos) {
        line.replace(slot, 3, std::to_string(needed));
    }
    hint->SetText(line);
}

void CarMenu::OnUpdate() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::Y)) {
        return;
    }
    // An empty result leaves the colour as it is. Otherwise the key takes the same path as a click
    // on a swatch, so the frame, the stored number and the tile all follow.
    if (const std::optional<int32_t> next = PlayerCar::NextColorNumber()) {
        SelectColor(*next);
    }
}

}  // namespace game
