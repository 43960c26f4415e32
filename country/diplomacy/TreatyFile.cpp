/*
 * Turns treaty blocks of a token file into live alliances and wars, and writes them back. The
 * nested readers for ids and dates fold every outcome into block end or end of file, so a bad
 * field costs one block and not the whole load. The list readers build on the same rule and add a
 * treaty to its global list only after its block was read to the end. None of them is called by
 * name from outside: a static initialiser puts them into the hook tables, through which loading,
 * saving and clearing reach them.
 */
#include "country/diplomacy/TreatyFile.h"

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "world/GlobalsTreaties.h"
#include "world/ScenarioSteps.h"

namespace {

// A nested read that stopped on a field it does not take leaves the rest of
// its block in the file.
int32_t FinishNestedRead(CFieldReader& in, int32_t result) {
    // The reader stopped inside the block, so the rest is consumed here and the caller goes on as
    // after a good read.
    if (result == FIELD_ERROR) {
        PassOverRestOfBlock(in);
        return FIELD_BLOCK_END;
    }
    return result == FIELD_BLOCK_END ? FIELD_BLOCK_END : FIELD_END_OF_FILE;
}

} // namespace

int32_t ReadObjectIdBlock(CFieldReader& in, ObjectId& id) {
    // The value still holds the "{" that opened this block. Left there, an error before the next
    // value would make PassOverValue skip one block too many.
    in.value.code = 0;
    return FinishNestedRead(in, id.Read(in));
}

int32_t ReadDateBlock(CFieldReader& in, CDate& date) {
    in.value.code = 0;
    return FinishNestedRead(in, date.Read(in));
}

void PassOverValue(CFieldReader& in) {
    if (in.value.code == TOKEN_OPEN_BRACE) {
        SkipRestOfBlock(in);
        // Cleared so that a second call does not take the same brace for another open block.
        in.value.code = 0;
    }
}

void PassOverRestOfBlock(CFieldReader& in) {
    // The inner block goes first; otherwise its "}" would be taken for the end of the enclosing
    // one.
    PassOverValue(in);
    SkipRestOfBlock(in);
}

CDataBlock* MakeIdBlock(const ObjectId& id) {
    return SaveAsTree([&id](CSaveWriter& out) { SaveIdBlock(out, id); });
}

void SaveIdBlock(CSaveWriter& out, const ObjectId& id) {
    out.Open();
    out.Field(KW_TYPE).Int(id.type);
    out.Field(KW_ID).Int(static_cast<int32_t>(id.number));
    out.Close();
}

int32_t ReadYesNo(CFieldReader& in, const char* context) {
    if (in.value.code == KW_YES)
        return 1;
    if (in.value.code == KW_NO)
        return 0;
    in.ReportError(context);
    // As a condition -1 counts as true, so callers must test for it before storing the answer as a
    // flag.
    return -1;
}

// ---------------------------------------------------------------------------
// The treaties inside "globaldata", and the start-up step that derives the
// relation flags from them

namespace {

// A block that was read whole (or passed over after an error) lets the
// globals go on; only the end of the file stops them.
int32_t GoOnUnlessEnded(int32_t result) {
    return result == FIELD_END_OF_FILE ? FIELD_END_OF_FILE : FIELD_BLOCK_END;
}

int32_t ReadAllianceIntoList(CFieldReader& in) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    const int32_t result = alliance->Read(in);
    // On any other result the half-read alliance is freed on return.
    if (result == FIELD_BLOCK_END)
        g_alliances.push_back(std::move(alliance));
    return GoOnUnlessEnded(result);
}

int32_t ReadWarIntoList(CFieldReader& in) {
    auto war = std::make_unique<CWar>();
    const int32_t result = war->Read(in);
    // A war lacking a side is dropped although its block was read whole, and loading continues.
    if (result == FIELD_BLOCK_END && war->HasBothSides())
        g_wars.push_back(std::move(war));
    return GoOnUnlessEnded(result);
}

void WriteAlliances(CSaveWriter& globals) {
    for (const auto& alliance : g_alliances)
        globals.Field(KW_ALLIANCE).Node(alliance->Write());
}

void WriteWars(CSaveWriter& globals) {
    for (const auto& war : g_wars)
        globals.Field(KW_WAR).Node(war->Write());
}

void ClearTreaties() {
    g_alliances.clear();
    g_wars.clear();
    // Peace offers go too, although no hook here reads or writes them.
    g_peaceOffers.clear();
}

const bool g_treatiesRegistered = [] {
    GlobalsTreatyHooks& hooks = g_globalsTreaties;
    hooks.readAlliance = &ReadAllianceIntoList;
    hooks.readWar = &ReadWarIntoList;
    hooks.writeAlliances = &WriteAlliances;
    hooks.writeWars = &WriteWars;
    hooks.allianceCount = [] { return static_cast<uint32_t>(g_alliances.size()); };
    hooks.warCount = [] { return static_cast<uint32_t>(g_wars.size()); };
    hooks.clearAll = &ClearTreaties;
    hooks.endStaleWars = &EndStaleWars;
    g_scenarioSteps.rebuildDiplomaticStatus = &RebuildDiplomaticStatus;
    return true;
}();

} // namespace

uint32_t CountryOfTagToken(CFieldReader& in, const Token& token, const char* context) {
    const int32_t number = token.code == TOKEN_STRING ? FindCountryByTag(token.text) : 0;
    // 0 doubles as the failure answer, so number 0 is refused like -1 or 99.
    if (number > 0 && static_cast<uint32_t>(number) < kCountrySlots)
        return static_cast<uint32_t>(number);
    CTokenFile* file = in.GetTokenFile();
    ReportTokenError(context, token.text, "", "", file->GetLine(), file->GetFileName());
    return 0;
}
