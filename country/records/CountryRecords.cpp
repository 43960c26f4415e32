/*
 * Reads, writes and keeps up to date the small records a country holds, and answers two questions
 * of date against the game timer. The readers share one pattern: a loop takes fields until the
 * block closes, and an unexpected key is reported and then either passed over or made to end the
 * read with an error. The writers return a CSavedBlock whose function reads the record through its
 * this pointer, so the record must still exist when that function runs. Monarchs are made, written
 * and deleted through the hooks in g_countryMilitary, and blocks that cannot become monarchs are
 * kept as read.
 */
#include "country/records/CountryRecords.h"

#include <algorithm>
#include <cstring>

#include "country/core/Country.h"
#include "country/diplomacy/TreatyFile.h"
#include "country/messages/PayloadChecks.h"
#include "country/seams/CountryMilitary.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"

namespace {

// Without a game timer today is a default CDate, so the date functions below still work with no
// game running.
CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

} // namespace

// ---------------------------------------------------------------------------
// CMinister

int CMinister::HandleMessage(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_SET_MINISTER: {
        const auto& payload = event.Payload();
        const ObjectId id = payload.Get(MinisterPayload::kMinister);
        // An update is meant for the minister already in office; without the flag any id is
        // accepted and replaces the present one.
        if (payload.Get(MinisterPayload::kUpdate) != 0 && id != m_id)
            return EVENT_CONSUMED;
        const int32_t values[] = {payload.Get(MinisterPayload::kAdm),
                                  payload.Get(MinisterPayload::kMil),
                                  payload.Get(MinisterPayload::kDip)};
        // All three values are checked before anything is assigned, so a refused message leaves
        // the minister exactly as he was. The array runs ADM, MIL, DIP, and the assignments below
        // rely on that order.
        for (int32_t value : values)
            if (!IsFigureWithin(value, kRulerValueRange, "minister", event.GetReceiver().number))
                return EVENT_CONSUMED;
        m_id = id;
        adm = values[0];
        mil = values[1];
        dip = values[2];
        SetName(payload.Get(MinisterPayload::kName).c_str());
        return EVENT_NOT_HANDLED;
    }
    case EVT_REMOVE_MINISTER:
        // Only the id is cleared; the name and the values stay. MatchesId refuses a null id, so
        // nobody matches this minister any more.
        m_id = g_nullId;
        return EVENT_NOT_HANDLED;
    default:
        return EVENT_CONSUMED;
    }
}

int CMinister::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        // ReadFieldOrClose takes the closing brace itself, so unlike the loops built on ReadField
        // no extra Next() is needed here.
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_NAME:
            SetName(in.value.text);
            break;
        case KW_ID:
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            if (ReadObjectIdBlock(in, m_id) == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            break;
        case KW_ADM:
            adm = TokenToInt(in.value.text);
            break;
        case KW_DIP:
            dip = TokenToInt(in.value.text);
            break;
        case KW_MIL:
            mil = TokenToInt(in.value.text);
            break;
        default:
            in.ReportError("Mnister : Unexpected field");
            // The rest of the block is taken before the error is returned, so the caller resumes
            // behind it. Fields read before the bad key keep their new values.
            PassOverRestOfBlock(in);
            return FIELD_ERROR;
        }
    }
}

CDataBlock* CMinister::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) {
        out.Field(KW_NAME).String(GetName());
        SaveIdBlock(out.Field(KW_ID), m_id);
        out.Field(KW_ADM).Int(adm);
        out.Field(KW_DIP).Int(dip);
        out.Field(KW_MIL).Int(mil);
    });
}

// ---------------------------------------------------------------------------
// CModifierTable

void CModifierTable::Add(int32_t kind, float value, int32_t months) {
    // Every change to m_entries has to be followed by Recount, since GetValue reads only the
    // stored sums.
    m_entries.push_back({kind, value, months});
    Recount();
}

float CModifierTable::GetValue(int32_t kind) const {
    return kind >= 0 && kind < kKinds ? m_sums[kind] : 0.0f;
}

