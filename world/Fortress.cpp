/*
 * Saves and loads a fortress's level, date and expansion flag, and keeps a port's map symbol in
 * step with its fleets and its province. Read takes back the fields that SaveEntries writes and
 * caps the level on the way in. A port does nothing in UpdateState until Attach has bound it; from
 * then on AddUnit and RemoveUnit set the symbol's level, while Draw looks up the blockade and the
 * shipyard afresh each time.
 */
#include "world/Fortress.h"

#include <algorithm>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"
#include "engine/Palette.h"
#include "world/City.h"
#include "world/Province.h"

float CapFortressLevel(float level) {
    // NaN fails both tests and ends at 0.
    return level >= kMaxFortressLevel ? kMaxFortressLevel : (level > 0.0f ? level : 0.0f);
}

// CFortress --------------------------------------------------------------------------

CDataBlock* CFortress::Write() const {
    // The lambda holds only the this pointer, so the fortress must still exist whenever the block
    // calls it.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CFortress::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_LEVEL).Float(level);
    SaveDate(out.Field(KW_DATE), date);
    out.Field(KW_INCREASE).Bool(increase != 0);
}

int32_t CFortress::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_LEVEL:
            if (value.code != TOKEN_NUMBER)
                break;
            // Only the whole part counts: "4.000000" gives 4, "5.8" gives 5, and 9 is capped to 6.
            if (const int32_t whole = TokenToInt(value.text); whole < 0) {
                in.ReportError("Fortress : level below 0");
                level = 0.0f;
            } else {
                level = CapFortressLevel(static_cast<float>(whole));
            }
            break;
        case KW_DATE:
            if (value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            // Only the end of the file stops the reading here; after any other result of the date
            // the loop goes on with the next key.
            if (const int32_t read = date.Read(in); read == FIELD_END_OF_FILE)
                return read;
            break;
        case KW_INCREASE:
            // Any word but yes leaves the flag as it was.
            if (value.code == KW_YES)
                increase = 1;
            break;
        default:
            in.ReportError("Fortress : Unexpected field");
            return FIELD_ERROR;
        }
    }
}

// CPort ------------------------------------------------------------------------------

CPort::CPort()
    : m_symbol(SpriteKey{kSpriteKindPort, kSpriteCultureNone, kSpriteActionNone,
                         kSpriteDirectionNone, kLevelEmpty}) {
    m_symbol.Show();
}

CPort::~CPort() = default;

void CPort::Attach(int32_t provinceId) {
    // The range is tested before the lookup; a failed Attach returns early and leaves an earlier
    // binding untouched.
    const CProvince* province = provinceId >= kFirstProvinceId && provinceId <= kLastProvinceId
                                    ? ::GetProvince(provinceId)
                                    : nullptr;
    if (!province)
        return;
    m_provinceId = provinceId;
    m_seaZone = province->portSeaZone;
    m_symbol.PlaceAt(province->portPosition.x, province->portPosition.y);
}

void CPort::AddUnit(CIdEntity* fleet) {
    if (!fleet || m_fleets.Contains(fleet))
        return;
    // Tested before the append, since only the first fleet changes the symbol.
    if (m_fleets.IsEmpty())
        m_symbol.SetLevel(kLevelFleets);
    m_fleets.AddTail(fleet);
}

void CPort::RemoveUnit(CIdEntity* fleet) {
    m_fleets.Remove(fleet);
    if (m_fleets.IsEmpty())
        m_symbol.SetLevel(kLevelEmpty);
}

CIdEntity* CPort::GetFirstFleet() const {
    CLinkedList<CIdEntity>::CListPosition node = nullptr;
    // Nodes marked removed or holding no item are passed over.
    for (m_fleets.GetHeadPosition(node); node; CLinkedList<CIdEntity>::MoveNext(node))
        if (!node->removed && node->item)
            return node->item;
    return nullptr;
}

void CPort::UpdateState() {
    // An unattached port still has province 0 and is left alone.
    const CProvince* province = m_provinceId > 0 ? ::GetProvince(m_provinceId) : nullptr;
    if (!province)
        return;
    m_symbol.SetAction(province->blockaded ? kActionBlockade : kSpriteActionNone);
    const CCity* city = province->GetCity();
    if (city && city->HasImprovement(CCity::IMPROVEMENT_SHIPYARD))
        m_symbol.SetKind(kKindShipyard);
}

void CPort::Draw(int32_t param) {
    UpdateState();
    if (CMapSprite* sprite = m_symbol.GetSprite()) {
        SpriteWorld& picture = sprite->GetSprite();
        const int32_t table = picture.paletteTable;
        // Only the normal table is swapped for the dimmed one; a sprite with another table keeps
        // it.
        if (dimNext && table == kPaletteNormal)
            picture.paletteTable = kPaletteHalf;
        if (visible)
            sprite->Draw(param);
        // The table is put back so that the dimming doesn't outlast this drawing.
        picture.paletteTable = table;
    }
    // Cleared even when nothing was drawn, so a request never carries over to a later call.
    dimNext = 0;
}
