/*
 * Turns a country's wars, treaties, casus belli and trade refusals into lines of text with a small
 * picture, and supplies the rows of the action and relations lists. The Add methods of the panel
 * compose a sentence from the text database and pass it to AddStrips, which wraps it to the
 * panel's width and adds one strip a line. Only the first strip of a sentence carries its picture
 * kind and date. The panel's rollover finds the strip under the point and lets it answer with that
 * date. Clicks in the action list go the other way: an enabled row's number is handed to the
 * function given at construction.
 */
#include "windows/diplomacy/AllianceStrip.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"

namespace {

constexpr char kStripPicture[] = "GFX\\Interface\\alliance_strip.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
// One frame for each AllianceStripKind, 0 to 7. A new kind needs a frame in the picture and a
// higher count here, or the constructor clamps it to the last frame.
constexpr int32_t kStripFrames = 8;
// The strip's width of 154 less the 18 pixels Draw leaves for the picture: 154 - 18 = 136. The
// three numbers must change together.
constexpr int32_t kLineRoom = 136;

const char* const kMonthWords[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

const char* MonthWord(const CDate& date) {
    // Months count from 0, so 0 gives JANUARY. The double remainder keeps the index within 0 to 11
    // for negative values too: -1 % 12 is -1, plus 12 is 11, which gives DECEMBER.
    return kMonthWords[((date.month % 12) + 12) % 12];
}

CCountry* CountryAt(int64_t n) {
    // The range is tested on the signed 64-bit number before the cast; -1 would otherwise become a
    // huge index. An empty slot answers null just as a number out of range does.
    return n >= 0 && n < static_cast<int64_t>(kCountrySlots) ? g_countries[static_cast<size_t>(n)]
                                                             : nullptr;
}

std::string NamesOf(const std::vector<uint32_t>& numbers) {
    std::string text;
    // Excluding -1 leaves nobody out, as country numbers are unsigned. The budget of 99999 lets
    // nearly 10,000 characters pass before a break, so in practice WrapStripText does the line
    // breaking.
    AppendCountryNames(text, numbers, -1, 99999);
    return text;
}

} // namespace

CAllianceStrip::CAllianceStrip(CFont* stripFont, std::string text, int32_t stripKind,
                               std::string date)
    : font(stripFont), kind(stripKind), line(std::move(text)), dateText(std::move(date)) {
    picture = std::make_unique<CSprite>(kStripPicture);
    picture->SetFrameCount(kStripFrames);
    // Only the frame is clamped; the kind field keeps the value it was given.
    picture->SetFrame(std::clamp(kind, 0, kStripFrames - 1));
}

// Defined here, where CSprite is complete: the header only declares it, and the unique_ptr to the
// picture needs the full type to delete it.
CAllianceStrip::~CAllianceStrip() = default;

int32_t CAllianceStrip::GetHeight() const {
    // A strip without a font has height 0 and so takes up no room in the list.
    return font ? font->cellHeight : 0;
}

void CAllianceStrip::Draw(int32_t) {
    // Destination and position are set anew at each draw, because the text area may have moved the
    // strip since the last one.
    picture->SetDestination(destination);
    picture->SetPosition(x, y);
    picture->Draw(0);
    if (font)
        font->DrawTextLeftShadowed(line, x + 18, y, destination, colours::White());
}

const char* CAllianceStrip::GetRolloverText(int32_t px, int32_t py) {
    // The picture's rectangle, its see-through pixels included.
    if (dateText.empty() || px < x || py < y || px >= x + picture->GetWidth() ||
        py >= y + std::max(picture->GetHeight(), GetHeight()))
        return nullptr;
    // The pointer leads into this strip's own string: it holds only while the strip lives and
    // dateText stays unchanged.
    return dateText.c_str();
}

std::vector<std::string> WrapStripText(const CFont& font, const std::string& text) {
    std::vector<std::string> lines;
    std::string word;
    std::string line;
    // Tests whether the pending word still fits behind the current line. A sum of 135 fits; 136 is
    // already full.
    auto full = [&] { return font.GetTextWidth(word) + font.GetTextWidth(line) >= kLineRoom; };
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            // The blank belongs to the word before it, so it counts towards the width and stays at
            // the end of its line.
            word += ' ';
            // A word too wide for any line arrives here with the line empty as well: the flush
            // then stores an empty line, which is erased at the end, and the word starts the next
            // one.
            if (full())
                flush();
            line += word;
            word.clear();
        } else if (c == '\n' || c == '\r') {
            if (full()) {
                flush();
                line += word;
            } else {
                // The word fits, so the break ends the line behind it. In a "\r\n" pair the second
                // character flushes an empty line, which is erased below; the pair therefore makes
                // one break, and blank lines vanish.
                line += word;
                flush();
            }
            word.clear();
        } else {
            word += ch;
        }
    }
    // The last word has no blank or break after it, so it is placed here by the same rule as the
    // others.
    if (full())
        flush();
    line += word;
    if (!line.empty())
        flush();
    // A break at the very start leaves an empty first line: no strip for it.
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
    return lines;
}

