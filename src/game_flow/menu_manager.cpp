/*
 * Moves the player between screens and sets the clock that goes with each. The queue holds the
 * path of open screens: ShowMenu cuts it back or extends it, and Back acts on its last entry. Two
 * routines count real time, so they advance while the game clock is slowed or stopped: the
 * countdown before a run goes on, and the look at a fault before its summary. Both end by setting
 * the clock, so whoever takes over the screen first stops the routine that would otherwise change
 * the clock later.
 */
#include "game_flow/menu_manager.h"

#include <algorithm>
#include <functional>
#include <string>

#include "audio/audio_manager.h"
#include "game_flow/fault_view.h"
#include "game_flow/game_state.h"
#include "game_flow/menu.h"
#include "game_flow/stars_account.h"
#include "menus/summary_menu.h"
#include "platform/engine.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "road/segment_manager.h"

namespace game {

namespace {

// Just under 3, because the digit shown is the truncated time plus one: 2.9999 shows 3, where a
// full 3.0 would show 4 on a frame in which no time has passed.
constexpr float kCountdownSeconds = 2.9999f;

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* found = object.Get()) {
        found->SetActive(active);
    }
}

void SetImageShown(const platform::Ref<platform::Image>& image, bool shown) {
    if (platform::Image* found = image.Get()) {
        found->gameObject().SetActive(shown);
    }
}

// Runs f on the manager of the moment, if there is one.
template <class F>
std::function<void()> OnManager(F f) {
    // The manager is looked up at the press and not at the binding, since OnCreated binds the
    // buttons before Init sets Instance.
    return [f] {
        if (MenuManager* manager = MenuManager::Instance.Get()) {
            f(*manager);
        }
    };
}

}  // namespace

void MenuManager::ReadFields(platform::FieldReader& fields) {
    fields.Read("Background", Background);
    fields.Read("UnlockedStars", UnlockedStars);
    fields.Read("StartCounter", StartCounter);
    fields.Read("Overlay", Overlay);
    fields.Read("SpeedBoost", SpeedBoost);
    fields.Read("PopUps", PopUps);
    fields.Read("BackButton", BackButton);
    fields.Read("menus", pendingScreens_);
    fields.Read("faultViewSeconds", faultViewSeconds);
    // GetMenu uses the number of a menu type as the index, so a screen left out of the list would
    // move the later ones to the wrong types.
    if (fields.Has("menus") && pendingScreens_.size() != menus.size()) {
        fields.Fail("menus", "expected " + std::to_string(menus.size()) +
                                 " screens, one per menu type in order");
    }
    // The names are listed one by one, so a new menu type needs its entry added here as well.
    fields.ReadEnum("startingMenu", startingMenu,
                    {kMenuTypeNames[0], kMenuTypeNames[1], kMenuTypeNames[2], kMenuTypeNames[3],
                     kMenuTypeNames[4], kMenuTypeNames[5], kMenuTypeNames[6], kMenuTypeNames[7],
                     kMenuTypeNames[8], kMenuTypeNames[9], kMenuTypeNames[10], kMenuTypeNames[11],
                     kMenuTypeNames[12]});
}

void MenuManager::OnCreated() {
    // Both sizes bound the loop: a short list leaves the remaining slots as they were, and a long
    // one is cut.
    for (size_t i = 0; i < pendingScreens_.size() && i < menus.size(); ++i) {
        menus[i] = pendingScreens_[i];
    }
    pendingScreens_.clear();
    platform::BindScreenActions(gameObject(), ButtonActions());
    platform::Application::SetTargetFrameRate(platform::Application::refreshRate());
    Init();
}

void MenuManager::Init() {
    Instance = this;
    // With an empty queue ShowMenu hides nothing, so screens that the scene left switched on are
    // put away here first.
    HideAll();
    ShowMenu(startingMenu);
    if (StarsAccount* account = StarsAccount::Instance.Get()) {
        account->RecalculateSumOfStars();
    }
    UpdateNumberOfStars();
}

// Null for a type out of range and for a slot whose screen is missing, so callers must check the
// result.
Menu* MenuManager::GetMenu(MenuType type) const {
    const auto index = static_cast<size_t>(type);
    return index < menus.size() ? menus[index].Get() : nullptr;
}

void MenuManager::HideLastMenu() {
    if (menuQueue.empty()) {
        return;
    }
    if (Menu* menu = GetMenu(LastInQueue())) {
        menu->Hide();
    }
}

void MenuManager::HideAll() {
    for (const auto& slot : menus) {
        if (Menu* menu = slot.Get()) {
            menu->Hide();
        }
    }
}

