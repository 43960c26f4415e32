/*
 * Ranks the countries by victory points, one tab at a time, and draws the best of them with
 * shield, score and bars. The constructor copies what it needs of the countries into m_records, so
 * a change of tab works on the figures of that moment. BuildTab scores through ScoreOf, sorts,
 * picks the rows and ends with BuildShields. The shields then decide, through HasRowShield, which
 * rows are drawn, named and measured. Game types 2 and 3 have no tabs and stay on the total.
 */
#include "frontend/widgets/VictoryPointsTable.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/CountryNumbers.h"
#include "dialogs/missions/GoalTexts.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/widgets/ProgressBar.h"
#include "net/SessionHolder.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/RadioGroup.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kLabelFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kBigFont = "gfx\\fonts\\garamond20bold.bmp";
constexpr const char* kTabPicture = "GFX\\interface\\frontend\\btn_radio_flik.bmp";
constexpr const char* kTotalTabPicture = "GFX\\interface\\frontend\\btn_radio_flik_2.bmp";

struct TabEntry {
    const char* key;
    int32_t x;
};
// The order has to match the tab numbers, because the constructor uses one number both as the
// index here and as the button's id.
constexpr TabEntry kTabEntries[] = {{"FINVP_MILITARY", 256},
                                    {"FINVP_RESOURCE", 352},
                                    {"FINVP_DIPLOMACY", 448},
                                    {"FINVP_MISSION", 544},
                                    {"FINVP_TOTAL", 640}};
constexpr int32_t kTabY = 33;

// The categories of the victory points.
enum : size_t { kEconomy, kPeace, kBattle, kDiplomacy, kEstablishment, kDiscoveries, kMission };

// The vertical positions below are those of row 0; row n lies 60 x n lower, so the name of row 2
// starts at 88 + 120 = 208.
constexpr int32_t kRowHeight = 60;
constexpr int32_t kShieldX = 54;
constexpr int32_t kShieldY = 79;
constexpr int32_t kNameX = 118;
constexpr int32_t kNameY = 88;
constexpr int32_t kNameClipRight = 278;
constexpr int32_t kScoreX = 688;
constexpr int32_t kScoreMiddle = 102;
constexpr int32_t kBarY = 94;
constexpr int32_t kBarHeight = 26;
constexpr int32_t kHeadingY = 68;

// Decides whether there are tabs. The two other kinds show a single score each, chosen at the end
// of ScoreOf.
bool IsStandardKind() {
    return g_gameType != 2 && g_gameType != 3;
}

// Cuts toward zero, so 12.9 shows as 12 and -0.5 as 0. Ranking uses the uncut values, so two rows
// may show the same number and still be in order.
int32_t Truncated(float value) {
    return static_cast<int32_t>(value);
}

} // namespace

