#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_flow/menu_type.h"
#include "game_types/danger_type.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/screen_builder.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

class Menu;

// The single controller of the screens and of the game clock: shows one screen at a time,
// keeps the back stack (the menu queue), sets the shared furniture for each screen, and
// starts, pauses and resumes runs. A run starts or resumes only after a countdown of about
// three seconds of real time, during which the game clock stands still.
class MenuManager : public platform::Component {
public:
    // What the exit confirmation confirms.
    enum class ExitType : int32_t { exit_run = 0, exit_game = 1 };

    // Set during set-up; never cleared.
    static inline platform::Ref<MenuManager> Instance;

    platform::Ref<platform::Image> Background;
    platform::Ref<platform::Text> UnlockedStars;
    platform::Ref<platform::Text> StartCounter;
    platform::Ref<platform::GameObject> Overlay;
    platform::Ref<platform::GameObject> SpeedBoost;
    platform::Ref<platform::GameObject> PopUps;
    platform::Ref<platform::Image> BackButton;
    std::array<platform::Ref<Menu>, kMenuTypeCount> menus;
    MenuType startingMenu = MenuType::MainMenu;
    ExitType exitType = ExitType::exit_game;
    std::vector<MenuType> menuQueue;  // the back stack; the last entry is on show
    platform::RoutineHandle resumeGameCoroutine;
    float ResumeTimer = 0.0f;  // seconds of countdown left
    // How long the scene stays in view, slowed, between a fault and its summary; 0 shows the
    // summary at once.
    float faultViewSeconds = 0.0f;

    void Init();
    void ShowMenu(MenuType type, bool addToQueue = true);
    void HideLastMenu();
    void HideAll();
    void Back();
    MenuType LastInQueue() const { return menuQueue.back(); }
    Menu* GetMenu(MenuType type) const;

    void ShowAchievementMenu() { ShowMenu(MenuType::AchievementMenu); }
    void ShowCarMenu() { ShowMenu(MenuType::CarMenu); }
    void ShowInfoMenu() { ShowMenu(MenuType::InfoMenu); }
    void ShowMainMenu() { ShowMenu(MenuType::MainMenu); }
    void ShowSettingsMenu() { ShowMenu(MenuType::SettingsMenu); }
    void ShowTutorialMenu() { ShowMenu(MenuType::TutorialMenu); }
    void ShowReadyMenu() { ShowMenu(MenuType::ReadyMenu); }
    void ShowEducationalPanelMenu() { ShowMenu(MenuType::EducationalPanelMenu); }
    void ShowPauseMenu();
    void ShowConfirmExitRunMenu();
    void ShowConfirmExitGameMenu();
    void ShowSummaryMenu(DangerType dangerType);
    // A fault ended the run: the scene stays in view for faultViewSeconds, then the summary.
    void ShowFaultView(DangerType dangerType);
    bool inFaultView() const { return static_cast<bool>(faultViewRoutine_); }
    // Ends the player's run, whether under way, paused or over, clears its road and makes the
    // main screen the only one in the back stack, so that no Back leads into the run again.
    void LeaveRun();
    // A run of the player's exists (under way, counting down, paused or showing its summary)
    // exactly while its in-run screen is in the back stack.
    bool RunExists() const;
    // The P key: pauses a run under way and resumes a paused one; elsewhere it does nothing.
    void TogglePause();

    void PauseGame();
    void Resume();
    void Play();
    // A fresh road for the drive behind the starting screen, with the clock running and no
    // countdown; the starting screen then lets the drive show through its background.
    void StartAttractDrive();
    void EnableStartCounter(bool enabled);
    // The account's stars on the stars label: collected of all there are to collect.
    void UpdateNumberOfStars();
    void ShowNumberOfStars(int32_t collected, int32_t toCollect);

    // The targets screens' buttons may name, each reaching the manager of the moment.
    static platform::ScreenActions ButtonActions();

    void ReadFields(platform::FieldReader& fields) override;

    // A run in progress is paused when the window loses focus or the phone sends the game to
    // the background; only the player resumes it.
    void PauseOnFocusLoss();

protected:
    void OnCreated() override;
    void OnFrame() override { PauseOnFocusLoss(); }

private:
    platform::Routine ResumeGame();
    platform::Routine FaultView(DangerType dangerType);
    void StopFaultView();
    void SetFurniture(MenuType type);
    void SetStartCounter(int32_t digit);

    // The screens' references resolve here once the tree is built; set-up moves them into menus.
    std::vector<platform::Ref<Menu>> pendingScreens_;
    int32_t shownDigit_ = -1000;
    platform::RoutineHandle faultViewRoutine_;
};

}  // namespace game