void MenuManager::ShowMenu(MenuType type, bool addToQueue) {
    // This must come before the queue changes, because the screen to hide is found through the
    // last entry.
    HideLastMenu();
    const auto found = std::find(menuQueue.begin(), menuQueue.end(), type);
    if (found != menuQueue.end()) {
        // A screen already on the path is returned to and not stacked twice: with MainMenu,
        // InGameUI and PauseMenu queued, showing InGameUI drops PauseMenu.
        menuQueue.erase(found + 1, menuQueue.end());
    } else if (addToQueue) {
        menuQueue.push_back(type);
    }
    SetActive(SpeedBoost, false);
    SetFurniture(type);
    if (Menu* menu = GetMenu(type)) {
        menu->Show();
    }
}

void MenuManager::SetFurniture(MenuType type) {
    bool overlay = true;
    bool background = true;
    // There is something to go back to only above the first screen. ShowMenu updates the queue
    // before it calls this, so the new screen is already counted.
    bool backButton = menuQueue.size() > 1;
    switch (type) {
        case MenuType::InGameUI:
            overlay = false;
            background = false;
            backButton = false;
            break;
        case MenuType::PauseMenu:
            background = false;
            backButton = true;
            break;
        case MenuType::SummaryMenu:
            background = false;
            backButton = false;
            break;
        case MenuType::ConfirmExitMenu:
            // The question about leaving a run keeps the road in sight, the one about leaving the
            // game covers it. It follows that exitType must be set before ShowMenu.
            background = exitType == ExitType::exit_game;
            backButton = false;
            break;
        case MenuType::MainMenu:
            // The drive behind it is the starting screen's picture; its own panels keep the
            // texts readable.
            background = !(GameState::Instance.Get() != nullptr && GameState::Instance->attract);
            break;
        default:
            break;
    }
    SetActive(Overlay, overlay);
    SetImageShown(Background, background);
    if (platform::Image* image = BackButton.Get()) {
        image->SetEnabled(backButton);
    }
}

// What Back does depends on the screen on top: it pauses a run, asks before leaving a paused one,
// leaves from the summary and elsewhere goes down one screen, asking before the game is left from
// the lowest.
void MenuManager::Back() {
    if (menuQueue.empty()) {
        return;
    }
    if (inFaultView()) {
        // Back skips the look at the fault.
        StopFaultView();
        ShowSummaryMenu(GameState::Instance.Get() != nullptr ? GameState::Instance->lastDangerType
                                                             : DangerType::NoDanger);
        return;
    }
    switch (LastInQueue()) {
        case MenuType::InGameUI:
            ShowPauseMenu();
            return;
        case MenuType::PauseMenu:
            ShowConfirmExitRunMenu();
            return;
        case MenuType::SummaryMenu:
            LeaveRun();
            return;
        default:
            if (menuQueue.size() < 2) {
                ShowConfirmExitGameMenu();
                return;
            }
            // Hidden before the pop, since afterwards the last entry is the screen below and
            // ShowMenu would hide only that one.
            HideLastMenu();
            menuQueue.pop_back();
            if (LastInQueue() == MenuType::PauseMenu) {
                PauseGame();
            }
            // The type is the last entry already, so ShowMenu leaves the queue as it is.
            ShowMenu(LastInQueue(), false);
            return;
    }
}

// Acts only on the run and its pause screen; on other screens it does nothing.
void MenuManager::TogglePause() {
    if (menuQueue.empty() || inFaultView()) {
        return;
    }
    if (LastInQueue() == MenuType::InGameUI) {
        ShowPauseMenu();
    } else if (LastInQueue() == MenuType::PauseMenu) {
        Resume();
    }
}

// The run's screen stays in the queue beneath the pause, the summary and whatever is opened from
// them, so its presence anywhere means that a run is there.
bool MenuManager::RunExists() const {
    return std::find(menuQueue.begin(), menuQueue.end(), MenuType::InGameUI) != menuQueue.end();
}

void MenuManager::LeaveRun() {
    // The fault view is stopped first, or its routine would open the summary of a run that has
    // been left.
    StopFaultView();
    ClearFaultView();
    PauseGame();
    if (GameState* state = GameState::Instance.Get()) {
        // The run stops before its road is cleared, so the road's objects no longer count as in
        // play while they go.
        state->LeaveRun();
    }
    if (SegmentManager* road = SegmentManager::Instance.Get()) {
        road->Clear();
    }
    HideLastMenu();
    // Nothing of the run stays on the path, so Back on the main menu asks about leaving the game.
    menuQueue.clear();
    ShowMenu(MenuType::MainMenu);
}