CVictoryPointsTable::CVictoryPointsTable(int32_t playerCountry) : m_player(playerCountry) {
    m_font = g_fonts.Get(kLabelFont);
    m_bigFont = g_fonts.Get(kBigFont);
    for (int32_t number = 0; number < kCountries; ++number) {
        CountryRecord& record = m_records[static_cast<size_t>(number)];
        CCountry* country = g_countries[static_cast<size_t>(number)];
        // Only numbers that pass this test get hasPoints; ScoreOf answers kNoScore for the others.
        if (!country || !IsOrdinaryCountry(number))
            continue;
        record.hasPoints = true;
        // The indexes are carried over unchanged, so the category enumeration above has to follow
        // the order of m_baseVp.values.
        for (size_t i = 0; i < record.points.size(); ++i)
            record.points[i] = country->m_baseVp.values[i];
        // Two pictures are kept: this one is for the player's own row below the best,
        // listShieldPath for the best rows.
        record.shieldPath = FormatText("GFX\\map\\shields\\shield_%s.bmp",
                                       GetCountryTag(static_cast<uint32_t>(number)));
        record.listShieldPath = GetCountryShieldPath(static_cast<uint32_t>(number));
        record.deathmatchScore = DeathmatchScore(*country);
        record.missionScore = Truncated(country->m_missionPercentage);
        record.victoryPoints = country->m_vp;
        // Played by a human of the network game: the name of its slot,
        // while the session still knows it.
        if (g_countryController[static_cast<size_t>(number)] != 0)
            if (const char* name = GetSessionPlayerName(number))
                record.humanPlayer = name;
    }
    if (IsStandardKind()) {
        m_tabs = std::make_unique<CRadioGroup>();
        for (int32_t tab = 0; tab <= kTabTotal; ++tab) {
            const TabEntry& entry = kTabEntries[tab];
            CRadioButton* button =
                m_tabs->AddButton(tab == kTabTotal ? kTotalTabPicture : kTabPicture, tab);
            // Has to come before the label is rendered: four of the tabs use the same picture
            // file, and labels put into a shared image would end up on top of each other.
            button->MakeImagePrivate();
            button->SetFrameCount(4);
            RenderButtonLabel(entry.key, *button, kLabelFont);
            button->homeX = entry.x;
            button->homeY = kTabY;
            button->SetPosition(entry.x, kTabY);
        }
    }
    // Set before BuildTab, which takes the headings and, through ScoreOf, the scores from it.
    // Without tabs it keeps this value.
    m_tab = kTabTotal;
    BuildTab();
    if (m_tabs)
        m_tabs->Select(kTabTotal);
    // With the trace on, the rows as the table first shows them.
    if (platform::TraceOn())
        for (int32_t row = 0; row < kRows; ++row)
            if (HasRowShield(row))
                platform::Trace(FormatText(
                    "points table %d %s %d %s", row,
                    GetCountryTag(static_cast<uint32_t>(m_countries[static_cast<size_t>(row)])),
                    Truncated(m_scores[static_cast<size_t>(row)]), GetRowPlayer(row).c_str()));
}

CVictoryPointsTable::~CVictoryPointsTable() = default;

// Answers the score by which a country is ranked on the current tab and fills the parts shown as
// bars. On the category tabs the score is the sum of its columns: peace 12.5 and battle 7 rank as
// 19.5. A country without points gets zero columns and kNoScore.
float CVictoryPointsTable::ScoreOf(int32_t country, std::array<float, kMaxColumns>& columns) const {
    columns = {};
    const CountryRecord& record = m_records[static_cast<size_t>(country)];
    if (!record.hasPoints)
        return kNoScore;
    const auto& p = record.points;
    switch (m_tab) {
    case kTabMilitary:
        columns = {p[kPeace], p[kBattle], 0};
        return p[kPeace] + p[kBattle];
    case kTabResource:
        columns = {p[kEconomy], p[kDiscoveries], p[kEstablishment]};
        return p[kEconomy] + p[kDiscoveries] + p[kEstablishment];
    case kTabDiplomacy:
        columns[0] = p[kDiplomacy];
        return p[kDiplomacy];
    case kTabMission:
        columns[0] = p[kMission];
        return p[kMission];
    // The total tab arrives here, and so do the kinds without tabs, whose m_tab stays at the
    // total.
    default:
        break;
    }
    if (g_gameType == 3) {
        columns[0] = static_cast<float>(record.missionScore);
        return columns[0];
    }
    if (g_gameType == 2) {
        columns[0] = static_cast<float>(record.deathmatchScore);
        return columns[0];
    }
    // The total is the country's victory points, by which the winner was
    // chosen: they hold the categories and what the game added besides
    // (the scenario's starting points, a collapse), so that the table, the
    // end notice and the sidebar show one number.
    columns[0] = record.victoryPoints;
    return record.victoryPoints;
}

