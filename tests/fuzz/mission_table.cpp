// Fuzz target: arbitrary bytes as "db\missions.csv", read as start-up reads
// it. Whatever the file holds, the reading ends, and every definition kept
// has a type 0..10, a province on the map or a country slot, and a region of
// the table; the candidate query answers only definitions of its type.
#include <cstddef>
#include <cstdint>

#include "dialogs/missions/MissionTable.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/Province.h"
#include "world/WorldNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder folder;
    folder.WriteFile("db/missions.csv", data, size);
    LoadMissionTable();
    uint32_t kept = 0;
    for (const CMissionDefList& list : g_missionTable) {
        for (size_t i = 0; i < list.GetCount(); ++i) {
            const CMissionDef* def = list.Get(i);
            fuzz::Check(def->type < kMissionTypes);
            switch (MissionClassOfType(def->type)) {
            case EMissionClass::Province:
                fuzz::Check(def->GetObjective() >= static_cast<uint32_t>(kFirstProvinceId) &&
                            def->GetObjective() <= static_cast<uint32_t>(kLastProvinceId));
                break;
            case EMissionClass::Region:
                fuzz::Check(def->GetRegion() < static_cast<uint32_t>(kRegionCount));
                [[fallthrough]];
            case EMissionClass::Country:
                fuzz::Check(def->GetObjective() < kCountrySlots);
                break;
            }
            ++kept;
        }
    }
    fuzz::Check(kept == g_missionCount);
    for (uint32_t type = 0; type <= kMissionTypes; ++type)
        for (const CMissionDef* def : GetMissionCandidatesIn(1, type, 1500))
            fuzz::Check(def->type == type && def->firstYear <= 1500 && def->lastYear >= 1500);
    FreeMissionTable();
    return 0;
}
