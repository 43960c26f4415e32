/*
 * Reads, saves and prints one trading post of a country. Read goes through the block key by key
 * and hands the location to SetLocation, which stores the province id and then moves the map
 * symbol there. SaveEntries writes back the three keys that Read accepts, and Write wraps it in a
 * node that calls it on this same object, so the trading post must outlive any such call.
 */
#include "world/TradingPost.h"

#include <algorithm>

#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/ScriptFile.h"
#include "world/Province.h"

namespace {
constexpr int32_t kSpriteKindTradingPost = 5;
} // namespace

CTradingPost::CTradingPost()
    : CSettlement(SpriteKey{kSpriteKindTradingPost, kSpriteCultureNone, kSpriteActionNone,
                            kSpriteDirectionNone, kSpriteLevelNone}) {}

int32_t CTradingPost::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_ERROR)
            continue; // a key without "=": reported, the next field follows
        if (result != FIELD_READ)
            return result;
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_NAME:
            if (value.code == TOKEN_STRING)
                SetName(value.text);
            break;
        case KW_LEVEL:
            // Out-of-range levels are pulled in, not refused: 7.5 becomes 6 and -1 becomes 0.
            level = std::clamp(TokenToFloat(value.text), 0.0f, kMaxLevel);
            break;
        case KW_LOCATION:
            SetLocation(TokenToInt(value.text));
            break;
        default:
            in.ReportError("TradingPost : Unexpected field");
            // A nested block needs two skips: this one leaves the nested block, the next one the
            // trading post's own.
            if (value.code == TOKEN_OPEN_BRACE)
                SkipRestOfBlock(in); // the nested block
            SkipRestOfBlock(in);
            return FIELD_ERROR;
        }
    }
}

CDataBlock* CTradingPost::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CTradingPost::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_NAME).String(GetName().Bytes().c_str());
    // The fraction is lost on saving: 2.7 is written as 2.
    out.Field(KW_LEVEL).Int(static_cast<int32_t>(level));
    out.Field(KW_LOCATION).Int(GetProvinceId());
}

void CTradingPost::SetLocation(int32_t provinceId) {
    SetProvinceId(provinceId);
    // Looked up after the id is stored. With no such province the symbol and flag stay as they
    // were.
    const CProvince* province = GetProvince();
    if (!province)
        return;
    m_symbol.PlaceAt(province->symbolPosition.x, province->symbolPosition.y);
    m_symbol.Show();
    UpdateFlag();
}

void CTradingPost::Dump() const {
    ConsolePrint("%%BLUE TradePost %%WHITE %s\n", GetName().Shown().c_str());
    ConsolePrint("Level %%GREEN %d\n", static_cast<int32_t>(level));
    ConsolePrint("Location %%GREEN %d\n", GetProvinceId());
}
