#pragma once
// The year book's pages that show the game as it stands: tables of the
// player's economy, forces, provinces and reign, the relations of one
// country with every other, and the texts of the world's alliances and
// wars. Each builds its contents when it becomes the shown page and drops
// them when it stops being shown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "windows/yearbook/YearBookTable.h"

class CCountry;
class CDate;

// The country the human at this machine plays; null when none does.
CCountry* YearBookPlayerCountry();

// The names joined: ", " between them, the text of "INVAND" before the
// last.
std::string JoinCountryNames(const std::vector<uint32_t>& numbers);

// "%s %d" of the month's text (month modulo 12, short keys when asked) and
// the year.
std::string YearBookDateText(const CDate& date, bool shortMonth);

// A text of a data key used as a format: the checked formatter.
std::string YearBookFormat(const char* key, std::initializer_list<FormatArg> args);

// The rating key of a monarch's ability.
const char* GetMonarchRatingText(int32_t value);

class CYearBookVictoryHistoryPage : public CYearBookTextPage {
public:
    CYearBookVictoryHistoryPage();
    // A line for each mission in progress.
    void Activate() override;
};

class CYearBookBaseVPPage : public CYearBookTablePage {
public:
    CYearBookBaseVPPage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

class CYearBookIncomePage : public CYearBookTablePage {
public:
    CYearBookIncomePage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

class CYearBookExpensePage : public CYearBookTablePage {
public:
    CYearBookExpensePage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

class CYearBookProvinceValuePage : public CYearBookTablePage {
public:
    CYearBookProvinceValuePage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

class CYearBookTradePage : public CYearBookTablePage {
public:
    CYearBookTradePage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

class CYearBookLoansPage : public CYearBookTablePage {
public:
    CYearBookLoansPage();
    void Activate() override;
};

class CYearBookMaintenancePage : public CYearBookTablePage {
public:
    CYearBookMaintenancePage();
    void Activate() override;
    bool HasTotals() const override { return true; }
};

// The friends and enemies pages: one country set against every other. A
// click on a row views the row's country.
class CYearBookRelationsPage : public CYearBookTablePage {
public:
    int HandleEvent(COVEvent& event) override;
    // The country both pages view; a click on a friends row changes it for
    // both.
    static inline uint32_t viewedCountry = 0;

protected:
    explicit CYearBookRelationsPage(int32_t bookPage);
    void ViewCountry(uint32_t number) override { viewedCountry = number; }
    // The viewed country, the player's when its slot is empty; the title
    // names it.
    CCountry* PrepareViewed();

private:
    int32_t m_bookPage;
};

class CYearBookFriendsPage : public CYearBookRelationsPage {
public:
    CYearBookFriendsPage();
    void Activate() override;
};

class CYearBookEnemiesPage : public CYearBookRelationsPage {
public:
    CYearBookEnemiesPage();
    void Activate() override;
};

class CYearBookAlliancesPage : public CYearBookTextPage {
public:
    CYearBookAlliancesPage();
    void Activate() override;
};

class CYearBookWarsPage : public CYearBookTextPage {
public:
    CYearBookWarsPage();
    void Activate() override;
};

class CYearBookLeadersPage : public CYearBookTablePage {
public:
    CYearBookLeadersPage();
    void Activate() override;
};

// The player's armies or fleets with where they stand.
class CYearBookUnitsPage : public CYearBookTablePage {
public:
    void Activate() override;
    bool HasTotals() const override { return true; }

protected:
    CYearBookUnitsPage(int32_t bookPage, bool fleets);

private:
    bool m_fleets;
};

class CYearBookArmiesPage : public CYearBookUnitsPage {
public:
    CYearBookArmiesPage();
};

class CYearBookFleetsPage : public CYearBookUnitsPage {
public:
    CYearBookFleetsPage();
};

class CYearBookRecruitsPage : public CYearBookTablePage {
public:
    CYearBookRecruitsPage();
    void Activate() override;
};

class CYearBookLossesPage : public CYearBookTablePage {
public:
    CYearBookLossesPage();
    void Activate() override;
};

class CYearBookProvincesPage : public CYearBookTablePage {
public:
    CYearBookProvincesPage();
    void Activate() override;
};

class CYearBookColoniesPage : public CYearBookTablePage {
public:
    CYearBookColoniesPage();
    void Activate() override;
};

class CYearBookHistoryPage : public CYearBookTextPage {
public:
    CYearBookHistoryPage();
};