void CModifierTable::Recount() {
    // The sums are built again from zero, so no rounding error stays behind from entries that have
    // gone. Entries of kind 2 with 0.5 and 0.25 give m_sums[2] = 0.75.
    std::fill(std::begin(m_sums), std::end(m_sums), 0.0f);
    for (const Entry& entry : m_entries)
        if (entry.kind >= 0 && entry.kind < kKinds)
            m_sums[entry.kind] += entry.value;
}

void CModifierTable::MonthlyUpdate() {
    // All entries are counted down first and then the finished ones go. An entry added with 3
    // months counts through two updates and is removed by the third; one loaded with 0 months
    // drops to -1 and goes at the first.
    for (Entry& entry : m_entries)
        --entry.monthsLeft;
    std::erase_if(m_entries, [](const Entry& entry) { return entry.monthsLeft <= 0; });
    Recount();
}

int32_t CModifierTable::Read(CFieldReader& in) {
    Entry entry;
    int32_t taken = 0;
    // The three fields share the key "value", so only their position tells them apart: 2, 0.25, 12
    // becomes kind 2, value 0.25 and 12 months.
    while (taken < 3) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            return result;
        if (result == FIELD_READ && in.key.code == KW_VALUE && in.value.code == TOKEN_NUMBER) {
            if (taken == 0)
                entry.kind = TokenToInt(in.value.text);
            else if (taken == 1)
                entry.value = TokenToFloat(in.value.text);
            else // counted down every month: a value below 0 ends as 0 does
                entry.monthsLeft = TokenToIntInRange(in.value.text, 0, INT32_MAX);
            ++taken;
            continue;
        }
        // Another key, a value that is no number, or the block closing early.
        in.ReportError("Modifier : Unexpected field");
        // After a field that was read, its value may itself have opened a block, which
        // PassOverRestOfBlock has to allow for; otherwise only what remains of this block is
        // skipped.
        if (result == FIELD_READ)
            PassOverRestOfBlock(in);
        else
            SkipRestOfBlock(in);
        return FIELD_ERROR;
    }
    // The block must close right after the third number; a fourth field is an error.
    const int32_t close = in.ReadFieldOrClose();
    if (close != FIELD_BLOCK_END) {
        if (close == FIELD_END_OF_FILE)
            return close;
        in.ReportError("Modifier : Unexpected field");
        if (close == FIELD_READ)
            PassOverRestOfBlock(in);
        else
            SkipRestOfBlock(in);
        return FIELD_ERROR;
    }
    // The entry is added only once the block has closed properly, so a broken block leaves the
    // entries and sums untouched.
    Add(entry.kind, entry.value, entry.monthsLeft);
    return FIELD_BLOCK_END;
}

void CModifierTable::SaveEntry(CSaveWriter& out, const Entry& entry) {
    out.Open();
    out.Field(KW_VALUE).Int(entry.kind);
    out.Field(KW_VALUE).Float(entry.value);
    out.Field(KW_VALUE).Int(entry.monthsLeft);
    out.Close();
}

// ---------------------------------------------------------------------------
// CMonarchTable

void CTableMonarchDeleter::operator()(CMonarch* monarch) const {
    // Deletion goes through the same set of hooks that made the monarch in ReadEntries.
    if (monarch && g_countryMilitary.deleteMonarch)
        g_countryMilitary.deleteMonarch(monarch);
}

void CMonarchTable::Clear() {
    m_monarchs.clear();
    m_kept.clear();
}

int32_t CMonarchTable::Read(CFieldReader& in) {
    return ReadEntries(in, false);
}

int32_t CMonarchTable::ReadFile(CFieldReader& in) {
    return ReadEntries(in, true);
}

