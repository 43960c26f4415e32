// The diplomacy window's actions: the rows of the action panel and their
// rules, the two steps of an action (chosen, then confirmed), the
// confirmation's texts and the rows' descriptions.
#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Senders.h"
#include "ui/widgets/DialogText.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "windows/diplomacy/AllianceStrip.h"
#include "windows/diplomacy/DiplomacyWindow.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kPanelPicture[] = "gfx\\interface\\iw_draw.bmp";
constexpr char kConfirmPicture[] = "gfx\\interface\\dip_confirmpopup.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kTitleFont[] = "gfx\\fonts\\garamond24bold.bmp";
// Window ids that the two action steps return for OnActionChosen to show. A returned 0 means "stay
// here", so the empty panel, whose id is 0 too, has to be asked for directly.
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kDiplomacyWindow = 2;
constexpr int32_t kPeaceWindow = 16;
constexpr int32_t kLoansWindow = 19;
constexpr int32_t kMessageTimeout = 666;

struct ActionText {
    int32_t action;
    const char* key;
};
// Every id ActionRows can return needs an entry, because ShowActionMenu looks up the row's text
// with whatever ActionKey answers. Ids 13 to 21 have none.
constexpr ActionText kActionKeys[] = {
    {0, "DIPOFFDYN"},         {1, "DIPBRKDYN"},
    {2, "DIPOFFVAS"},         {3, "DIPBRKVAS"},
    {4, "DIPANNEX"},          {5, "DIPWAR"},
    {6, "DIPPEACE"},          {7, "DIPINVAL"},
    {8, "DIPCNALL"},          {9, "DIPJOINALL"},
    {10, "DIPBANALL"},        {11, "DIPBRKALL"},
    {12, "DIPEXCDIS"},        {22, "DIPATRADE"},
    {23, "DIPRTRADE"},        {24, "DIPOLOAN"},
    {25, "DIP_STATE_GIFT"},   {26, "DIP_PERSONAL_GIFT"},
    {27, "DIP_INTRODUCTION"}, {28, "DIP_WARNING"},
    {29, "DIP_INSULT"},       {30, "DIP_EXCOMMUNICATION"},
};

// The stability a declaration of war costs, by reason.
struct WarReason {
    // Points added to the total when the reason applies; the key names the line of text that
    // explains them.
    int32_t cost;
    const char* key;
};

const char* const kMonthWords[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

const char* MonthWord(const CDate& date) {
    // Months count from 0, and the double remainder brings any value into 0 to 11: 12 gives 0,
    // JANUARY, and -1 gives 11, DECEMBER.
    return kMonthWords[((date.month % 12) + 12) % 12];
}

CDate MonthsFromToday(int32_t months) {
    // Works on a copy, so the game's own date is not moved.
    CDate date = GetGameDate();
    date.AddMonths(months);
    return date;
}

std::string NameOf(const CCountry* country) {
    return country ? GetCountryDisplayName(country->GetNumber()) : std::string();
}

std::string MembersWithout(const CAlliance* alliance, int32_t a, int32_t b) {
    std::string text;
    if (!alliance)
        return text;
    // Copied because FormatCountryList takes signed numbers while the participants are unsigned.
    // The callers here pass one country to leave out and -1 for the second; a null alliance gives
    // an empty text.
    std::vector<int32_t> members(alliance->participants.begin(), alliance->participants.end());
    FormatCountryList(text, members, a, b);
    return text;
}

// The military alliance of g_alliances that holds the country.
CAlliance* MilitaryAllianceOf(int64_t country) {
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->type == ALLIANCE_MILITARY && alliance->HasMember(country))
            return alliance.get();
    return nullptr;
}

} // namespace

const char* CDiplomacyWindow::ActionKey(int32_t id) {
    for (const ActionText& entry : kActionKeys)
        if (entry.action == id)
            return entry.key;
    // An id outside the table answers null.
    return nullptr;
}