void AppendCountryNames(std::string& text, const std::vector<uint32_t>& members, int64_t excluded,
                        int32_t budget) {
    // The excluded country is dropped before the loop, since the separators depend on how many
    // names are really left to write.
    std::vector<uint32_t> names;
    for (uint32_t member : members)
        if (static_cast<int64_t>(member) != excluded)
            names.push_back(member);
    int32_t width = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = GetCountryDisplayName(names[i]);
        // Only the names count towards the estimate, not the separators: a name of six letters
        // adds 60.
        width += 10 * static_cast<int32_t>(name.size());
        if (width > budget) {
            text += '\n';
            width = 0;
        }
        text += name;
        // Counts this name too. With three names left is 3, 2, 1, so ", " follows the first, the
        // "DIAND" text the second and nothing the last; two names are joined by "DIAND" alone.
        const size_t left = names.size() - i;
        if (left >= 3)
            text += ", ";
        else if (left == 2)
            text += Text("DIAND");
    }
}

CAllianceStripPanel::CAllianceStripPanel() : CTextArea(158, 139, 1) {
    font = g_fonts.Get(kBodyFont);
    colour = colours::White();
}

CAllianceStrip* CAllianceStripPanel::GetStrip(size_t index) const {
    // Null when the line at the index is not a strip, so callers must test the answer.
    return dynamic_cast<CAllianceStrip*>(GetLine(index));
}

void CAllianceStripPanel::AddStrips(const std::string& text, int32_t kind,
                                    const CAlliance* alliance) {
    // Without a font no text can be measured or wrapped, so nothing is added.
    CFont* stripFont = font;
    if (!stripFont)
        return;
    std::string date;
    // Dynastic and military alliances show when they expire, a vassalage when it began. War strips
    // come with an alliance as well but get no date, and so no rollover.
    if (alliance && (kind == STRIP_DYNASTIC || kind == STRIP_MILITARY))
        date = FormatDataText(Text("ALL_EXPIRE"),
                              {MonthWord(alliance->expiryDate), alliance->expiryDate.year});
    else if (alliance && kind == STRIP_VASSALAGE)
        date = FormatDataText(Text("ALL_VASSAL"),
                              {MonthWord(alliance->startDate), alliance->startDate.year});
    bool first = true;
    // The wrapped lines live in a temporary that lasts for the whole loop, so each can be moved
    // into its strip.
    for (std::string& line : WrapStripText(*stripFont, text)) {
        AddItem(std::make_unique<CAllianceStrip>(stripFont, std::move(line),
                                                 first ? kind : STRIP_CONTINUATION,
                                                 first ? date : std::string()));
        first = false;
    }
}