int32_t CMonarchTable::ReadEntries(CFieldReader& in, bool wholeFile) {
    for (;;) {
        const int32_t result = in.ReadField();
        // A history file has no closing brace, so its end is the normal finish; inside a block the
        // same result means the file was cut short.
        if (result == FIELD_END_OF_FILE)
            return wholeFile ? FIELD_BLOCK_END : FIELD_END_OF_FILE;
        if (result == FIELD_BLOCK_END) {
            // ReadField reports the "}" but leaves it in place, so it is taken here.
            in.GetTokenFile()->Next();
            return FIELD_BLOCK_END;
        }
        if (result != FIELD_READ)
            continue;
        if (in.key.code != KW_HISTORICALMONARCH || in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("Monarchtable : Unexpected field");
            PassOverValue(in);
            continue;
        }
        if (g_countryMilitary.readTableMonarch && in.currentCountry) {
            CMonarch* monarch = g_countryMilitary.readTableMonarch(*in.currentCountry, in);
            // A null monarch adds nothing and the loop goes on with the next entry.
            if (monarch)
                m_monarchs.emplace_back(monarch);
        } else {
            // No monarchs in this program: the entry is kept as it was read.
            m_kept.emplace_back();
            // The block is read in place at the back of m_kept, so a failed read has to remove it
            // again or Write would save a partial entry.
            if (m_kept.back().Read(in) != FIELD_BLOCK_END) {
                m_kept.pop_back();
                return wholeFile ? FIELD_BLOCK_END : FIELD_END_OF_FILE;
            }
        }
    }
}

CDataBlock* CMonarchTable::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) {
        for (const auto& monarch : m_monarchs) {
            uint32_t keyword = KW_HISTORICALMONARCH;
            // A monarch for which the hook is missing or returns null is left out. The field name
            // is fixed, whatever the hook does with keyword, because ReadEntries accepts no other
            // key.
            if (g_countryMilitary.writeMonarch)
                if (CDataBlock* node = g_countryMilitary.writeMonarch(*monarch, keyword))
                    out.Field(KW_HISTORICALMONARCH).Node(node);
        }
        // Kept blocks follow all the monarchs; within each group the order of reading is
        // preserved.
        for (const CKeptBlock& kept : m_kept)
            out.Field(KW_HISTORICALMONARCH).Node(kept.Write());
    });
}

// ---------------------------------------------------------------------------
// CForceRecord

int32_t CForceRecord::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        float* field = nullptr;
        switch (in.key.code) {
        case KW_INFANTRY:
            field = &infantry;
            break;
        case KW_CAVALRY:
            field = &cavalry;
            break;
        case KW_ARTILLERY:
            field = &artillery;
            break;
        case KW_WARSHIPS:
            field = &warships;
            break;
        case KW_GALLEYS:
            field = &galleys;
            break;
        case KW_TRANSPORTS:
            field = &transports;
            break;
        default:
            break;
        }
        // A known key with a value that is no number is treated like an unknown key: reported,
        // passed over, and the count unchanged. When a key comes twice the later number wins.
        if (field && in.value.code == TOKEN_NUMBER) {
            *field = TokenToFloat(in.value.text);
        } else {
            in.ReportError("Force : Unexpected field");
            PassOverValue(in);
        }
    }
}

CDataBlock* CForceRecord::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) {
        // All six counts are written, zeros included, under the keys Read accepts.
        const std::pair<uint32_t, float> values[] = {
            {KW_INFANTRY, infantry}, {KW_CAVALRY, cavalry}, {KW_ARTILLERY, artillery},
            {KW_WARSHIPS, warships}, {KW_GALLEYS, galleys}, {KW_TRANSPORTS, transports}};
        for (const auto& [keyword, value] : values)
            out.Field(keyword).Float(value);
    });
}

// ---------------------------------------------------------------------------
// Dates

bool IsDateReached(const CDate& date) {
    return Today().IsNotBefore(date);
}

void SetDateOneYearOn(CDate& date) {
    // The old date is discarded, so the year runs from today and not from the previous deadline.
    // IsDateReached then turns true on the anniversary itself.
    date = Today();
    date.AddYears(1);
}