// Rebuilds all that depends on the tab: headings, column values, ranking, rows, bar and shields.
// m_columns stays ordered by country number while the scores are sorted, so ColumnValue has to go
// through m_countries to find a row's values.
void CVictoryPointsTable::BuildTab() {
    // Indexed by m_tab, so the lines follow the tab order. The nulls stand last in each line
    // because m_columnCount counts the keys and then serves as the limit for column indexes.
    static const char* const kHeadings[][kMaxColumns] = {
        {"VP_PEACE", "VP_BATTLE", nullptr},
        {"VP_ECONOMY", "VP_DISCOVERIES", "VP_ESTABLISHMENT"},
        {"VP_DIPLOMACY", nullptr, nullptr},
        {"VP_MISSION", nullptr, nullptr},
    };
    const char* const* keys = nullptr;
    const char* totalKey[kMaxColumns] = {
        g_gameType == 3 ? "VP_MISSION" : (g_gameType == 2 ? "VP_DEATHMATCH" : "VP_TOTAL"), nullptr,
        nullptr};
    keys = m_tab < kTabTotal && m_tab >= 0 ? kHeadings[m_tab] : totalKey;
    m_columnCount = 0;
    for (int32_t column = 0; column < kMaxColumns; ++column) {
        m_headings[static_cast<size_t>(column)].clear();
        if (keys[column]) {
            m_headings[static_cast<size_t>(column)] = g_textDatabase.GetText(keys[column]);
            ++m_columnCount;
        }
    }

    std::array<float, kCountries> scores{};
    std::array<int32_t, kCountries> numbers{};
    for (int32_t number = 0; number < kCountries; ++number) {
        scores[static_cast<size_t>(number)] =
            ScoreOf(number, m_columns[static_cast<size_t>(number)]);
        numbers[static_cast<size_t>(number)] = number;
    }
    const bool playerKnown = m_player >= 0 && m_player < kCountries;
    // Read before the sort, while the index into scores is still the country number.
    const float playerScore = playerKnown ? scores[static_cast<size_t>(m_player)] : kNoScore;
    // Exchange sort, descending: each later score strictly greater is
    // swapped into the position.
    for (size_t i = 0; i < scores.size(); ++i)
        for (size_t j = i + 1; j < scores.size(); ++j)
            if (scores[j] > scores[i]) {
                // Both arrays change together, so that numbers[i] still names the owner of
                // scores[i]. Ties do not keep their number order: scores 5, 5, 9 of countries 1,
                // 2, 3 end up as countries 3, 2, 1.
                std::swap(scores[i], scores[j]);
                std::swap(numbers[i], numbers[j]);
            }
    m_playerAmongBest = false;
    for (int32_t row = 0; row < kBestRows; ++row) {
        m_scores[static_cast<size_t>(row)] = scores[static_cast<size_t>(row)];
        m_countries[static_cast<size_t>(row)] = numbers[static_cast<size_t>(row)];
        if (numbers[static_cast<size_t>(row)] == m_player)
            m_playerAmongBest = true;
    }
    // Bar widths for one, two and three columns; the starts in GetBar are matched to them.
    const int32_t widths[] = {346, 156, 104};
    // Held at 0 because a negative best score would become a huge number in the cast.
    const uint32_t maximum = static_cast<uint32_t>(std::max(Truncated(scores[0]), 0));
    // One bar object serves all rows and columns. Draw sets its place, maximum, value and percent
    // before each use; only width, height and colours last from here.
    m_bar = std::make_unique<CProgressBar>(
        maximum, static_cast<uint32_t>(widths[std::clamp(m_columnCount, 1, 3) - 1]), 255, 189, 0);
    m_bar->height = kBarHeight;
    if (!m_playerAmongBest && playerKnown) {
        m_scores[kBestRows] = playerScore;
        m_countries[kBestRows] = m_player;
    } else {
        // Filler, not a claim that country 0 is in the row: BuildShields gives the last row no
        // shield in this case, and that keeps it from being shown.
        m_scores[kBestRows] = 0;
        m_countries[kBestRows] = 0;
    }
    // Comes last, since it reads the rows and m_playerAmongBest set above.
    BuildShields();
}

void CVictoryPointsTable::BuildShields() {
    CPalette* palette = GetPalette("shield palette.bmp");
    for (int32_t row = 0; row < kRows; ++row) {
        std::unique_ptr<CButton>& shield = m_shields[static_cast<size_t>(row)];
        // Emptied first, so that a row left out on this tab does not keep the shield of the tab
        // before.
        shield.reset();
        m_shieldPaths[static_cast<size_t>(row)].clear();
        const int32_t country = m_countries[static_cast<size_t>(row)];
        std::string path;
        // A row without a country of the game (fewer than seven in it)
        // stays empty.
        if (row < kBestRows && country >= 0 && country < kCountries &&
            m_records[static_cast<size_t>(country)].hasPoints)
            path = m_records[static_cast<size_t>(country)].listShieldPath;
        else if (!m_playerAmongBest && m_player >= 0 && m_player < kCountries)
            path = m_records[static_cast<size_t>(m_player)].shieldPath;
        if (path.empty())
            continue;
        m_shieldPaths[static_cast<size_t>(row)] = path;
        shield = std::make_unique<CButton>(path, 0, -1);
        if (palette)
            shield->SetPalette(palette);
        shield->SetPosition(kShieldX, kShieldY + kRowHeight * row);
    }
}