// View 1 has a fixed list that needs no country. The other list offers one of two opposite actions
// in several places, such as peace (6) during a war and declaring war (5) otherwise, so its length
// and order stay the same whatever the relations.
std::vector<int32_t> CDiplomacyWindow::ActionRows() const {
    const CCountry* player = Player();
    if (GetView() == 1)
        return {25, 26, 27, kSeparator, 28, 29, 30};
    if (!player || !counterpart)
        return {};
    const int64_t n = counterpart->GetNumber();
    const CRelation* relation = player->m_diplomacy.GetRelation(n);
    // A missing relation counts as no dynastic tie, so the offer (0) is shown rather than the
    // break (1).
    const bool dynastic = relation && relation->dynastic;
    return {player->m_diplomacy.IsAtWarWith(n) ? 6 : 5,
            player->m_diplomacy.RefusesTradeWith(n) ? 22 : 23,
            kSeparator,
            dynastic ? 1 : 0,
            player->m_diplomacy.IsOverlordOf(n) ? 3 : 2,
            4,
            8,
            kSeparator,
            11,
            10,
            7,
            9,
            kSeparator,
            12,
            24};
}

// The one rule for whether a row can be used: ShowActionMenu greys rows by it and StartAction asks
// it again before acting. The player's own country and a missing one enable nothing.
bool CDiplomacyWindow::IsActionEnabled(int32_t id, const CCountry* other) const {
    const CCountry* player = Player();
    if (!player || !other || other == player)
        return false;
    const int64_t n = other->GetNumber();
    switch (id) {
    case 0:
        return player->CanProposeDynasticAlliance(n);
    // Ending a dynastic tie or a vassalage, exchanging discoveries and the loans window ask for no
    // more than a diplomat that can be sent. The first two are only offered by ActionRows while
    // the tie exists.
    case 1:
    case 3:
    case 12:
    case 24:
        return player->CanSendDiplomat(n);
    case 2:
        return player->CanOfferVassalization(n);
    case 4:
        return player->CanAnnexVassal(n);
    case 5:
        return player->CanDeclareWarOn(n);
    case 6:
        return player->EvaluatePeaceWith(n);
    case 7:
        return player->CanInviteToAnyOwnAlliance(n);
    case 8:
        return player->CanInviteToAlliance(n);
    case 9:
        // Joining is judged from the other side: the other country must be able to invite the
        // player, and the player must have a diplomat to send.
        return other->CanInviteToAnyOwnAlliance(player->GetNumber()) && player->CanSendDiplomat(n);
    case 10: {
        // The military alliance that holds both, the host's own rule.
        const CAlliance* alliance = player->m_diplomacy.FindMilitaryAllianceWith(n);
        return alliance && player->CanBanFromAlliance(*alliance, n);
    }
    case 11: {
        const CAlliance* alliance = player->m_diplomacy.FindMilitaryAllianceWith(n);
        return alliance && player->CanLeaveAlliance(*alliance);
    }
    case 22:
        return player->CanAllowTrade(n);
    case 23:
        return player->CanRefuseTrade(n);
    default:
        // The relation actions 25 to 30 share one rule that takes the id itself.
        if (id >= 25 && id <= 30)
            return player->CanTakeDiplomaticAction(id, n);
        return false;
    }
}

void CDiplomacyWindow::ShowActionMenu(CCountry* country) {
    if (!country)
        return;
    // Must be set before ActionRows is called below, which reads the counterpart to choose between
    // the paired actions.
    counterpart = country;
    actionList.reset();
    // Loaded afresh each time, so that the header drawn into the picture at the end does not land
    // on top of the previous country's.
    actionPanel->Load(kPanelPicture);
    actionPanel->MakeImagePrivate();
    // The list starts 72 pixels down and leaves 40 free below it, 112 in all: a picture 400 high
    // gives a list of 288, ending at 360. A picture lower than 112 gives 0 instead of a negative
    // height.
    const int32_t panelHeight = std::max(0, actionPanel->GetHeight() - 112);
    actionList = std::make_unique<CDiploActionList>(
        panelHeight, [this](int32_t chosen) { OnActionChosen(counterpart, chosen); });
    actionList->SetDestination(g_screen.get());
    actionList->SetPosition(x + GetWidth() + 32, y + 72);
    actionPanel->SetPosition(x + GetWidth(), y);
    CFont* body = g_fonts.Get(kBodyFont);
    for (int32_t id : ActionRows()) {
        if (id == kSeparator) {
            // As wide as the list. It is not an action row, so clicks on it are ignored.
            actionList->AddItem(std::make_unique<CLineItem>(148, 8, colours::Gold()));
            continue;
        }
        actionList->AddItem(std::make_unique<CDiploActionItem>(body, id, Text(ActionKey(id)),
                                                               IsActionEnabled(id, country)));
    }
    actionList->ScrollToTop();
    actionList->PlaceScrollbar(actionList->x + actionList->width + 14);
    const std::string upper = Text("DIP_SENDDIPLO");
    const std::string lower = Text(GetView() == 1 ? "DIP_MODREL" : "DIP_MODALL");
    DrawCountryHeader(static_cast<int32_t>(country->GetNumber()), 112, 17, actionPanel->image,
                      upper.c_str(), lower.c_str());
}

