// Fuzz target: arbitrary bytes as the body of a country's mission block
// (after its "{"). Reading must end without touching memory it does not
// own; a mission read has its values within their ranges, and what it
// writes reads back into a mission that writes the same text.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "dialogs/missions/Mission.h"
#include "engine/ObjectId.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Print(CDataBlock* block, const char* path) {
    CNodeRef<CDataNode> held(new CDataAssignment(KW_MISSION, block));
    {
        CFieldReader out;
        out.Open(path, "w");
        fuzz::Check(held->Write(out, 0) == FIELD_WRITTEN);
        out.Close();
    }
    return ReadWhole(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::AnswerBoxesWithIgnore();
        BuildKeywordIndex();
        SetCountryTagSource(FindCountryTagOfNumber);
        for (uint32_t number = 1; number <= 3; ++number)
            AddCountry(std::make_unique<CCountry>(number));
        return true;
    }();
    (void)ready;

    fuzz::InScratchFolder folder;
    folder.WriteFile("block.txt", data, size);
    InitIdRegistries(g_nullId);
    {
        CFieldReader in;
        in.Open("block.txt", "r");
        std::unique_ptr<CMission> mission = ReadMission(CountryOfNumber(1), in);
        in.Close();
        if (mission) {
            std::string why;
            fuzz::Check(IsValidMission(*mission, why));
            fuzz::Check(!mission->GetId().IsNull());
            const std::string printed = Print(mission->Write(), "first.txt");
            mission.reset(); // its id is free for the copy
            CFieldReader again;
            again.Open("first.txt", "r");
            for (int i = 0; i < 3; ++i)
                fuzz::Check(again.GetTokenFile()->Next() == 1);
            std::unique_ptr<CMission> copy = ReadMission(CountryOfNumber(1), again);
            again.Close();
            fuzz::Check(copy != nullptr);
            fuzz::Check(Print(copy->Write(), "second.txt") == printed);
        }
    }
    // The registries stay for the next input, whose InitIdRegistries
    // empties them.
    return 0;
}
