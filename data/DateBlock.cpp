/*
 * Reads a date block field by field into a CDate and writes one back as year, month and day. Both
 * ways of writing share one body, CSaveWriter::Date: SaveDate forwards to it, and CDate::Write
 * runs SaveDate through SaveAsTree to get a block node.
 */
#include "data/DateBlock.h"

#include <cstdint>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"

// Fields may come in any order; a repeated one overwrites, and a missing one keeps the value the
// date already had. After FIELD_ERROR, the fields read so far stay changed.
int32_t CDate::Read(CFieldReader& in) {
    for (;;) {
        int32_t result = in.ReadField();
        if (result == FIELD_READ) {
            const Token& value = in.value;
            switch (in.key.code) {
            case KW_YEAR: {
                if (value.code != TOKEN_NUMBER)
                    break;
                // A year the date cannot hold refuses the file (it would
                // wrap into another).
                const int32_t read = TokenToInt(value.text);
                if (read < INT16_MIN || read > INT16_MAX) {
                    in.ReportError("Date : Year out of range");
                    return FIELD_ERROR;
                }
                year = static_cast<int16_t>(read);
                break;
            }
            case KW_MONTH:
                // The month is stored from 0, so KW_JANUARY gives 0. Another word is reported, but
                // the old month stays and reading goes on.
                if (value.code >= KW_JANUARY && value.code <= KW_DECEMBER)
                    month = static_cast<int8_t>(value.code - KW_JANUARY);
                else
                    in.ReportError("Unknown month");
                break;
            case KW_DAY: {
                // The byte casts come before the limits: 200 turns into -56 and ends as 0.
                if (value.code == TOKEN_NUMBER)
                    day = static_cast<int8_t>(static_cast<uint8_t>(TokenToInt(value.text)));
                // Held within the month, the day taken as a signed byte.
                if (day >= static_cast<int8_t>(kDaysPerMonth))
                    day = static_cast<int8_t>(kDaysPerMonth - 1);
                else if (day < 0)
                    day = 0;
                break;
            }
            default:
                in.ReportError("Date : Unexpected field");
                return FIELD_ERROR;
            }
            continue;
        }
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        CTokenFile* file = in.GetTokenFile();
        // The closing brace is only peeked at first, then taken here, so the caller goes on behind
        // the block.
        if (file && file->Peek()->code == TOKEN_CLOSE_BRACE) {
            file->Next();
            return FIELD_BLOCK_END;
        }
        // A field without "=": its tokens are dropped and the block read on.
    }
}

// The reverse of the month case in CDate::Read; a month out of range is written as January, which
// reads back without an error.
uint32_t MonthKeyword(const CDate& date) {
    if (date.month >= 0 && date.month < static_cast<int8_t>(kMonthsPerYear))
        return KW_JANUARY + static_cast<uint32_t>(date.month);
    return KW_JANUARY;
}

void CSaveWriter::Date(const CDate& date) {
    Open();
    Field(KW_YEAR).Int(date.year);
    Field(KW_MONTH).Word(MonthKeyword(date));
    Field(KW_DAY).Int(date.day);
    Close();
}

void SaveDate(CSaveWriter& out, const CDate& date) {
    out.Date(date);
}

CDataBlock* CDate::Write() const {
    return SaveAsTree([this](CSaveWriter& out) { SaveDate(out, *this); });
}