// Serves both steps of an action. In mode 0 the click goes to StartAction, which acts at once or
// opens the confirmation; in any other mode the same call carries the confirmed action out.
void CDiplomacyWindow::OnActionChosen(CCountry* country, int32_t chosen) {
    if (!country || country == Player())
        return;
    if (mainScreen && g_diplomacyWindowScreen.setDiplomacyCountry)
        g_diplomacyWindowScreen.setDiplomacyCountry(*mainScreen,
                                                    static_cast<int32_t>(country->GetNumber()));
    // The action and counterpart are stored before the step runs, because StartAction may open the
    // confirmation, whose text is built from both.
    action = chosen;
    counterpart = country;
    if (country->GetCapital())
        SelectProvince(country->GetCapitalId());
    // Kept because StartAction can switch the mode to 1. Reading the mode afterwards would make a
    // war that was only just chosen look like a confirmed one.
    const int32_t wasMode = mode;
    const int32_t result =
        mode == 0 ? StartAction(country, chosen) : CarryOutAction(country, chosen);
    const bool fromMenu = mainScreen && g_infoWindowScreen.openedFromMapMenu &&
                          g_infoWindowScreen.openedFromMapMenu(*mainScreen);
    if (fromMenu && chosen == DECLARE_WAR && wasMode == 1)
        ShowWindow(kEmptyPanel);
    // A 0 leaves the window as it is, for instance with the confirmation now open over it.
    if (result != 0)
        ShowWindow(result);
}

// Searches the military alliances in the order of g_alliances for one the country leads. With last
// set the search runs on to the end and keeps the final match instead of the first; null when it
// leads none.
CAlliance* CDiplomacyWindow::FirstLedAlliance(int64_t leader, bool last) const {
    CAlliance* found = nullptr;
    for (const auto& alliance : g_alliances) {
        if (!alliance || alliance->type != ALLIANCE_MILITARY ||
            alliance->GetLeader() != static_cast<int32_t>(leader))
            continue;
        found = alliance.get();
        if (!last)
            break;
    }
    return found;
}

// The first step. Actions that need no question are sent at once and return the window to show;
// the others open the confirmation and return 0.
int32_t CDiplomacyWindow::StartAction(CCountry* country, int32_t chosen) {
    CCountry* player = Player();
    // Each action looks its alliance up anew: an earlier one's is never
    // carried over.
    chosenAlliance = ObjectId();
    if (!player || !country)
        return 0;
    // A greyed row does nothing.
    if (!IsActionEnabled(chosen, country))
        return 0;
    const uint32_t n = country->GetNumber();
    switch (chosen) {
    case 0:
        player->SendCreateAlliance(ALLIANCE_DYNASTIC, n);
        return kDiplomacyWindow;
    case 1:
        player->LeaveDynasticAlliance(n);
        return kDiplomacyWindow;
    case 2:
        player->SendCreateAlliance(ALLIANCE_VASSALIZATION, n);
        return kDiplomacyWindow;
    case 3:
        player->LeaveVassalization(n);
        return kDiplomacyWindow;
    case 4:
        player->SendOfferAnnexation(n);
        // The offer is sent first, then the window lets go of the country and the selection moves
        // to the player's own capital, if there is one.
        counterpart = nullptr;
        if (player->GetCapital())
            SelectProvince(player->GetCapitalId());
        return kDiplomacyWindow;
    case 5:
    case 8:
    case 12:
    case 23:
        // These actions need no existing alliance, so the question can open straight away and
        // chosenAlliance stays cleared.
        SetConfirmMode(1);
        return 0;
    case 6:
        return kPeaceWindow;
    case 7:
    case 10:
    case 9:
    case 11: {
        // Without a fitting alliance nothing opens (OK would act on the
        // alliance of an earlier action).
        const CAlliance* alliance = chosen == 9    ? FirstLedAlliance(n, true)
                                    : chosen == 11 ? MilitaryAllianceOf(player->GetNumber())
                                                   : FirstLedAlliance(player->GetNumber(), false);
        if (!alliance)
            return 0;
        // The id is kept rather than the pointer: the alliance may be dissolved while the question
        // is open, and CarryOutAction looks it up anew. It must be set before SetConfirmMode,
        // whose text names the members.
        chosenAlliance = alliance->id;
        SetConfirmMode(1);
        return 0;
    }
    case 22:
        player->SendUnrefuseTrade(n);
        return kDiplomacyWindow;
    case 24:
        return kLoansWindow;
    default:
        if (chosen >= 25 && chosen <= 30) {
            // The action's number doubles as the kind of request, so 25 to 30 are sent unchanged.
            player->SendRelationRequest(static_cast<uint32_t>(chosen), n);
            return kDiplomacyWindow;
        }
        return 0;
    }
}

