#pragma once
// CTutorialScreen: the main game screen of the player's country in a
// tutorial scenario. It follows the tutorial's script one step at a time on
// the loop ticks: a step does something to the game (a message that pauses
// it, arrows, provinces set up, merchants granted, buttons disabled ...) or
// waits until the player has done something (armies raised, provinces
// discovered or settled, a merchant placed ...). The country factory makes
// it through g_countryVariants.tutorialScreen.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogs/tutorial/TutorialScript.h"
#include "gamescreen/MainScreen.h"

class CInfoArrow;

class CTutorialScreen : public CMainScreen {
public:
    explicit CTutorialScreen(uint32_t number);
    ~CTutorialScreen() override;

    // Reads the script; an empty name reads "db\tutorial.csv". The steps
    // read before stay ahead of the new ones.
    void LoadScript(const std::string& file);
    // The step driver: takes the next step when none is current and carries
    // out the current one (nothing while the scenario holds the clock).
    void RunStep();

    // A loop tick runs the driver and reaches every arrow; then the main
    // game screen's handling.
    int HandleMessage(COVEvent& event) override;
    // The main game screen's pass; after the sidebar pass (2) a current
    // arrow step turns into its arrows, and the arrows are drawn last (5).
    void DrawScreen(int32_t pass) override;

    // 100 while colonisation always succeeds, else the country's chance.
    int32_t GetColonisationChance(int32_t province) const override;
    // A current merchant check counts the province first.
    int OnExecMerchantSuccess(COVEvent& event) override;
    // Cavalry only once the script allows it; no artillery or warships.
    bool MayRaiseCavalry() const override { return m_cavalryAllowed; }
    bool MayRaiseArtillery() const override { return false; }
    bool MayRaiseWarships() const override { return false; }
    // No war until a declaration step of the script (one that names no
    // country declares none, and only allows war).
    bool CanDeclareWarOn(int64_t n) const override;
    // Every step has run: none is left but one the script waits at for good
    // (a keyword of a later edition).
    bool LessonsComplete() const override;

    const std::deque<std::unique_ptr<CTutorialStep>>& Steps() const { return m_steps; }
    const CTutorialStep* CurrentStep() const { return m_current.get(); }
    int32_t GetRememberedProvince() const { return m_rememberedProvince; }
    uint32_t GetMessageShown() const { return m_messageShown; }
    bool AlwaysSucceeds() const { return m_alwaysSucceed; }
    bool WarAllowed() const { return m_warAllowed; }
    const std::vector<std::unique_ptr<CInfoArrow>>& Arrows() const { return m_arrows; }

private:
    // Carries out the current step; true when it is done.
    bool CarryOut(CTutorialStep& step);
    bool ShowMessage(CTutorialStep& step);
    // Whether the listed provinces (one, or all with the all flag) pass.
    template <class Test> bool CheckValues(const CTutorialStep& step, Test test) const;
    bool ProvinceIsSettled(int32_t id) const;
    bool ProvinceHasCity(int32_t id) const;
    bool ProvinceIsCleared(int32_t id) const;
    int32_t CountUnits(bool fleets) const;
    void GrantMerchants(const CTutorialStep& step);
    void SetButtons(const CTutorialStep& step, bool enable);
    void MakeArrows(const CTutorialStep& step);
    void PostPause(uint32_t type) const;

    std::deque<std::unique_ptr<CTutorialStep>> m_steps;
    int32_t m_rememberedProvince = 0;
    uint32_t m_messageShown = 0;
    std::unique_ptr<CTutorialStep> m_current;
    bool m_alwaysSucceed = false;
    bool m_warAllowed = false;
    bool m_cavalryAllowed = false;
    std::vector<std::unique_ptr<CInfoArrow>> m_arrows;
    // The provinces the merchant successes named while the current merchant
    // check ran.
    std::set<int32_t> m_merchantProvinces;
};