// Answers 0 even when a tab takes the event. The button ids are the tab numbers, so comparing with
// m_tab avoids a rebuild when the open tab is clicked again.
int CVictoryPointsTable::HandleMessage(COVEvent& event) {
    if (!m_tabs)
        return 0;
    if (m_tabs->HandleEvent(event) != DRAWABLE_NOT_TAKEN &&
        static_cast<int32_t>(m_tabs->selectedId) != m_tab) {
        m_tab = static_cast<int32_t>(m_tabs->selectedId);
        BuildTab();
    }
    return 0;
}

// A result of 0 may also mean a row out of range or an unused last row; HasRowShield tells whether
// there is a country.
int32_t CVictoryPointsTable::GetRowCountry(int32_t row) const {
    return row >= 0 && row < kRows ? m_countries[static_cast<size_t>(row)] : 0;
}

float CVictoryPointsTable::GetRowScore(int32_t row) const {
    return row >= 0 && row < kRows ? m_scores[static_cast<size_t>(row)] : 0.0f;
}

// The shield is the mark of a row in use; Draw, RowPlayerOf and GetBar ask here before they use a
// row's country.
bool CVictoryPointsTable::HasRowShield(int32_t row) const {
    return row >= 0 && row < kRows && m_shields[static_cast<size_t>(row)] != nullptr;
}

const std::string& CVictoryPointsTable::GetRowShieldPath(int32_t row) const {
    // The result is a reference, so the empty answer has to outlive the call.
    static const std::string kNone;
    return row >= 0 && row < kRows ? m_shieldPaths[static_cast<size_t>(row)] : kNone;
}

std::string CVictoryPointsTable::GetRowPlayer(int32_t row) const {
    return RowPlayerOf(row).text;
}

// Gives the text under the country's name and whether it is a player's name, which Draw passes
// through ShownName, or a database text, which it draws as it is. The shield test also ensures
// that the country number is a valid index into m_records.
CVictoryPointsTable::RowPlayer CVictoryPointsTable::RowPlayerOf(int32_t row) const {
    if (!HasRowShield(row))
        return {};
    const int32_t country = m_countries[static_cast<size_t>(row)];
    // Tested first, so the player's own name comes from the configuration even if the session has
    // one for that country.
    if (country == m_player)
        return {g_config ? g_config->GetPlayerName() : std::string(), true};
    const std::string& human = m_records[static_cast<size_t>(country)].humanPlayer;
    if (human.empty())
        return {g_textDatabase.GetText("AICONTROLL"), false};
    return {human, true};
}

const std::string& CVictoryPointsTable::GetHeading(int32_t column) const {
    static const std::string kNone;
    return column >= 0 && column < m_columnCount ? m_headings[static_cast<size_t>(column)] : kNone;
}

// Checks the country but not row or column; GetBar has checked both before it calls.
float CVictoryPointsTable::ColumnValue(int32_t row, int32_t column) const {
    const int32_t country = m_countries[static_cast<size_t>(row)];
    if (country < 0 || country >= kCountries)
        return 0;
    return m_columns[static_cast<size_t>(country)][static_cast<size_t>(column)];
}

// Scales each column by its own largest value among the rows in use, so the longest bar of a
// column is full. Values 40, 30 and 10.9 give a maximum of 40 and percents of 100, 75 and 25.
CVictoryPointsTable::Bar CVictoryPointsTable::GetBar(int32_t row, int32_t column) const {
    if (column < 0 || column >= m_columnCount || !HasRowShield(row))
        return {};
    // Starting at 1 keeps the division below from dividing by zero when a column holds only zeros
    // or negative values.
    int32_t maximum = 1;
    for (int32_t other = 0; other < kRows; ++other)
        if (HasRowShield(other))
            maximum = std::max(maximum, Truncated(ColumnValue(other, column)));
    Bar bar;
    bar.maximum = maximum;
    bar.value = Truncated(ColumnValue(row, column));
    // A negative value gives percent 0, and the bar then stays unfilled.
    bar.percent = std::clamp(bar.value * 100 / maximum, 0, 100);
    bar.y = kBarY + kRowHeight * row;
    // Starts for one, two and three columns, 20 pixels after the bar before: 284 + 156 + 20 = 460,
    // and 284 + 104 + 20 = 408, then 408 + 104 + 20 = 532. A change of the widths in BuildTab
    // needs a change here.
    static const int32_t kX[3][3] = {{284, 0, 0}, {284, 460, 0}, {284, 408, 532}};
    bar.x = kX[std::clamp(m_columnCount, 1, 3) - 1][column];
    return bar;
}