// The run's screen is on top during the countdown too, so losing focus then stops the countdown
// through PauseGame.
void MenuManager::PauseOnFocusLoss() {
    if (platform::Input::focusLost() && !menuQueue.empty() && LastInQueue() == MenuType::InGameUI &&
        !inFaultView()) {
        ShowPauseMenu();
    }
}

void MenuManager::ShowPauseMenu() {
    PauseGame();
    ShowMenu(MenuType::PauseMenu);
}

void MenuManager::ShowConfirmExitRunMenu() {
    exitType = ExitType::exit_run;
    ShowMenu(MenuType::ConfirmExitMenu);
}

void MenuManager::ShowConfirmExitGameMenu() {
    exitType = ExitType::exit_game;
    ShowMenu(MenuType::ConfirmExitMenu);
}

void MenuManager::ShowFaultView(DangerType dangerType) {
    // A second fault replaces the look at the first, and the summary then names the later one.
    StopFaultView();
    if (faultViewSeconds <= 0.0f) {
        ShowSummaryMenu(dangerType);
        return;
    }
    // A countdown left running would set the clock back to full speed in the middle of the slowed
    // view.
    if (resumeGameCoroutine) {
        StopRoutine(resumeGameCoroutine);
    }
    EnableStartCounter(false);
    BeginFaultView();
    faultViewRoutine_ = StartRoutine(FaultView(dangerType));
}

platform::Routine MenuManager::FaultView(DangerType dangerType) {
    float left = faultViewSeconds;
    while (left > 0.0f) {
        co_await platform::next_frame();
        // Real time is counted, because the game clock is slowed: at a scale of 0.3, 1.5 real
        // seconds move the scene by only 0.45.
        left -= platform::Time::unscaledDeltaTime();
    }
    // The clock stands for a frame before the summary, so that what follows it starts from a
    // still clock, as after any summary.
    platform::Time::SetTimeScale(0.0f);
    co_await platform::next_frame();
    // Cleared before the summary opens, because ShowSummaryMenu calls StopFaultView, which would
    // otherwise stop the routine that is running this very line.
    faultViewRoutine_ = {};
    ShowSummaryMenu(dangerType);
}

void MenuManager::StopFaultView() {
    if (faultViewRoutine_) {
        StopRoutine(faultViewRoutine_);
        faultViewRoutine_ = {};
    }
}

void MenuManager::ShowSummaryMenu(DangerType dangerType) {
    StopFaultView();
    PauseGame();
    ShowMenu(MenuType::SummaryMenu);
    // The reason is set after ShowMenu, since a screen fills itself from the current state as it
    // is shown. The cast gives null when the slot is empty or holds another kind of screen.
    if (auto* summary = dynamic_cast<SummaryMenu*>(GetMenu(MenuType::SummaryMenu))) {
        summary->SetLoseReason(dangerType);
    }
}

void MenuManager::PauseGame() {
    EnableStartCounter(false);
    platform::Time::SetTimeScale(0.0f);
    if (resumeGameCoroutine) {
        // The countdown's sound is stopped along with its routine, or it would play on over the
        // pause screen.
        if (AudioManager* audio = AudioManager::Instance.Get()) {
            if (platform::AudioSource* countdown = audio->UICountdown.Get()) {
                countdown->Stop();
            }
        }
        StopRoutine(resumeGameCoroutine);
    }
}

// Used both to go on after a pause and to begin a run from Play; in either case the clock runs
// only once the countdown is over.
void MenuManager::Resume() {
    ShowMenu(MenuType::InGameUI);
    EnableStartCounter(true);
    ResumeTimer = kCountdownSeconds;
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlayUICountdown();
    }
    // A countdown already running just continues with the timer refilled above; a second routine
    // would take each frame's time off twice.
    if (!resumeGameCoroutine) {
        resumeGameCoroutine = StartRoutine(ResumeGame());
    }
}

platform::Routine MenuManager::ResumeGame() {
    platform::Time::SetTimeScale(0.0f);
    while (ResumeTimer > 0.0f) {
        ResumeTimer -= platform::Time::unscaledDeltaTime();
        // 2.5 left shows 3 and 0.5 shows 1. The cast truncates toward zero, so the digit is still
        // 1 on the last step, when the timer slips just below 0.
        SetStartCounter(static_cast<int32_t>(ResumeTimer) + 1);
        co_await platform::next_frame();
    }
    EnableStartCounter(false);
    platform::Time::SetTimeScale(1.0f);
    // The empty handle lets the next Resume start a new countdown.
    resumeGameCoroutine = {};
}

void MenuManager::SetStartCounter(int32_t digit) {
    platform::Text* label = StartCounter.Get();
    // The text is rewritten only when the digit changes, not on every frame of the countdown.
    if (label == nullptr || digit == shownDigit_) {
        return;
    }
    shownDigit_ = digit;
    label->SetText(std::to_string(digit));
}

