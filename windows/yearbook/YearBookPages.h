#pragma once
// The pages of the year book by book page number, and the pages whose data
// the saved game carries: the graphs of every country's yearly values, the
// player's income and expense kinds, and the records of the player's past
// monarchs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Date.h"
#include "windows/yearbook/YearBookPage.h"
#include "windows/yearbook/YearBookTable.h"

class CMonarch;

// The page at the book page number (0..32), with its title and number; null
// for another number.
std::unique_ptr<CYearBookPage> MakeYearBookPage(int32_t bookPage);

// The title key of a book page (0..32); null for another number.
const char* GetYearBookTitleKey(int32_t bookPage);

// Level plus the progress towards the next level, the fraction 0 where the
// next level has no price.
class Technology;
float TechnologyProgress(const Technology& track);

class CYearBookVictoryPointsPage : public CYearBookCountryGraphPage {
public:
    CYearBookVictoryPointsPage();
    // Game type 2: the province figure; 3: the progress score; otherwise the
    // victory score.
    float GetValue(CCountry& country) override;
};

class CYearBookWealthPage : public CYearBookCountryGraphPage {
public:
    CYearBookWealthPage();
    // This year's income less army and fleet upkeep and interest.
    float GetValue(CCountry& country) override;
};

class CYearBookProductionEfficiencyPage : public CYearBookCountryGraphPage {
public:
    CYearBookProductionEfficiencyPage();
    float GetValue(CCountry& country) override;
};

class CYearBookTradeEfficiencyPage : public CYearBookCountryGraphPage {
public:
    CYearBookTradeEfficiencyPage();
    float GetValue(CCountry& country) override;
};

class CYearBookInflationPage : public CYearBookCountryGraphPage {
public:
    CYearBookInflationPage();
    float GetValue(CCountry& country) override;
};

class CYearBookLandTechPage : public CYearBookCountryGraphPage {
public:
    CYearBookLandTechPage();
    float GetValue(CCountry& country) override;
    // The level's name of the player's land track.
    std::string FormatValue(int32_t value) override;
};

class CYearBookNavalTechPage : public CYearBookCountryGraphPage {
public:
    CYearBookNavalTechPage();
    float GetValue(CCountry& country) override;
    std::string FormatValue(int32_t value) override;
};

class CYearBookArmySizePage : public CYearBookCountryGraphPage {
public:
    CYearBookArmySizePage();
    // Infantry and cavalry, each artillery counting as 1000.
    float GetValue(CCountry& country) override;
};

class CYearBookNavySizePage : public CYearBookCountryGraphPage {
public:
    CYearBookNavySizePage();
    float GetValue(CCountry& country) override;
};

class CYearBookTerritoryPage : public CYearBookCountryGraphPage {
public:
    CYearBookTerritoryPage();
    // The number of provinces the country owns.
    float GetValue(CCountry& country) override;
};

// One line per income (or expense) kind of the player's ledger, named by
// the kind's key, in the colours of the palette "income.bmp" (or
// "expense.bmp").
class CYearBookKindGraphPage : public CYearBookGraphPage {
public:
    // Reads "KEY = { values }" lines; a key of no series is reported
    // ("Unknown line type") and its values passed over.
    int Read(CFieldReader& in) override;
    // This year's ledger column of every kind of the player's country.
    void TakeSample() override;
    void Draw(int32_t param) override;

protected:
    CYearBookKindGraphPage(const std::string& title, bool expenses);

private:
    bool m_expenses;
    bool m_coloured = false;
};

class CYearBookIncomeGraphPage : public CYearBookKindGraphPage {
public:
    CYearBookIncomeGraphPage();
};

class CYearBookExpenseGraphPage : public CYearBookKindGraphPage {
public:
    CYearBookExpenseGraphPage();
};

// The record of one ended reign of the player's country.
struct EYRMonarch {
    static constexpr size_t kNameSize = 256;

    // "name", "ADM", "DIP", "MIL", "vp", "startdate", "deathdate" (the
    // caller owns the block).
    CDataBlock* MakeNode() const;
    // The record's block after its "{" up to and including its "}": a longer
    // name is cut to 255 characters. Another field is reported
    // ("EYRMonarch : Unexpected field") and answers FIELD_ERROR;
    // FIELD_END_OF_FILE at the end of the file.
    int32_t Read(CFieldReader& in);
    void SetName(const std::string& text);

    std::array<char, kNameSize> name{};
    CDate startDate;
    CDate deathDate;
    int32_t ADM = 0;
    int32_t DIP = 0;
    int32_t MIL = 0;
    float vp = 0.0f;
};

class CYearBookMonarchsPage : public CYearBookTablePage {
public:
    CYearBookMonarchsPage();

    // A row per recorded reign, then the reigning monarch's: the points
    // the player earned under each.
    void Activate() override;

    // The monarch who leaves the throne of the player's country: a record
    // with the leader's dates and name, the ratings held to 9 and the
    // player's victory score now. A monarch without a registered leader
    // records nothing.
    void RecordMonarch(const CMonarch* monarch);
    // One "monarch = { ... }" per record, in order.
    CDataBlock* MakeNode() override;
    // "monarch" blocks appended as records; another field is reported
    // ("EYRMonarchList : Unexpected field") and answers FIELD_ERROR, the
    // records read so far kept.
    int Read(CFieldReader& in) override;

    const std::vector<std::unique_ptr<EYRMonarch>>& GetRecords() const { return m_records; }

private:
    std::vector<std::unique_ptr<EYRMonarch>> m_records;
};
