/*
 * Turns leader blocks of the text format into CLeader objects and back. Reading runs field by
 * field: Read loops over the block and hands each key to ReadLeaderField, which the monarch reader
 * can share through its flag, and only after the closing brace does Read settle the id, the dates
 * and the country. Writing goes through SaveEntries, either straight into an open block or later
 * through the node that Write returns. Both directions use the same pair of keyword and category
 * conversions.
 */
#include "military/units/Leader.h"

#include "country/core/Country.h"
#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"
#include "world/Province.h"

ObjectId NewLoadedObjectId() {
    ObjectId id = NewObjectId();
    id.type = kFirstPlayerIdType;
    return id;
}

namespace leader_block {

int32_t CategoryOfKeyword(uint32_t keyword, bool allowPrivateer) {
    switch (keyword) {
    case KW_GENERAL:
        return LEADER_GENERAL;
    case KW_ADMIRAL:
        return LEADER_ADMIRAL;
    case KW_CONQUISTADOR:
        return LEADER_CONQUISTADOR;
    case KW_EXPLORER:
        return LEADER_EXPLORER;
    case KW_MONARCH:
        return LEADER_MONARCH;
    case KW_PRIVATEER:
        // A refused privateer gives the same -1 as an unknown word, so the caller reports both
        // alike.
        return allowPrivateer ? LEADER_PRIVATEER : -1;
    default:
        return -1;
    }
}

uint32_t KeywordOfCategory(int32_t category) {
    switch (category) {
    case LEADER_GENERAL:
        return KW_GENERAL;
    case LEADER_ADMIRAL:
        return KW_ADMIRAL;
    case LEADER_CONQUISTADOR:
        return KW_CONQUISTADOR;
    case LEADER_EXPLORER:
        return KW_EXPLORER;
    case LEADER_PRIVATEER:
        return KW_PRIVATEER;
    // LEADER_MONARCH has no case of its own and is answered here.
    default:
        return KW_MONARCH;
    }
}

} // namespace leader_block

void CLeader::SetName(const std::string& name) {
    m_name = TypedText(name.substr(0, kMaxObjectNameLength));
}

void CLeader::SetCountry(CCountry* country) {
    m_country = country;
    // With null the pointer is cleared but the number of the last country stays.
    if (country)
        m_countryNumber = country->GetNumber();
}

// The leader's entries are streamed when the block is written.
CDataBlock* CLeader::Write() const {
    // The lambda holds only the leader's address: the leader must outlive the node, and the values
    // saved are those at the time of writing.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CLeader::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_ID).Id(GetId());
    out.Field(KW_NAME).String(m_name.Bytes().c_str());
    out.Field(KW_CATEGORY).Word(leader_block::KeywordOfCategory(category));
    out.Field(KW_LOCATION).Int(location);
    out.Field(KW_RANK).Int(rank);
    out.Field(KW_FIRE).Int(fire);
    out.Field(KW_SHOCK).Int(shock);
    out.Field(KW_SIEGE).Int(siege);
    out.Field(KW_MOVEMENT).Int(manoeuvre);
    // Left out at 0, the member's default, so a new leader reading the block still ends up with 0.
    if (special != 0)
        out.Field(KW_SPECIAL).Int(special);
    SaveDate(out.Field(KW_STARTDATE), startDate);
    SaveDate(out.Field(KW_DEATHDATE), endDate);
}

bool CLeader::ReadLeaderField(CFieldReader& in, bool monarchBlock) {
    const Token& value = in.value;
    // The plain number keys only choose their target here and break to the shared store at the
    // end; the other known keys return by themselves. A new case that breaks must set this
    // pointer.
    int32_t* number = nullptr;
    switch (in.key.code) {
    case KW_NAME:
        if (value.code == TOKEN_STRING)
            SetName(value.text);
        return true;
    case KW_LOCATION:
        // A monarch has no location of its own.
        if (monarchBlock || value.code != TOKEN_NUMBER)
            return true;
        if (IsProvinceLocation(TokenToInt(value.text)))
            location = TokenToInt(value.text);
        else
            in.ReportError("Illegal province ID");
        return true;
    case KW_RANK:
        number = &rank;
        break;
    case KW_MANUEVER:
    case KW_MOVEMENT:
        number = &manoeuvre;
        break;
    case KW_FIRE:
        number = &fire;
        break;
    case KW_SHOCK:
        number = &shock;
        break;
    case KW_SIEGE:
        number = &siege;
        break;
    case KW_SPECIAL:
        number = &special;
        break;
    case KW_STARTDATE:
    case KW_DEATHDATE:
    case KW_ENDDATE:
        if (value.code == TOKEN_OPEN_BRACE)
            (in.key.code == KW_STARTDATE ? startDate : endDate).Read(in);
        else
            in.ReportError(monarchBlock ? "No left curly" : "no left curly");
        return true;
    case KW_CATEGORY: {
        // An unknown category is reported but keeps the former value, and the block reads on.
        const int32_t read = leader_block::CategoryOfKeyword(value.code, !monarchBlock);
        if (read >= 0)
            category = read;
        else
            in.ReportError("unknown leader type");
        return true;
    }
    case KW_REMARK:
        return true;
    case KW_ID:
        if (value.code == TOKEN_OPEN_BRACE) {
            ObjectId id;
            id.Read(in);
            // A monarch made alike on every machine: its kind of ids goes
            // on after it.
            NoteSharedObjectId(id);
            SetId(id);
        }
        return true;
    default:
        return false;
    }
    // The values are multiplied and set against each other in the unit and
    // combat rules: a damaged file's are held where those stay in range.
    if (value.code == TOKEN_NUMBER)
        *number = TokenToIntInRange(value.text, -kLeaderValueLimit, kLeaderValueLimit);
    // A value that is no number leaves the field as it was, yet the key counts as known.
    return true;
}

int32_t CLeader::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result != FIELD_READ)
            break; // the block's "}" was taken
        if (!ReadLeaderField(in, false)) {
            in.ReportError("Leader : unexpected field");
            return FIELD_ERROR;
        }
    }
    // Decided only after the whole block, since the id may stand anywhere in it. A historical
    // leader without one keeps its null id.
    if (!IsHistorical() && GetId().IsNull())
        SetId(NewLoadedObjectId());
    // Only the year moves: a start in March 1650 with an end in January 1640 becomes March 1639,
    // which lies before the end whatever the month and day.
    if (startDate.IsAfter(endDate))
        startDate.year = static_cast<int16_t>(endDate.year - 1);
    SetCountry(in.currentCountry);
    return FIELD_BLOCK_END;
}
