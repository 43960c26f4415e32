/*
 * Shows one country and pages through those the player has discovered. ShowCountry does the heavy
 * work once per change: it reloads the background and paints names, standing, rank and ratings
 * into that image, so Draw has only the buttons, icons and shield to put on top. shownCountry
 * links the methods: StepFrom searches onward from it and GetRolloverInfo describes it. The rating
 * rollovers read lastRatings, so they belong after a ShowCountry call.
 */
#include "windows/economy/CountryWindow.h"

#include <algorithm>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "country/seams/CountryMilitary.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "world/Discovery.h"
#include "world/Scenario.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_country.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kLargeFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kReligionWindow = 25;
constexpr int32_t kFirstNumber = 1;
constexpr int32_t kLastNumber = 98;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

int32_t Truncate(float value) {
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

// The measure the game type ranks by.
float Standing(const CCountry& country) {
    // RankOf compares these values, and ShowCountry prints the same measure by its own test of
    // g_gameType, so a new game type needs both places.
    switch (g_gameType) {
    case 2:
        return static_cast<float>(country.m_ownedProvinces.GetCount());
    case 3:
        return country.m_rankProgress;
    default:
        return country.GetRankScore();
    }
}

std::string NameOf(const CCountry& country) {
    return GetCountryDisplayName(country.GetNumber());
}

} // namespace

CCountryWindow::CCountryWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    religionPicture = std::make_unique<CSprite>("gfx\\interface\\religions.bmp");
    // Eight frames, which is why ShowCountry caps the religion at frame 7.
    religionPicture->SetFrameCount(8);
    backButton = std::make_unique<CTextButton>(Text("BACK"), g_fonts.Get(kBoldFont), 0);
    backButton->hotkey = 14;
    nextButton =
        std::make_unique<CButton>("gfx\\interface\\reorganisation\\btn_pil_right.bmp", 0, -1);
    previousButton =
        std::make_unique<CButton>("gfx\\interface\\reorganisation\\btn_pil_left.bmp", 0, -1);
    diplomaticIcon = std::make_unique<CSprite>("gfx\\interface\\icon_diplomatic.bmp");
    administrativeIcon = std::make_unique<CSprite>("gfx\\interface\\icon_admin.bmp");
    militaryIcon = std::make_unique<CSprite>("gfx\\interface\\icon_military.bmp");
    victoryIcon = std::make_unique<CSprite>("gfx\\interface\\icon_vp.bmp");
    shield = std::make_unique<CSprite>();
}

CCountryWindow::~CCountryWindow() = default;

CCountry* CCountryWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

// The rollover methods hand out raw pointers, so the text must outlive the call. Each Keep
// replaces the text before it: a pointer from GetRolloverInfo goes stale once
// GetRolloverDescription stores its own.
const char* CCountryWindow::Keep(std::string text) {
    m_rollover = std::move(text);
    return m_rollover.c_str();
}

// The positions are screen coordinates worked out from x and y at this moment, and Draw does not
// renew them, so a moved window needs Show again.
void CCountryWindow::Show() {
    ShowCountry(Player());
    backButton->SetPosition(x + 112 - backButton->GetWidth() / 2, y + 319);
    nextButton->SetPosition(x + 156, y + 319);
    previousButton->SetPosition(x + 54, y + 319);
    diplomaticIcon->SetPosition(x + 42, y + 181);
    administrativeIcon->SetPosition(x + 94, y + 181);
    militaryIcon->SetPosition(x + 146, y + 181);
    religionPicture->SetPosition(x + 172, y + 61);
}

void CCountryWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    backButton->Draw(0);
    previousButton->Draw(0);
    nextButton->Draw(0);
    diplomaticIcon->Draw(0);
    administrativeIcon->Draw(0);
    militaryIcon->Draw(0);
    religionPicture->Draw(0);
    if (shownCountry)
        shield->Draw(0);
}

// Walks the numbers one at a time and wraps at the ends: from 97 forward it tries 98, then 1.
// Empty slots, numbers that are not ordinary countries and countries whose capital the player has
// not discovered are passed over. A negative direction steps back; anything else, 0 included,
// steps forward.
CCountry* CCountryWindow::StepFrom(int32_t direction) const {
    const CCountry* player = Player();
    if (!shownCountry || !player)
        return nullptr;
    int32_t number = static_cast<int32_t>(shownCountry->GetNumber());
    const int32_t step = direction < 0 ? -1 : 1;
    // At most one full circle: the shown country itself is met last.
    for (int32_t tries = 0; tries < kLastNumber; ++tries) {
        number += step;
        if (number > kLastNumber)
            number = kFirstNumber;
        if (number < kFirstNumber)
            number = kLastNumber;
        CCountry* country = g_countries[static_cast<size_t>(number)];
        if (country && IsOrdinaryCountry(number) &&
            IsProvinceDiscovered(player->GetNumber(), country->m_capital))
            return country;
    }
    return nullptr;
}