void CVictoryPointsTable::Draw(int32_t param) {
    // Chosen anew at each call and handed to the tabs, shields and bar before they draw, so none
    // of them keeps an earlier target.
    CImageBase* target = destination ? destination : g_screen.get();
    if (!target)
        return;
    const uint16_t orange = colours::Orange();
    const uint16_t white = colours::White();
    if (m_tabs) {
        m_tabs->SetDestination(target);
        m_tabs->Draw(param);
    } else if (auto* image = dynamic_cast<CImage*>(target)) {
        // Without tabs two lines take their place; a target that is not a CImage goes without
        // them.
        image->penColour = RgbToPixel(188, 150, 92);
        image->DrawLine(256, 56, 731, 55);
        image->penColour = RgbToPixel(110, 60, 10);
        image->DrawLine(256, 55, 731, 54);
    }
    for (int32_t row = 0; row < kRows; ++row) {
        if (!HasRowShield(row))
            continue;
        const int32_t y0 = kRowHeight * row;
        CButton& shield = *m_shields[static_cast<size_t>(row)];
        shield.SetDestination(target);
        shield.Draw(param);
        const auto country = static_cast<uint32_t>(m_countries[static_cast<size_t>(row)]);
        // A long name stops short of the bars.
        const Rect nameClip{kNameX, y0 + kNameY, kNameClipRight, y0 + kNameY + 2 * kRowHeight};
        if (m_bigFont) {
            m_bigFont->DrawTextLeftShadowed(GetCountryDisplayName(country), kNameX, y0 + kNameY,
                                            target, orange, &nameClip);
            // The text is placed by its top, so half the cell height is taken off to centre it on
            // the row's middle.
            m_bigFont->DrawTextCentredShadowed(
                FormatText("%d", Truncated(m_scores[static_cast<size_t>(row)])), kScoreX,
                y0 + kScoreMiddle - m_bigFont->cellHeight / 2, target, orange);
        }
        if (m_font) {
            // The player's name goes one line of the big font below the country's, or 20 pixels
            // when that font is absent.
            const RowPlayer player = RowPlayerOf(row);
            m_font->DrawTextLeft(player.isName ? ShownName(player.text) : player.text, kNameX,
                                 y0 + kNameY + (m_bigFont ? m_bigFont->cellHeight : 20), target,
                                 white, &nameClip);
        }
    }
    if (m_font) {
        m_font->DrawTextLeft(g_textDatabase.GetText("VP_COUNTRY"), kNameX, 70, target, orange);
        static const int32_t kHeadingX[3][3] = {{284, 0, 0}, {284, 457, 0}, {284, 408, 532}};
        // With no columns the loop does not run, so the index m_columnCount - 1 is never negative.
        for (int32_t column = 0; column < m_columnCount; ++column)
            m_font->DrawTextLeft(m_headings[static_cast<size_t>(column)],
                                 kHeadingX[m_columnCount - 1][column], kHeadingY, target, orange);
    }
    if (!m_bar)
        return;
    m_bar->destination = target;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < m_columnCount; ++column) {
            const Bar bar = GetBar(row, column);
            // GetBar gives each row in use a maximum of at least 1, so 0 means there is no bar to
            // draw.
            if (bar.maximum == 0)
                continue;
            m_bar->maximum = static_cast<uint32_t>(bar.maximum);
            // A value of 0 still draws the frame and the number, only without a fill.
            m_bar->value = bar.value;
            m_bar->percent = bar.percent;
            m_bar->x = static_cast<uint32_t>(bar.x);
            m_bar->y = static_cast<uint32_t>(bar.y);
            m_bar->Draw(param);
        }
}
