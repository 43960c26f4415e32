// Fuzz target: arbitrary bytes as the file a player chooses in the
// single-player set-up, read as the set-up reads it: the shield selector
// reads the header (a saved game's options go into the settings), the
// option file the header names is taken, every nation's player-name entry
// is split as the player-name match splits it, and the victory values and
// ratings are held to their rules. Whatever the bytes: no crash, no read
// past a text, at most twenty shields and the options inside their rows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/screens/SinglePlayerScreen.h"
#include "frontend/screens/VictoryConditionPanel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        BuildKeywordIndex();
        g_config = std::make_unique<CConfig>();
        return true;
    }();
    (void)ready;
    g_config->FillDefaults();

    fuzz::InScratchFolder folder;
    folder.WriteFile("scenarios/chosen.ovg", data, size);
    {
        CShieldSelector selector("scenarios\\chosen");
        fuzz::Check(selector.shieldCount >= 0 &&
                    selector.shieldCount <= CShieldSelector::kMaxShields);
        if (ScenarioInfo* info = selector.info) {
            for (uint32_t i = 0; i < info->nationCount; ++i) {
                const CSelectableNation* nation = info->nations[info->nationOrder[i]].get();
                if (!nation)
                    continue;
                std::string country;
                std::string player;
                if (SplitPlayerNameEntry(nation->playerName, country, player))
                    fuzz::Check(country.size() + 3 + player.size() == nation->playerName.size());
                for (int32_t rating : {nation->countryDifficulty, nation->countryEconomy,
                                       nation->countryMilitary, nation->countryDiplomacy}) {
                    const int32_t held = CScenarioInfoPanel::HeldRating(rating, 2);
                    fuzz::Check(held >= 1 && held <= 5);
                }
            }
            fuzz::Check(CVictoryConditionPanel::ClampDeathmatch(info->endYear) >= 10);
            // The option file the header names, as choosing the file takes it.
            if (!info->optionFile.empty())
                g_config->LoadFrom(info->optionFile);
        }
        for (const GameOptionRange& range : kGameOptionRanges)
            fuzz::Check(g_config->GetWord(range.offset) <= range.highest);
        for (int32_t i = 0; i < selector.shieldCount; ++i)
            selector.SelectCountry(selector.CountryAt(i));
    }
    g_scenarioInfo.reset();
    return 0;
}