// Adds nothing when the country is not a member, which lets AddAllAlliances offer it both sides of
// a war and every alliance without checking first.
void CAllianceStripPanel::AddAlliance(int64_t country, const CAlliance& alliance,
                                      const std::vector<uint32_t>* opponents) {
    if (!alliance.HasMember(country))
        return;
    // A treaty needs two participants, but a side in a war may be one country fighting alone.
    if (alliance.type != ALLIANCE_WAR_SIDE && alliance.participants.size() < 2)
        return;
    // The partner of a treaty of two: the last participant other than K.
    uint32_t partner = 0;
    // A flag of its own, because 0 is within the range of country numbers and cannot stand for "no
    // partner".
    bool hasPartner = false;
    for (uint32_t member : alliance.participants)
        if (static_cast<int64_t>(member) != country) {
            partner = member;
            hasPartner = true;
        }
    std::string text;
    int32_t kind = STRIP_CONTINUATION;
    switch (alliance.type) {
    case ALLIANCE_DYNASTIC:
        if (!hasPartner)
            return;
        text = FormatDataText(Text("DIRM"), {GetCountryDisplayName(partner)});
        kind = STRIP_DYNASTIC;
        break;
    case ALLIANCE_VASSALIZATION:
        if (!hasPartner)
            return;
        // The order of the participants decides the wording: the first one gets the "DILORD"
        // sentence, any other the "DIVASSAL" one, each naming the partner.
        text = FormatDataText(Text(static_cast<int64_t>(alliance.participants.front()) == country
                                       ? "DILORD"
                                       : "DIVASSAL"),
                              {GetCountryDisplayName(partner)});
        kind = STRIP_VASSALAGE;
        break;
    case ALLIANCE_MILITARY:
        text = Text("DIMIL");
        AppendCountryNames(text, alliance.participants, country, 99999);
        kind = STRIP_MILITARY;
        break;
    case ALLIANCE_WAR_SIDE:
        // The country is known to be a member here, so a side of one is the country itself and
        // there are no allies to name.
        if (alliance.participants.size() <= 1) {
            text = Text("DIWARALONE");
        } else {
            text = Text("DIWAR");
            AppendCountryNames(text, alliance.participants, country, 99999);
        }
        text += Text("DIAGAINST");
        if (opponents)
            AppendCountryNames(text, *opponents, -1, 99999);
        kind = STRIP_WAR;
        break;
    default:
        return;
    }
    AddStrips(text, kind, &alliance);
}

void CAllianceStripPanel::AddAllAlliances(int64_t country) {
    for (const auto& war : g_wars) {
        if (!war || !war->attackers || !war->defenders)
            continue;
        // Each side is offered with the other side's participants as its opponents. Wars go first,
        // so their strips stand above those of the alliances.
        AddAlliance(country, *war->attackers, &war->defenders->participants.list());
        AddAlliance(country, *war->defenders, &war->attackers->participants.list());
    }
    for (const auto& alliance : g_alliances)
        if (alliance)
            AddAlliance(country, *alliance, nullptr);
}

void CAllianceStripPanel::AddCasusBelli(int64_t country) {
    CCountry* owner = CountryAt(country);
    if (!owner)
        return;
    // Permanent casus belli are gathered into one sentence listing all countries, as they have no
    // date to show.
    std::vector<uint32_t> permanent;
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        if (g_countries[n] && IsOrdinaryCountry(n) && owner->m_diplomacy.HasPermanentCasusBelli(n))
            permanent.push_back(n);
    if (!permanent.empty())
        AddStrips(Text("DIWEPERMCB") + NamesOf(permanent), STRIP_PERMANENT_CB, nullptr);
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        const CRelation* relation = owner->m_diplomacy.GetRelation(n);
        if (!relation || !g_countries[n])
            continue;
        // Each temporary casus belli gets a sentence of its own, since each has its own expiry;
        // two against the same country make two entries.
        for (const CCasusBelli& cb : relation->casusBelli)
            if (cb.temporary)
                AddStrips(
                    FormatDataText(Text("DIWETEMPCB"), {GetCountryDisplayName(n),
                                                        MonthWord(cb.expiry), cb.expiry.year}),
                    STRIP_TEMPORARY_CB, nullptr);
    }
}

void CAllianceStripPanel::AddRefusedTrade(int64_t country) {
    CCountry* owner = CountryAt(country);
    if (!owner)
        return;
    // The two directions are kept apart. A country that refuses trade and is refused in turn
    // appears in both sentences.
    std::vector<uint32_t> refused;
    std::vector<uint32_t> refusing;
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        if (!g_countries[n])
            continue;
        if (owner->m_diplomacy.RefusesTradeWith(n))
            refused.push_back(n);
        if (owner->m_diplomacy.IsTradeRefusedBy(n))
            refusing.push_back(n);
    }
    if (!refused.empty())
        AddStrips(Text("DIWEREFTRADE") + NamesOf(refused), STRIP_TRADE_REFUSAL, nullptr);
    if (!refusing.empty())
        AddStrips(Text("DITHEYREFTRADE") + NamesOf(refusing), STRIP_TRADE_REFUSAL, nullptr);
}