// The second step, after the player's OK. It sends the order and returns the diplomacy window in
// every case, even when the order can no longer be given.
int32_t CDiplomacyWindow::CarryOutAction(CCountry* country, int32_t chosen) {
    CCountry* player = Player();
    if (!player || !country)
        return kDiplomacyWindow;
    const uint32_t n = country->GetNumber();
    CAlliance* alliance = FindAlliance(chosenAlliance);
    switch (chosen) {
    case 5:
        player->SendSetupWar(n);
        break;
    case 7:
        // The rule is checked once more against the alliance as it now stands. If it has gone or
        // no longer admits the country, a message tells the player instead of an order being sent.
        if (alliance && player->CanInviteIntoAlliance(*alliance, n))
            player->SendInviteAlliance(alliance->id.number, n);
        else
            new CMessageBox(Text("DWCANTINVITE"), kMessageTimeout);
        break;
    case 8:
        player->SendCreateAlliance(ALLIANCE_MILITARY, n);
        break;
    case 9:
        // The player is the one to be admitted here, so the request carries the player's number
        // and not the counterpart's.
        if (alliance && player->CanJoinAlliance(*alliance))
            player->SendAskJoinAlliance(alliance->id.number, player->GetNumber());
        else
            new CMessageBox(Text("DWCANTJOIN"), kMessageTimeout);
        break;
    case 10:
        // Only from an alliance the player still leads and the other is in.
        if (alliance && alliance->GetLeader() == static_cast<int32_t>(player->GetNumber()) &&
            alliance->HasMember(n))
            player->SendBannedFromAlliance(alliance->id.number, n);
        break;
    case 11:
        // An alliance that ended, or that the player has left in the meantime, makes the order
        // fall away without a message.
        if (alliance && alliance->HasMember(player->GetNumber()))
            player->SendLeaveAlliance(alliance->id.number, player->GetNumber());
        break;
    case 12:
        player->SendAskShareExploration(n);
        break;
    case 23:
        player->SendRefuseTrade(n);
        break;
    // The remaining actions were completed by StartAction or led to another window, so there is
    // nothing left to send.
    default:
        break;
    }
    return kDiplomacyWindow;
}

void CDiplomacyWindow::SetConfirmMode(int32_t newMode) {
    // The action menu closes only when neither the old nor the new mode is 1. Going from 1 back to
    // 0 leaves the menu standing behind the question; setting 0 while already in 0 closes it.
    if (newMode != 1 && mode != 1)
        CloseActionMenu();
    mode = newMode;
    if (mode != 1)
        return;
    okButton->Enable();
    // Loading the picture again removes the text written into it for an earlier question.
    // BuildConfirmText must come after this, as it draws into the loaded image.
    confirmImage->Load(kConfirmPicture);
    confirmImage->MakeImagePrivate();
    // Centred on the window's right edge, so that it half covers the action panel beside it: with
    // a window 200 wide at x 0, a picture 300 wide starts at 200 - 150 = 50. Vertically it is
    // centred on the window.
    confirmImage->SetPosition(x + GetWidth() - confirmImage->GetWidth() / 2,
                              y + GetHeight() / 2 - confirmImage->GetHeight() / 2);
    BuildConfirmText();
}

