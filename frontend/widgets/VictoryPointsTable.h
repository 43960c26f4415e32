#pragma once
// CVictoryPointsTable: the final score board of the end screens. The seven
// best countries of the chosen tab by victory points, and the player's own
// country in an eighth row when it is not among them, each with its shield,
// its name, who played it, its score and a bar for each part of the score.
// A standard or supremacy game has five tabs (military, resource,
// diplomacy, mission, total); a deathmatch or mission game shows the total
// of that kind only. The names of a network game's players are taken from
// its session as the table is built (the game's end closes the session
// after it).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Drawable.h"

class CButton;
class CFont;
class CImageBase;
class CProgressBar;
class CRadioGroup;

class CVictoryPointsTable : public Drawable {
public:
    static constexpr int32_t kCountries = 99;
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kBestRows = 7;
    static constexpr int32_t kMaxColumns = 3;
    // The tabs; the total is chosen first.
    static constexpr int32_t kTabMilitary = 0;
    static constexpr int32_t kTabResource = 1;
    static constexpr int32_t kTabDiplomacy = 2;
    static constexpr int32_t kTabMission = 3;
    static constexpr int32_t kTabTotal = 4;
    // The score of a country without victory points.
    static constexpr float kNoScore = -2000.0f;

    explicit CVictoryPointsTable(int32_t playerCountry);
    ~CVictoryPointsTable() override;

    // The tabs take the event; a new tab is built. Always 0.
    int HandleMessage(COVEvent& event) override;
    int HandleEvent(COVEvent& event) override { return HandleMessage(event); }
    // Onto the destination (g_screen unless set).
    void Draw(int32_t param) override;

    // The rows: 0 .. 7; country 0 for an empty eighth row.
    int32_t GetRowCountry(int32_t row) const;
    float GetRowScore(int32_t row) const;
    bool HasRowShield(int32_t row) const;
    // The picture file of the row's shield ("" without one).
    const std::string& GetRowShieldPath(int32_t row) const;
    // Who played the row's country, as the line under its name says: the
    // player here by the settings' name, another player of the network game
    // by the name it played under, the computer by "AICONTROLL"; "" for a
    // row without a shield.
    std::string GetRowPlayer(int32_t row) const;
    int32_t GetTab() const { return m_tab; }
    int32_t GetColumnCount() const { return m_columnCount; }
    const std::string& GetHeading(int32_t column) const;
    // The bar of the row's column: its maximum, value and percentage;
    // zeros past the columns or for a row without a shield.
    struct Bar {
        int32_t maximum = 0;
        int32_t value = 0;
        int32_t percent = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    Bar GetBar(int32_t row, int32_t column) const;
    CRadioGroup* GetTabs() const { return m_tabs.get(); }
    bool PlayerAmongBest() const { return m_playerAmongBest; }

    CImageBase* destination = nullptr;

private:
    struct CountryRecord {
        bool hasPoints = false;
        std::array<float, 7> points{}; // economy, peace, battle, diplomacy,
                                       // establishment, discoveries, mission
        std::string shieldPath;
        // The shield the country list gave while the game was there (the
        // silver one for a minor country): the tabs built after the game
        // has ended show the same shields as the first.
        std::string listShieldPath;
        int32_t deathmatchScore = 0;
        int32_t missionScore = 0;
        // The victory points the game is decided by (and the sidebar and
        // the end notice show): the categories and every other gain.
        float victoryPoints = 0;
        // The name of the human who played the country, taken before the
        // session closes; "" for the computer's countries.
        std::string humanPlayer;
    };

    void BuildTab();
    void BuildShields();
    // The score and the column values of a country in the current tab.
    float ScoreOf(int32_t country, std::array<float, kMaxColumns>& columns) const;
    float ColumnValue(int32_t row, int32_t column) const;
    // GetRowPlayer's text, and whether it is a player's name (not the
    // computer's word).
    struct RowPlayer {
        std::string text;
        bool isName = false;
    };
    RowPlayer RowPlayerOf(int32_t row) const;

    int32_t m_player = 0;
    std::array<float, kRows> m_scores{};
    std::array<int32_t, kRows> m_countries{};
    int32_t m_tab = kTabTotal;
    std::unique_ptr<CRadioGroup> m_tabs;
    std::array<std::unique_ptr<CButton>, kRows> m_shields;
    std::array<std::string, kRows> m_shieldPaths;
    CFont* m_font = nullptr;
    CFont* m_bigFont = nullptr;
    std::array<CountryRecord, kCountries> m_records;
    std::array<std::array<float, kMaxColumns>, kCountries> m_columns{};
    std::array<std::string, kMaxColumns> m_headings;
    int32_t m_columnCount = 1;
    std::unique_ptr<CProgressBar> m_bar;
    bool m_playerAmongBest = false;
};