void MenuManager::Play() {
    // A press handled during a frame, after its clock stepped, starts the run before the next
    // frame: otherwise the new run's cars would move on a step that belongs to the menu, and a
    // run begun by a click would not be the run its recording plays again.
    if (platform::Engine::ClockStepped()) {
        platform::Engine::BetweenFrames([] {
            // The manager is looked up again, since the one that took the press may be gone when
            // this runs.
            if (MenuManager* menus = Instance.Get()) {
                menus->Play();
            }
        });
        return;
    }
    StopFaultView();
    ClearFaultView();
    SetImageShown(Background, false);
    SetActive(Overlay, false);
    // The run's state comes before the road, so a kept run's random generator is in place by the
    // time the road is built.
    if (GameState* state = GameState::Instance.Get()) {
        state->NewGame();
    }
    if (SegmentManager* road = SegmentManager::Instance.Get()) {
        if (!road->warm()) {
            road->WarmPool();  // what the menu's frames have not warmed yet
        }
        road->Init();
    }
    Resume();
}

void MenuManager::StartAttractDrive() {
    // A countdown still running would put its digits over the starting screen and stop the clock
    // for a drive that begins at once.
    if (resumeGameCoroutine) {
        StopRoutine(resumeGameCoroutine);
    }
    EnableStartCounter(false);
    if (GameState* state = GameState::Instance.Get()) {
        state->NewAttractDrive();
    }
    if (SegmentManager* road = SegmentManager::Instance.Get()) {
        road->Init();
    }
    platform::Time::SetTimeScale(1.0f);
    if (!menuQueue.empty() && LastInQueue() == MenuType::MainMenu) {
        // The main menu may have been shown before attract was set, with its background covering
        // the road; now the furniture is worked out again.
        SetFurniture(MenuType::MainMenu);
    }
}

void MenuManager::EnableStartCounter(bool enabled) {
    platform::Text* label = StartCounter.Get();
    // The object is switched only on a real change, so repeated calls do not set off its enabling
    // hooks again.
    if (label != nullptr && label->gameObject().activeSelf() != enabled) {
        label->gameObject().SetActive(enabled);
    }
}

void MenuManager::UpdateNumberOfStars() {
    if (const StarsAccount* account = StarsAccount::Instance.Get()) {
        ShowNumberOfStars(account->CollectedStarsInAll(), account->StarsToCollectInAll());
    }
}

void MenuManager::ShowNumberOfStars(int32_t collected, int32_t toCollect) {
    if (platform::Text* label = UnlockedStars.Get()) {
        label->SetText(std::to_string(collected) + "/" + std::to_string(toCollect));
    }
}

// Buttons find their action by these names, so a name changed here must change in the screens too.
// Menu::OnCreated starts from the same list, which lets any screen use them.
platform::ScreenActions MenuManager::ButtonActions() {
    return {
        {"Back", OnManager([](MenuManager& m) { m.Back(); })},
        {"Play", OnManager([](MenuManager& m) { m.Play(); })},
        {"Resume", OnManager([](MenuManager& m) { m.Resume(); })},
        {"ShowPauseMenu", OnManager([](MenuManager& m) { m.ShowPauseMenu(); })},
        {"ShowAchievementMenu", OnManager([](MenuManager& m) { m.ShowAchievementMenu(); })},
        {"ShowCarMenu", OnManager([](MenuManager& m) { m.ShowCarMenu(); })},
        {"ShowInfoMenu", OnManager([](MenuManager& m) { m.ShowInfoMenu(); })},
        {"ShowMainMenu", OnManager([](MenuManager& m) { m.ShowMainMenu(); })},
        {"ShowSettingsMenu", OnManager([](MenuManager& m) { m.ShowSettingsMenu(); })},
        {"ShowControlsMenu", OnManager([](MenuManager& m) { m.ShowMenu(MenuType::ControlsMenu); })},
        {"ShowTutorialMenu", OnManager([](MenuManager& m) { m.ShowTutorialMenu(); })},
        {"ShowReadyMenu", OnManager([](MenuManager& m) { m.ShowReadyMenu(); })},
        {"ShowEducationalPanelMenu",
         OnManager([](MenuManager& m) { m.ShowEducationalPanelMenu(); })},
        {"ShowConfirmExitRunMenu", OnManager([](MenuManager& m) { m.ShowConfirmExitRunMenu(); })},
        {"ShowConfirmExitGameMenu", OnManager([](MenuManager& m) { m.ShowConfirmExitGameMenu(); })},
    };
}

}  // namespace game