// When no country qualifies, the window keeps its present one.
void CCountryWindow::Step(int32_t direction) {
    if (CCountry* country = StepFrom(direction))
        ShowCountry(country);
}

// The event goes to back, next, previous, the religion picture and at last the base class,
// stopping at the first that answers. A back click returns at once because the panel is being
// switched, while the arrows refill this same window. A click is acted on even if the button
// answered 0.
int CCountryWindow::HandleEvent(COVEvent& event) {
    int answer = backButton->HandleEvent(event);
    if (backButton->clicked) {
        backButton->clicked = 0;
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
        return answer ? answer : DRAWABLE_TAKEN;
    }
    if (answer)
        return answer;
    answer = nextButton->HandleEvent(event);
    if (nextButton->clicked) {
        nextButton->clicked = 0;
        Step(1);
    }
    if (answer)
        return answer;
    answer = previousButton->HandleEvent(event);
    if (previousButton->clicked) {
        previousButton->clicked = 0;
        Step(-1);
    }
    if (answer)
        return answer;
    if (event.GetType() == EVT_MOUSELBUP &&
        religionPicture->HitTest(event.Payload().Get(CInputEvent::kX),
                                 event.Payload().Get(CInputEvent::kY))) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, kReligionWindow);
        return 3;
    }
    return CInfoWindow::HandleEvent(event);
}

// Counts the countries strictly ahead, so equals share a rank: standings of 10, 8, 8 and 5 rank 1,
// 2, 2 and 4. The country itself is among those compared but can't outrank itself.
int32_t CCountryWindow::RankOf(const CCountry& country) {
    const float own = Standing(country);
    int32_t rank = 1;
    for (const CCountry* other : g_countries)
        if (other && Standing(*other) > own)
            ++rank;
    return rank;
}

const char* CCountryWindow::RatingWordKey(int32_t dots) {
    if (dots >= 5)
        return "COWEXCELLENT";
    if (dots == 4)
        return "COWGOOD";
    if (dots == 3)
        return "COWNORMAL";
    if (dots == 2)
        return "COWWEAK";
    return "COWVERYWEAK";
}

// Null clears shownCountry and leaves the earlier image as it is; Draw then omits the shield.
void CCountryWindow::ShowCountry(CCountry* country) {
    shownCountry = country;
    if (!country)
        return;
    religionPicture->SetFrame(
        static_cast<int32_t>(std::min<uint32_t>(country->m_religion.stateReligion, 7)));
    const std::string name = NameOf(*country);
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, name.c_str(), Text("HEAD_CIW").c_str());

    // The background is loaded anew so that the former country's texts are gone, and made private
    // so that the painting below stays off a shared picture. image is tested again after that call
    // because everything further down writes to it.
    LoadImage(kBackground);
    if (!image || !MakeImagePrivate() || !image)
        return;

    // The best of each figure over every country.
    std::array<float, CCountry::kStrengthRatings> best{};
    // The country shown is included, so none of its strengths can exceed the best passed with it
    // to DrawRating. best starts at 0 and can't fall below that, even if the ratings do.
    for (const CCountry* other : g_countries)
        if (other)
            for (size_t i = 0; i < best.size(); ++i)
                best[i] = std::max(best[i], other->m_strengthRatings[i]);
    const int32_t rank = RankOf(*country);

    shield->LoadImage(GetCountrySmallShieldPath(country->GetNumber()));
    shield->SetFrameCount(4);
    shield->SetPosition(x + 28, y + 63);

    std::string ruler = country->GetRulerName();
    // The minister's name follows in brackets only when his id is the monarch's, giving the form
    // Ruler (Minister).
    if (country->m_monarch && g_countryMilitary.monarchId &&
        country->m_minister.MatchesId(g_countryMilitary.monarchId(*country->m_monarch)))
        ruler += std::string(" (") + country->m_minister.GetName() + ")";

    CFont* large = g_fonts.Get(kLargeFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    CFont* body = g_fonts.Get(kBodyFont);
    // Without its fonts the window keeps the bare background, though the status text, shield and
    // religion frame have already changed.
    if (!large || !bold || !body)
        return;
    large->DrawTextCentred(name, 112, 13, image, colours::Orange());
    bold->DrawTextCentred(Text(country->IsEmperor() ? "COWEMP" : "COWMONARCH"), 112, 148, image,
                          colours::Orange());
    body->DrawTextCentred(ruler, 112, 164, image, colours::White());
    static constexpr const char* kRatingLabels[] = {"COWSTABILITY", "COWECONOMY", "COWDIPLOMACY",
                                                    "COWEXPANSION", "COWLAND",    "COWNAVAL"};
    for (size_t i = 0; i < std::size(kRatingLabels); ++i)
        body->DrawTextLeft(Text(kRatingLabels[i]), 32, 231 + 14 * static_cast<int32_t>(i), image,
                           colours::Orange());

    // The icon is painted into image at image coordinates, then set back to the screen at the
    // window's position. That second placement draws nothing; it lets HitTest in GetRolloverInfo,
    // which works in screen coordinates, find the icon.
    victoryIcon->SetDestination(image);
    victoryIcon->SetPosition(54, 47);
    victoryIcon->Draw(0);
    victoryIcon->SetDestination(g_screen.get());
    victoryIcon->SetPosition(x + 54, y + 47);

    std::string standing;
    if (g_gameType == 2)
        standing = FormatText("%d", static_cast<int32_t>(country->m_ownedProvinces.GetCount()));
    else if (g_gameType == 3)
        standing = FormatText("%d\\%c", Truncate(country->m_rankProgress), '%');
    else
        standing = FormatText("%d", Truncate(country->GetRankScore()));
    bold->DrawTextCentred(standing, 112, 116, image, colours::White());

    rankText = FormatText("#%d", rank);
    // Four characters mean a rank of 100 or beyond: #99 keeps the large font, #100 takes the body
    // font.
    rankSmall = rankText.size() >= 4;
    (rankSmall ? body : large)->DrawTextCentred(rankText, 112, 69, image, colours::White());

    // The dots are pointed at image for this block only and must go back to the screen at its end.
    ratingDots->SetDestination(image);
    DrawRating(58, 211, static_cast<float>(country->GetMonarchDip()), 9.0f, -1, true);
    DrawRating(GetWidth() / 2, 211, static_cast<float>(country->GetMonarchAdm()), 9.0f, -1, true);
    DrawRating(168, 211, static_cast<float>(country->GetMonarchMil()), 9.0f, -1, true);
    // Stability is raised by 3, so -3 becomes 0 and 3 becomes 6. It passes index 0 and the
    // strengths i + 1, the order of kRatingLabels and of the rows GetRolloverInfo looks up in
    // lastRatings; the ruler's abilities pass -1.
    DrawRating(136, 231, static_cast<float>(country->GetStability()) + 3.0f, 7.0f, 0, false);
    for (size_t i = 0; i < best.size(); ++i)
        DrawRating(136, 245 + 14 * static_cast<int32_t>(i), country->m_strengthRatings[i], best[i],
                   static_cast<int32_t>(i) + 1, false);
    ratingDots->SetDestination(g_screen.get());
}

