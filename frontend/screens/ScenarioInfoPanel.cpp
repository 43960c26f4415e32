/*
 * Turns one nation's block of a scenario header into a panel of text, figures and ratings. The
 * constructor finds the nation through the header's order list and builds the text areas, picture
 * and dots once; each draw then reads the figures and the difficulty setting again. One flag,
 * flipped by a click on the visible button, selects both the text area and the heading, and the
 * game type selects the mission variant. The panel keeps a pointer into the header and pointers to
 * its owner's buttons, so it must be dropped before either of them goes.
 */
#include "frontend/screens/ScenarioInfoPanel.h"

#include <algorithm>
#include <string>

#include "country/core/CountryTags.h"
#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextArea.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kUnknownText = "UNKNOWN STRING WANTED\n";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kDotsFile = "gfx\\interface\\prickar.bmp";
constexpr int32_t kDotFrames = 5;
constexpr int32_t kMissionGame = 3;

constexpr int32_t kTextX = 246;
constexpr int32_t kTextY = 150;
constexpr int32_t kPictureX = 524;
constexpr int32_t kPictureY = 118;
constexpr int32_t kButtonX = 310;
constexpr int32_t kButtonY = 304;
constexpr int32_t kParked = -1000;

// The text of the key; the key itself when the database does not know it.
std::string TextOrKey(const std::string& key) {
    const char* text = g_textDatabase.GetText(key);
    // The string_view makes this a comparison of characters; two plain pointers would compare
    // addresses.
    return std::string_view(text) == kUnknownText ? key : std::string(text);
}

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool MissionGame() {
    return g_gameType == kMissionGame;
}

} // namespace

CScenarioInfoPanel::CScenarioInfoPanel(ScenarioInfo& info, uint32_t index, CButton* backButton,
                                       CButton* strategyButton)
    : m_strategyButton(strategyButton), m_backButton(backButton), m_info(info), m_index(index) {
    // An index past the end leaves m_nation null. The panel still works then, without figures,
    // ratings or texts.
    if (index < info.nationCount)
        m_nation = info.nations[info.nationOrder[index]].get();

    // The order must match kHistory, kMissionHistory, kStrategy and kMissionStrategy, since
    // ShownArea picks an area by those indices.
    const std::string keys[4] = {
        m_nation ? m_nation->descriptionFile : std::string(),
        m_nation ? m_nation->missionCountry : std::string(),
        m_nation ? m_nation->countryTactics : std::string(),
        m_nation ? m_nation->missionTactics : std::string(),
    };
    // An area is made even for an empty key, because ShownArea dereferences its entry without a
    // test.
    for (size_t i = 0; i < m_areas.size(); ++i) {
        auto area = std::make_unique<CTextArea>(238, 118, 2);
        area->SetPosition(kTextX, kTextY);
        area->colour = colours::White();
        if (!keys[i].empty())
            area->SetTextColoured(TextOrKey(keys[i]), colours::White());
        m_areas[i] = std::move(area);
    }

    // A nation without a picture shows the placeholder (an empty name would
    // stop the game with a file that cannot be opened).
    m_picture = m_nation && !m_nation->picture.empty()
                    ? std::make_unique<CSprite>(m_nation->picture)
                    : std::make_unique<CSprite>();
    m_picture->SetDestination(g_screen.get());
    m_picture->SetPosition(kPictureX, kPictureY);

    m_dots = std::make_unique<CSprite>(kDotsFile);
    // One frame for each rating from 1 to 5; DrawRating picks frame value - 1.
    m_dots->SetFrameCount(kDotFrames);
    m_dots->BuildImageFrames();
    m_dots->SetDestination(g_screen.get());

    // This placing matches m_showsStrategy being false at the start: the strategy button is on
    // screen and the back button is parked outside it. HandleEvent keeps the flag and the two
    // positions in step.
    if (m_strategyButton)
        m_strategyButton->SetPosition(kButtonX, kButtonY);
    if (m_backButton)
        m_backButton->SetPosition(kParked, kParked);
}

CScenarioInfoPanel::~CScenarioInfoPanel() = default;

// Both results are set to the neutral 1.0 and 0 first, so the early returns leave valid values.
// Setting 1 gives 2.0 and +1: 100 gold is shown as 200 and a rating of 3 as 4.
void CScenarioInfoPanel::DifficultyScale(float& factor, int32_t& modifier) {
    static constexpr float kFactors[5] = {3.0f, 2.0f, 1.0f, 0.75f, 0.5f};
    static constexpr int32_t kModifiers[5] = {2, 1, 0, -1, -2};
    factor = 1.0f;
    modifier = 0;
    if (g_scenarioInfo && g_scenarioInfo->optionMode != 0)
        return;
    if (!g_config)
        return;
    // The minimum is taken on unsigned values, so even a huge stored word ends at 4, the last
    // index of both tables.
    const uint32_t setting = std::min<uint32_t>(g_config->GetWord(ConfigOffset::kDifficulty), 4);
    factor = kFactors[setting];
    modifier = kModifiers[setting];
}

int32_t CScenarioInfoPanel::HeldRating(int32_t value, int32_t modifier) {
    // The sum is made in 64 bits so that extreme values cannot overflow before the clamp. 5 + 2 =
    // 7 is held to 5, and 1 - 2 = -1 to 1.
    const int64_t sum = static_cast<int64_t>(value) + modifier;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 1, 5));
}

CTextArea& CScenarioInfoPanel::ShownArea() const {
    // The mission variant of a text stands right after the plain one: strategy in a mission game
    // is 2 + 1 = 3.
    const size_t base = m_showsStrategy ? kStrategy : kHistory;
    return *m_areas[base + (MissionGame() ? 1 : 0)];
}