// Adds up the reasons that apply. A war without a claim on a country tied by dynasty costs 2 + 1 =
// 3, and all six reasons together 14. The keys are appended in table order when a list is given;
// null asks for the sum alone. Without a relation the answer is 0 and no reasons.
int32_t CDiplomacyWindow::WarStabilityCost(std::vector<const char*>* reasons) const {
    const CCountry* player = Player();
    if (!player || !counterpart)
        return 0;
    const int64_t n = counterpart->GetNumber();
    const CRelation* relation = player->m_diplomacy.GetRelation(n);
    if (!relation)
        return 0;
    // A held claim, the casus belli flag or a single entry in the list is each enough to avoid
    // this reason.
    const bool noClaim =
        !relation->claimHeld && !relation->hasCasusBelli && relation->casusBelli.empty();
    const struct {
        bool holds;
        WarReason reason;
    } rows[] = {
        {noClaim, {2, "AWDWCB"}},
        {relation->dynastic != 0, {1, "AWDWRM"}},
        {relation->military != 0, {2, "AWDWMA"}},
        {player->m_diplomacy.IsOverlordOf(n), {3, "AWDWVA"}},
        {player->SharesFaithWith(*counterpart), {1, "AWDWREL"}},
        {player->IsDiplomaticPauseWith(n), {5, "AWDWQUAT"}},
    };
    int32_t cost = 0;
    for (const auto& row : rows)
        if (row.holds) {
            cost += row.reason.cost;
            if (reasons)
                reasons->push_back(row.reason.key);
        }
    return cost;
}

// Builds the question from action, counterpart and chosenAlliance, so all three must be set before
// the confirmation opens. An action that asks no question gives an empty text.
std::string CDiplomacyWindow::ConfirmBody() {
    const CCountry* player = Player();
    if (!player || !counterpart)
        return {};
    const std::string name = NameOf(counterpart);
    const int32_t me = static_cast<int32_t>(player->GetNumber());
    const int32_t them = static_cast<int32_t>(counterpart->GetNumber());
    const CAlliance* alliance = FindAlliance(chosenAlliance);
    switch (action) {
    case 5: {
        std::string body = FormatDataText(Text("AWDW1"), {name});
        std::vector<const char*> reasons;
        const int32_t cost = WarStabilityCost(&reasons);
        // With no cost the question stays at its first sentence. Otherwise the total follows, then
        // one text for each reason.
        if (cost > 0) {
            body += FormatDataText(Text("AWDWLS"), {cost});
            for (const char* key : reasons)
                body += Text(key);
        }
        return body;
    }
    case 7: {
        std::string body = FormatDataText(Text("AWINV"), {name});
        // Lists the members the invited country would join, leaving out the player. The list is
        // skipped if the alliance has gone in the meantime.
        if (alliance)
            AppendCountryNames(body, alliance->participants, me, 99999);
        return body;
    }
    case 8:
        return FormatDataText(Text("AWCNEW"), {name});
    case 9:
        return FormatDataText(Text("AWJOIN"), {name}) + Text("DIMIL") +
               MembersWithout(alliance, them, -1);
    case 10:
        return FormatDataText(Text("AWBANALL"), {name});
    case 11:
        return FormatDataText(Text("AWLVALL"), {name});
    case 12: {
        // Counts what each side would gain. If the player knows provinces 1, 2 and 3 and the other
        // country 3 and 4, theyKnow is 1 (province 4) and weKnow is 2; province 3, known to both,
        // counts for neither.
        int32_t theyKnow = 0;
        int32_t weKnow = 0;
        // Province ids start at 1. Ids without a province are skipped.
        for (int32_t id = 1; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province)
                continue;
            const bool mine = province->discoveredBy[static_cast<size_t>(me)] != 0;
            const bool theirs = province->discoveredBy[static_cast<size_t>(them)] != 0;
            theyKnow += theirs && !mine;
            weKnow += mine && !theirs;
        }
        return FormatDataText(Text("AWEXCHANGE"), {name, theyKnow, weKnow});
    }
    case 23:
        return FormatDataText(Text("AWRTRADE"), {name});
    default:
        return {};
    }
}