const char* CAllianceStripPanel::GetRolloverInfo(int32_t px, int32_t py) {
    for (size_t i = 0; i < GetLineCount(); ++i) {
        CAllianceStrip* strip = GetStrip(i);
        // The first strip hit settles the answer, even when it is null because the strip has no
        // date or the point is off its picture.
        if (strip && strip->HitTest(px, py))
            return strip->GetRolloverText(px, py);
    }
    return nullptr;
}

CDiploActionItem::CDiploActionItem(CFont* rowFont, int32_t id, std::string rowText, bool on)
    : font(rowFont), action(id), text(std::move(rowText)), enabled(on) {}

int32_t CDiploActionItem::GetHeight() const {
    return font ? font->cellHeight : 0;
}

void CDiploActionItem::Draw(int32_t) {
    if (!font)
        return;
    // Disabled is tested first, so a grey row stays grey under the pointer.
    const uint16_t colour = !enabled    ? colours::ItemGrey()
                            : highlight ? colours::White()
                                        : colours::ItemGold();
    font->DrawTextLeftShadowed(text, x, y, destination, colour);
}

CDiploActionList::CDiploActionList(int32_t listHeight, std::function<void(int32_t)> chooser)
    : CTextArea(148, listHeight, 1), m_chooser(std::move(chooser)) {
    font = g_fonts.Get(kBodyFont);
}

void CDiploActionList::OnLineClicked(CTextItem* line) {
    clickedLine = line;
    // Separator lines are not action rows, so the cast gives null and a click on them chooses
    // nothing. The chooser is called last because it may switch windows; nothing of the list is
    // used after it.
    auto* row = dynamic_cast<CDiploActionItem*>(line);
    if (row && row->enabled && m_chooser)
        m_chooser(row->action);
}

CDiploActionItem* CDiploActionList::RowAt(int32_t px, int32_t py) const {
    int32_t lineY = y;
    // Adds up the line heights from the list's top until the point falls within one. Top edges
    // belong to a line and bottom edges to the next; a separator under the point answers null.
    for (size_t i = 0; i < GetLineCount(); ++i) {
        CTextItem* line = GetLine(i);
        const int32_t h = line->GetHeight();
        if (px >= x && px < x + width && py >= lineY && py < lineY + h)
            return dynamic_cast<CDiploActionItem*>(line);
        lineY += h;
    }
    return nullptr;
}

CRelationItem::CRelationItem(CFont* lineFont, std::string countryName, int32_t relation,
                             bool isMarked)
    : font(lineFont), name(std::move(countryName)), value(relation), marked(isMarked) {}

int32_t CRelationItem::GetHeight() const {
    return font ? font->cellHeight : 0;
}

// The limits are tested from the top down, so each band runs from its limit to just below the one
// above: 74 down to -73 is the yellow middle band, 75 is already light green and -74 orange.
// Reordering the tests would let a wide band swallow the narrower ones.
uint32_t CRelationItem::BandColour(int32_t v) {
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; };
    if (v >= 175)
        return rgb(0, 96, 0);
    if (v >= 125)
        return rgb(0, 164, 0);
    if (v >= 75)
        return rgb(128, 255, 0);
    if (v >= -73)
        return rgb(224, 224, 0);
    if (v >= -123)
        return rgb(224, 128, 0);
    if (v >= -173)
        return rgb(160, 64, 0);
    return rgb(128, 0, 0);
}

std::string CRelationItem::ValueText(int32_t v) {
    // Only positive values get a sign added: 5 becomes "+5", 0 stays "0" and -5 brings its own
    // minus.
    return v >= 1 ? FormatText("+%d", v) : FormatText("%d", v);
}

void CRelationItem::Draw(int32_t) {
    if (!font)
        return;
    const uint32_t band = BandColour(value);
    // The packed colour is taken apart into red, green and blue for the pixel conversion. The
    // value ends at x + 52 and the name starts at x + 78, so the names line up whatever the number
    // of digits.
    font->DrawTextRightShadowed(ValueText(value), x + 52, y, destination,
                                CGraphicsBase::RgbToPixel(static_cast<int32_t>(band >> 16),
                                                          static_cast<int32_t>((band >> 8) & 255),
                                                          static_cast<int32_t>(band & 255)));
    font->DrawTextLeftShadowed(name, x + 78, y, destination,
                               marked ? colours::Orange() : colours::White());
}