int CScenarioInfoPanel::HandleEvent(COVEvent& event) {
    CButton* shown = m_showsStrategy ? m_backButton : m_strategyButton;
    CButton* other = m_showsStrategy ? m_strategyButton : m_backButton;
    // An event the visible button takes ends here even without a click, so the text area does not
    // see it.
    if (shown && shown->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (shown->clicked) {
            // The two buttons trade places on the same spot; the flag is flipped last because
            // shown and other were chosen by its old value.
            shown->SetPosition(kParked, kParked);
            if (other)
                other->SetPosition(kButtonX, kButtonY);
            m_showsStrategy = !m_showsStrategy;
        }
        return DRAWABLE_TAKEN;
    }
    return ShownArea().HandleEvent(event);
}

// Expects a value from 1 to 5, as HeldRating gives. The word's key is the prefix with the number
// appended: "FE_STAT" and 3 look up "FE_STAT3".
void CScenarioInfoPanel::DrawRating(const char* prefix, int32_t value, int32_t y) const {
    CFont* font = g_fonts.Find(kPlainFont);
    CImageBase* screen = g_screen.get();
    if (font && screen)
        font->DrawTextLeft(g_textDatabase.GetText(std::string(prefix) + std::to_string(value)), 690,
                           y, screen, colours::White());
    // That many dots of frame value - 1, side by side.
    m_dots->SetFrame(value - 1);
    for (int32_t i = 0; i < value; ++i) {
        // Two pixels separate the dots: with frames 10 wide, a rating of 3 puts them at x 622, 634
        // and 646.
        m_dots->SetPosition(622 + i * (m_dots->GetWidth() + 2), y + 2);
        m_dots->Draw(0);
    }
}

void CScenarioInfoPanel::Draw(int32_t param) {
    CImage* screen = g_screen.get();
    CFont* bold = g_fonts.Find(kBoldFont);
    float factor = 1.0f;
    int32_t modifier = 0;
    // Read on each draw, so a changed difficulty shows in the next frame without a new panel.
    DifficultyScale(factor, modifier);

    // 1. The picture and the figures beside it.
    m_picture->Draw(param);
    if (bold && screen && m_nation) {
        // The cast drops the fraction: 25 gold at 0.75 is 18.75 and shows as 18.
        const int32_t gold = static_cast<int32_t>(static_cast<float>(m_nation->numGold) * factor);
        const int32_t figures[4] = {m_nation->numCities, m_nation->numColonies,
                                    m_nation->numTradingPosts, gold};
        // Counted from the picture's top at 118, which gives text rows at y 136, 160, 184 and 208.
        const int32_t offsets[4] = {18, 42, 66, 90};
        for (int32_t i = 0; i < 4; ++i)
            bold->DrawTextLeft(std::to_string(figures[i]), kPictureX + 55, kPictureY + offsets[i],
                               screen, colours::White());
    }

    // 3. The buttons and the two separator lines.
    if (m_strategyButton)
        m_strategyButton->Draw(param);
    // Both buttons are drawn without asking which is active; the parked one lies off the screen.
    if (m_backButton)
        m_backButton->Draw(param);
    if (screen) {
        // A lighter line directly above a darker one reads as a single raised edge.
        screen->penColour = CGraphicsBase::RgbToPixel(218, 185, 110);
        screen->DrawLine(524, 280, 764, 280);
        screen->penColour = CGraphicsBase::RgbToPixel(137, 109, 64);
        screen->DrawLine(524, 281, 764, 281);
    }

    // 4. The heading.
    if (bold && screen) {
        // The heading is the nation's name, " - " and the mission word in a mission game, then a
        // blank and the word for the shown text. Upper is applied to the joined string, so the
        // parts may come in mixed case.
        std::string heading = m_nation ? GetCountryDisplayName(m_nation->GetNumber()) : "";
        if (MissionGame())
            heading += std::string(" - ") + g_textDatabase.GetText("FEVIC_MISSION");
        heading += ' ';
        if (m_showsStrategy)
            heading += g_textDatabase.GetText("FESTR_STRATEGY");
        else
            heading +=
                g_textDatabase.GetText(MissionGame() ? "FEBTN_INFO" : "FESTR_HISTORICALINFO");
        bold->DrawTextLeftShadowed(Upper(heading), 246, 128, screen, colours::White());
    }

    // 5. The shown text.
    ShownArea().Draw(param);

    // 6. and 7. The ratings.
    if (bold && screen) {
        // The four captions need just the font and the screen; the ratings beside them also need a
        // nation and share these y values.
        bold->DrawTextLeft(g_textDatabase.GetText("FESTR_DIFFICULTY"), 524, 262, screen,
                           colours::White());
        bold->DrawTextLeft(g_textDatabase.GetText("FESTR_ECONOMY"), 524, 290, screen,
                           colours::White());
        bold->DrawTextLeft(g_textDatabase.GetText("FESTR_MILITARY"), 524, 304, screen,
                           colours::White());
        bold->DrawTextLeft(g_textDatabase.GetText("FESTR_DIPLOMACY"), 524, 318, screen,
                           colours::White());
    }
    if (m_nation) {
        DrawRating("FE_DIFFI", HeldRating(m_nation->countryDifficulty, modifier), 262);
        DrawRating("FE_STAT", HeldRating(m_nation->countryEconomy, modifier), 290);
        DrawRating("FE_STAT", HeldRating(m_nation->countryMilitary, modifier), 304);
        DrawRating("FE_STAT", HeldRating(m_nation->countryDiplomacy, modifier), 318);
    }
}