// Writes the texts into the confirmation picture itself, so they are drawn once and then appear
// with it. Nothing is written when the image or either font is missing.
void CDiplomacyWindow::BuildConfirmText() {
    CImageBase* image = confirmImage->image;
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* title = g_fonts.Get(kTitleFont);
    if (!image || !body || !title)
        return;
    const uint16_t white = colours::White();
    {
        // The area only lives for this block: it wraps the body and draws it into the picture. It
        // starts 80 down and ends 50 above the lower edge, 130 in all, so a picture 260 high gives
        // 130; a lower one than 130 gives 0.
        CTextArea area(200, std::max(0, image->height - 130), 1);
        area.font = body;
        area.colour = white;
        area.SetDestination(image);
        area.SetPosition(50, 80);
        area.SetText(ConfirmBody());
        area.Draw(0);
    }
    title->DrawTextCentredShadowed(Text("DWMLORD"), image->width / 2, 54, image, white);
    body->DrawTextCentredShadowed(Text("DWAREYOUSURE1"), image->width / 2, 174, image, white);
    body->DrawTextCentredShadowed(Text("DWAREYOUSURE2"), image->width / 2, 188, image, white);
}

// Explains what an action would do or why it cannot be done now. Within a case the first test that
// holds picks the text, so the order of the tests is the order of the reasons. Null means there is
// nothing to say, or no counterpart.
const char* CDiplomacyWindow::GetActionDescription(int32_t id) {
    const CCountry* player = Player();
    if (!player || !counterpart)
        return nullptr;
    const CCountry& other = *counterpart;
    const int64_t n = other.GetNumber();
    const std::string name = NameOf(&other);
    const int32_t me = static_cast<int32_t>(player->GetNumber());
    const int32_t them = static_cast<int32_t>(n);
    // The date kept for this country in the player's list, shown by the war and peace texts as the
    // time to wait for.
    const CDate wait = player->m_diplomaticDates[static_cast<size_t>(n)];
    // The formatted text is a temporary, so it goes through KeepDescription instead of being
    // returned as a pointer into a string about to vanish.
    auto describe = [this](const char* key, std::initializer_list<FormatArg> args) {
        return KeepDescription(FormatDataText(Text(key), args));
    };
    const bool playerInMilitary = player->m_diplomacy.IsInMilitaryAlliance();
    switch (id) {
    case 0: {
        // Differing state religions are named before any other obstacle.
        if (player->m_religion.stateReligion != other.m_religion.stateReligion)
            return describe("DIPROL_RELIGION0",
                            {GetReligionDisplayName(player->m_religion.stateReligion)});
        // The overlord is mentioned only when the proposal is impossible; a vassal that can still
        // be asked gets the general text below. A negative overlord number leaves the name empty.
        if (!player->CanProposeDynasticAlliance(n) && other.m_diplomacy.IsVassal()) {
            const int32_t lord = other.m_diplomacy.GetOverlord();
            return describe("DIPROL_DYN_VASSAL",
                            {name, lord >= 0 ? GetCountryDisplayName(static_cast<uint32_t>(lord))
                                             : std::string()});
        }
        // 300 months are 25 years: in May 1500 the text names May 1525.
        const CDate later = MonthsFromToday(300);
        return describe("DIPROL_RELIGION1", {MonthWord(later), later.year});
    }
    case 1:
    case 3: {
        // Breaking either tie uses the same date, a year from today; only the text differs.
        const CDate later = MonthsFromToday(12);
        return describe(id == 1 ? "DIPROL_DYNBRK0" : "DIPROL_VASBRK0",
                        {name, MonthWord(later), later.year});
    }
    case 2:
        return describe(player->CanOfferVassalization(n) ? "DIPROL_VASSAL0" : "DIPROL_VASSAL1", {});
    case 4:
        return describe(player->CanAnnexVassal(n) ? "DIPROL_ANNEX0" : "DIPROL_ANNEX1", {});
    case 5: {
        if (player->CanDeclareWarOn(n))
            return describe("DIPROL_WAR0", {});
        const CRelation* relation = player->m_diplomacy.GetRelation(n);
        // The obstacles go from alliance to stability to waiting time. Stability must be below -2,
        // so exactly -2.0 falls through to the text with the date.
        if (relation && relation->military)
            return describe("DIPROL_WAR2", {name});
        if (player->GetStability() < -2.0)
            return describe("DIPROL_WAR3", {});
        return describe("DIPROL_WAR1", {name, MonthWord(wait), wait.year});
    }
    case 6:
        if (player->EvaluatePeaceWith(n))
            return describe("DIPROL_PEACE0", {});
        return describe("DIPROL_PEACE1", {MonthWord(wait), wait.year});
    case 7: {
        // If the invitation is possible the text says so. After that come the reasons against it:
        // the other country has an alliance already, the player has none, or the two are at war. A
        // refusal for another cause has no text.
        if (player->CanInviteToAnyOwnAlliance(n))
            return describe("DIPROL_INV0", {name});
        if (const CAlliance* theirs = MilitaryAllianceOf(n))
            return describe("DIPROL_INV1", {name, MembersWithout(theirs, them, -1)});
        if (!playerInMilitary)
            return describe("DIPROL_INV2", {name});
        if (player->m_diplomacy.IsAtWarWith(n))
            return describe("DIPROL_INV3", {name});
        return nullptr;
    }
    case 8: {
        // The other country's alliance is named before the player's own; the last text serves when
        // neither is in one.
        if (const CAlliance* theirs = MilitaryAllianceOf(n))
            return describe("DIPROL_CNA0", {name, MembersWithout(theirs, them, -1)});
        if (const CAlliance* mine = MilitaryAllianceOf(me))
            return describe("DIPROL_CNA1", {MembersWithout(mine, me, -1), name});
        return describe("DIPROL_CNA2", {});
    }
    case 9: {
        const CAlliance* theirs = MilitaryAllianceOf(n);
        if (other.CanInviteToAnyOwnAlliance(me))
            return describe("DIPROL_JOIN0", {name, MembersWithout(theirs, them, -1)});
        if (playerInMilitary)
            return describe("DIPROL_JOIN1", {});
        // Without an alliance there is nothing to join, and the lines below read its members and
        // leader.
        if (!theirs)
            return nullptr;
        // One enemy among the members is enough; the first one found is named.
        for (uint32_t member : theirs->participants)
            if (player->m_diplomacy.IsAtWarWith(member))
                return describe("DIPROL_JOIN2", {GetCountryDisplayName(member)});
        // A negative leader number means there is none, and the name stays empty. The leader is
        // passed twice because the arguments fill the text's places in order.
        const std::string leader =
            theirs->GetLeader() >= 0
                ? GetCountryDisplayName(static_cast<uint32_t>(theirs->GetLeader()))
                : std::string();
        return describe("DIPROL_JOIN3", {leader, leader});
    }
    case 10:
        // Uses the row's own rule, so the text and the greying agree.
        return describe(IsActionEnabled(10, &other) ? "DIPROL_BAN1" : "DIPROL_BAN0", {name});
    case 11: {
        const CAlliance* mine = MilitaryAllianceOf(me);
        if (!mine)
            return describe("DIPROL_BRKMIL0", {});
        // When the counterpart leads the alliance, the text lists the members besides the player
        // and a date one year on. Otherwise it names the counterpart and whoever leads.
        if (mine->GetLeader() == them) {
            const CDate later = MonthsFromToday(12);
            return describe("DIPROL_BRKMIL1",
                            {MembersWithout(mine, me, -1), MonthWord(later), later.year});
        }
        const std::string leader =
            mine->GetLeader() >= 0 ? GetCountryDisplayName(static_cast<uint32_t>(mine->GetLeader()))
                                   : std::string();
        return describe("DIPROL_BRKMIL2", {name, leader});
    }
    case 12:
        return describe("DIPROL_DISC0", {name});
    case 22:
        return describe("DIPROL_ALL0", {name});
    case 23:
        // Both texts get the name twice, one for each place they fill; a diplomatic pause with the
        // country selects the second text.
        return describe(player->IsDiplomaticPauseWith(n) ? "DIPROL_REFT1" : "DIPROL_REFT0",
                        {name, name});
    case 24:
        return describe("DIPROL_LOAN0", {name});
    default:
        if (id >= 25 && id <= 30) {
            static constexpr const char* kRelationKeys[] = {"DIPROL_R0", "DIPROL_R1", "DIPROL_R2",
                                                            "DIPROL_R3", "DIPROL_R4", "DIPROL_R5"};
            // The ids map onto the table by subtraction, 25 to the first key and 30 to the last.
            // The range test above keeps the index within its six entries.
            return describe(kRelationKeys[id - 25], {player->GetMonarchDip()});
        }
        return nullptr;
    }
}
