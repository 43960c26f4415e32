// The scenario header written in a running game: the countries in play and
// the scenario give the nations' counts, the game type and the option file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/ObjectId.h"
#include "tests/data/ScenarioHeaderFixture.h"
#include "world/Scenario.h"

namespace {

class ScenarioHeaderWriteTest : public test::ScenarioHeaderFixture {
protected:
    void SetUp() override {
        ScenarioHeaderFixture::SetUp();
        SetCountryTagSource(FindCountryTagOfNumber);
    }
    void TearDown() override {
        DeleteAllCountries();
        g_scenario.reset();
        g_gameType = 0;
        ScenarioHeaderFixture::TearDown();
    }
};

TEST_F(ScenarioHeaderWriteTest, WritingTakesTheCurrentGameAndRoundTrips) {
    ASSERT_EQ(Read(info,
                   "name = \"Age\" gametype = 3 set_difficulty = 4 "
                   "ENG = { missiontype = 3 vpcondition = 5 countrymilitary = 2 } HAB = { } }"),
              0);
    g_gameType = 2;
    g_config->SetWord(ConfigOffset::kDifficulty, 1);
    g_scenario = std::make_unique<CScenario>();
    g_scenario->fileName = "scenarios\\age.ovg";
    CCountry* england = CCountry::Create(1);
    england->m_treasury = 1234.9f;
    CCountry::Create(3)->m_treasury = -0.5f;
    CIdObject played(ObjectId(4712, 9));
    CIdObject other(ObjectId(4713, 4));
    CIdObject broadcast(ObjectId(65534, 70)); // outside the players' types: passed over

    const std::string text = Print(KW_HEADER, info.Write());
    EXPECT_NE(text.find("gametype = 2 "), std::string::npos);
    EXPECT_NE(text.find("set_difficulty = 1 "), std::string::npos);
    EXPECT_NE(text.find("saved = yes "), std::string::npos);
    EXPECT_NE(text.find("optionfile = \"scenarios\\age.ovg.cfg\""), std::string::npos);
    EXPECT_EQ(info.optionFile, "scenarios\\age.ovg.cfg");
    EXPECT_NE(text.find("id = { type = 4712 id = 9 } "), std::string::npos);
    EXPECT_NE(text.find("id = { type = 4713 id = 4 } "), std::string::npos);
    EXPECT_EQ(text.find("65534"), std::string::npos);
    EXPECT_NE(text.find("ENG = {"), std::string::npos);
    EXPECT_NE(text.find("missiontype = 3 "), std::string::npos);
    EXPECT_NE(text.find("numgold = 1234 "), std::string::npos);
    EXPECT_NE(text.find("numgold = 0 "), std::string::npos);
    EXPECT_EQ(text.find("vpcondition"), std::string::npos);
    EXPECT_EQ(text.find("playername"), std::string::npos);

    // Read back (after "header = {") and written again: the same bytes.
    ScenarioInfo again;
    reader.Close();
    OpenText(text);
    for (int i = 0; i < 3; ++i)
        File().Next();
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_TRUE(again.saved);
    EXPECT_EQ(again.nations[1]->nationMissionType, 2);
    EXPECT_EQ(Print(KW_HEADER, again.Write()), text);
}

// The header names, for each player's type in use, the highest number of
// its ids, in the types' order, whatever the order and mix of the ids
// registered: entities and plain objects, lower numbers after higher, ids
// numbered 0 and types outside the players'.
TEST_F(ScenarioHeaderWriteTest, IdsNameTheHighestNumberOfEachTypeInUseInTheTypesOrder) {
    const std::vector<std::pair<ObjectId, bool>> ids = {
        // (id, as an entity)
        {ObjectId(4714, 3), false}, {ObjectId(4712, 40), true},  {ObjectId(4712, 7), false},
        {ObjectId(4714, 12), true}, {ObjectId(4714, 5), false},  {ObjectId(4712, 41), false},
        {ObjectId(4716, 0), false}, {ObjectId(4711, 90), false}, {ObjectId(65534, 80), true},
        {ObjectId(9422, 2), false}, {ObjectId(9423, 6), false},  {ObjectId(4713, 1), true},
    };
    InitIdRegistries(g_nullId);
    std::vector<std::unique_ptr<CIdObject>> objects;
    std::vector<std::unique_ptr<CIdEntity>> entities;
    for (const auto& [id, entity] : ids) {
        if (entity) {
            entities.push_back(std::make_unique<CIdEntity>());
            entities.back()->SetId(id);
        } else {
            objects.push_back(std::make_unique<CIdObject>(id));
        }
    }
    auto written = [this] {
        const std::string text = Print(KW_HEADER, info.Write());
        std::string ids;
        for (size_t at = text.find("id = {"); at != std::string::npos;
             at = text.find("id = {", at + 1))
            ids += text.substr(at, text.find('}', at) - at + 2);
        return ids;
    };
    EXPECT_EQ(written(), "id = { type = 4712 id = 41 } id = { type = 4713 id = 1 } "
                         "id = { type = 4714 id = 12 } id = { type = 9422 id = 2 } ");
    // The holders of the highest numbers gone: the next below in either
    // registry, and a type with none left is not named.
    std::erase_if(objects, [](const auto& object) {
        return object->GetId() == ObjectId(4712, 41) || object->GetId() == ObjectId(9422, 2);
    });
    std::erase_if(entities,
                  [](const auto& entity) { return entity->GetId() == ObjectId(4714, 12); });
    EXPECT_EQ(written(), "id = { type = 4712 id = 40 } id = { type = 4713 id = 1 } "
                         "id = { type = 4714 id = 5 } ");
}

} // namespace