const char* CCountryWindow::GetRolloverInfo(int32_t px, int32_t py) {
    if (diplomaticIcon->HitTest(px, py))
        return Keep(Text("COWROLLDIP1"));
    if (administrativeIcon->HitTest(px, py))
        return Keep(Text("COWROLLADM1"));
    if (militaryIcon->HitTest(px, py))
        return Keep(Text("COWROLLMIL1"));
    if (victoryIcon->HitTest(px, py))
        return Keep(Text("COWROLLVP"));
    if (!shownCountry)
        return nullptr;
    if (religionPicture->HitTest(px, py))
        return Keep(GetReligionDisplayName(shownCountry->m_religion.stateReligion));
    if (nextButton->HitTest(px, py))
        return Keep(Text("COWROLLNEXT"));
    if (previousButton->HitTest(px, py))
        return Keep(Text("COWROLLPREV"));
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    // Over the ruler's line the hook's text is shown, unless it equals the FEOPT_EVENS_NO text,
    // which counts as nothing to tell.
    if (dy >= 148 && dy <= 174 && dx < GetWidth() && g_countryMilitary.monarchEventNames) {
        std::string names = g_countryMilitary.monarchEventNames(*shownCountry);
        if (names != Text("FEOPT_EVENS_NO"))
            return Keep(std::move(names));
    }
    if (dx >= 21 && dx <= 201 && dy >= 232 && dy <= 314) {
        // Rows are 14 pixels high: dy 260 gives 29 / 14 = 2, the diplomacy line. The range above
        // starts at 232, so the row can't be negative, and the min keeps it within kRows.
        const int32_t row = std::min((dy - 231) / 14, 5);
        static constexpr const char* kRows[] = {"COWROLL0", "COWROLL1", "COWROLL2",
                                                "COWROLL3", "COWROLL4", "COWROLL5"};
        return Keep(FormatDataText(
            Text(kRows[row]),
            {NameOf(*shownCountry), Text(RatingWordKey(lastRatings[static_cast<size_t>(row)]))}));
    }
    return nullptr;
}

// Needs no shown country, since its texts name none. Only the three ability icons and the ruler's
// line have a description.
const char* CCountryWindow::GetRolloverDescription(int32_t px, int32_t py) {
    if (diplomaticIcon->HitTest(px, py))
        return Keep(Text("COWROLLDIP2"));
    if (administrativeIcon->HitTest(px, py))
        return Keep(Text("COWROLLADM2"));
    if (militaryIcon->HitTest(px, py))
        return Keep(Text("COWROLLMIL2"));
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    if (dy >= 148 && dy <= 174 && dx < GetWidth())
        return Keep(Text("COW_KING_DRO"));
    return nullptr;
}
