#include "menus/car_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "menus/car_menu.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"

namespace game {

namespace {

// The picture of the car, or of the last car there is a picture for.
const platform::Sprite* PictureOf(const std::vector<const platform::Sprite*>& sprites,
                                  int32_t carNumber) {
    // An empty list would make the last index -1, and std::clamp is undefined when its upper bound
    // is below its lower one.
    if (sprites.empty()) {
        return nullptr;
    }
    const auto last = static_cast<int32_t>(sprites.size()) - 1;
    // With 5 pictures, car 6 gets picture 4, and a negative number gets picture 0.
    return sprites[static_cast<size_t>(std::clamp(carNumber, 0, last))];
}

template <class T>
void Enable(const platform::Ref<T>& graphic, bool enabled) {
    if (T* found = graphic.Get()) {
        found->SetEnabled(enabled);
    }
}

}  // namespace

void CarSelection::ReadFields(platform::FieldReader& fields) {
    fields.Read("carImage", carImage);
    fields.Read("carMask", carMask);
    fields.Read("selected", selected);
    fields.Read("locked", locked);
    fields.Read("starsToUnlockText", starsToUnlockText);
    fields.Read("carNumber", carNumber);
}

void CarSelection::OnCreated() {
    if (platform::Button* button = gameObject().GetComponent<platform::Button>()) {
        const platform::Ref<CarSelection> self(this);
        button->onClick.AddListener([self] {
            if (CarSelection* tile = self.Get()) {
                tile->SelectCarInMenu();
            }
        });
    }
}

// The second argument is ignored. Init leaves the lock's appearance alone, so UpdateUnlock has to
// follow.
void CarSelection::Init(int32_t number, bool /*unlocked*/) {
    carNumber = number;
    // A new tile is not the selected one until the menu says so.
    SelectCar(false);
    if (platform::Text* text = starsToUnlockText.Get()) {
        text->SetText(std::to_string(AccountData::StarsRequiredForCar(carNumber)));
    }
}

// Swaps the pictures only if the resources manager and the image both exist, but sets the lock,
// star count and mask either way. The mask's picture and tint are left alone for a locked car,
// whose mask is disabled.
void CarSelection::UpdateUnlock(bool unlocked) {
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    platform::Image* picture = carImage.Get();
    if (resources != nullptr && picture != nullptr) {
        if (unlocked) {
            picture->SetSprite(PictureOf(resources->UnlockedCar, carNumber));
            if (platform::Image* mask = carMask.Get()) {
                mask->SetSprite(PictureOf(resources->CarMask, carNumber));
            }
        } else {
            picture->SetSprite(PictureOf(resources->LockedCar, carNumber));
        }
    }
    if (unlocked) {
        RefreshColor();
    }
    Enable(locked, !unlocked);
    Enable(starsToUnlockText, !unlocked);
    Enable(carMask, unlocked);
    // The lock's object carries whatever the tile's design hangs on it (a star beside the
    // count), which must go with it.
    if (platform::Image* lock = locked.Get()) {
        lock->gameObject().SetActive(!unlocked);
    }
}

void CarSelection::SelectCarInMenu() {
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlayUIClick();
    }
    CarMenu* menu = CarMenu::Instance.Get();
    const AccountData* account = AccountData::Instance.Get();
    if (menu == nullptr || account == nullptr) {
        return;
    }
    if (carNumber > account->unlockedCars) {
        menu->ShowStarsNeeded(carNumber);
    } else {
        menu->SelectCar(carNumber);
    }
}

// Switches the highlight and nothing else; the choice itself is stored by CarMenu::SelectCar.
void CarSelection::SelectCar(bool select) {
    Enable(selected, select);
}

void CarSelection::RefreshColor() {
    const AccountData* account = AccountData::Instance.Get();
    platform::Image* mask = carMask.Get();
    if (account != nullptr && mask != nullptr) {
        // Asks for the colour of this tile's own car, not the selected one, so unselected tiles
        // keep their own tint.
        mask->SetColor(account->GetCarColor(carNumber));
    }
}

}  // namespace game
