// The event window and the events' texts:
//   gfx\interface\iw_event.bmp, a chronicle's page: parchment with a ruled
//   well for the list of events under a title band;
//   gfx\interface\iw_missioninfo.bmp, the panel beside it: a title band, a
//   picture well with a quill and an open book, a text well for the
//   description and room for two buttons at the foot;
//   the name, description, history and effect of every event number, the
//   facility names, the regency's name and the window's title.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

// Both pictures have this size. The leather and the frame follow a change made here, but the
// wells, the ribbon and the book are placed by fixed numbers and would stay where they are.
constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 344;
constexpr Rgb kInk{52, 36, 22};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kBrown{110, 72, 36};

// The unnamed namespace keeps this type private to the file, so it may differ from a Canvas
// elsewhere. Pixels lie row by row from the top, and boxes include l and t but stop before r and
// b.
struct Canvas {
    // The width is widened to size_t before the multiplication, so the product is not formed in
    // int32_t. The vector's size is settled here; changing width or height later would break the
    // indexing in Set.
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // The only bounds check in the type: Fill, Well and Frame all draw through it. Without it a
    // coordinate left of the canvas would land in the row above, or before the start of the
    // vector.
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    // Walks the whole box and leaves clipping to Set, so a box hanging over the edge is harmless
    // but its hidden pixels still cost time. A box with r <= l or b <= t draws nothing.
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    // Makes a box look sunk into the page, with a dark line above and to the left and a gold one
    // below and to the right. The lines lie inside the box, so the usable area is one pixel
    // smaller on each side: a well from 14 to 210 leaves columns 15 to 208.
    void Well(int32_t l, int32_t t, int32_t r, int32_t b, Rgb inside) {
        Fill(l, t, r, b, inside);
        Fill(l, t, r, t + 1, {20, 14, 8});
        Fill(l, t, l + 1, b, {20, 14, 8});
        // Gold is painted after the dark lines, so it takes the upper-right and lower-left
        // corners, where the two meet.
        Fill(l, b - 1, r, b, kGold);
        Fill(r - 1, t, r, b, kGold);
    }
    // Always follows the canvas's own edge, as three one-pixel rings: brown, gold, brown. It
    // covers whatever was drawn in the outer three pixels, so content should start at 3 or further
    // in.
    void Frame() {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBrown;
            Fill(i, i, width - i, i + 1, c);
            Fill(i, height - i - 1, width - i, height - i, c);
            Fill(i, i, i + 1, height - i, c);
            Fill(width - i - 1, i, width - i, height - i, c);
        }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// Turns a computed tone into a colour byte by rounding to the nearest whole number, halves away
// from zero, so 20.5 becomes 21.
uint8_t Channel(double value) {
    // std::lround returns long and std::clamp wants all three arguments of one type, hence 0L and
    // 255L. The clamp must come before the cast, as a value such as -2 would otherwise turn into
    // 254.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Dark leather with a faint grain: white and gold text stand out on it.
Canvas Leather() {
    Canvas c(kWidth, kHeight, {60, 38, 24});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The position alone decides the grain, with no random generator involved. Since 977
            // and 131 share no factor and x stays below 977, every pixel hands MixBits a different
            // number.
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(y * 977 + x * 131));
            // The first part is a speckle from -4 to 4, the second a slow wave over the rows, up
            // to 3 either way and repeating about every 30 rows. The remainder becomes a double
            // before 4 is taken off, so it can go below zero, which an unsigned value could not.
            const double tone = static_cast<double>(h % 9) - 4.0 + 3.0 * std::sin(y * 0.21);
            // Green and blue move less than red, roughly in line with their smaller base values,
            // so lighter and darker spots stay the same brown. On row 0 the wave is 0; a remainder
            // of 8 gives a tone of 4 and the colour {64, 41, 26}, from 64, 40.8 and 26.
            c.Set(x, y, {Channel(60 + tone), Channel(38 + tone * 0.7), Channel(24 + tone * 0.5)});
        }
    return c;
}

// Lays the wells on the leather, then the ribbon, then the frame, and returns the encoded bitmap.
// The list well stops at column 198, which leaves room for the ribbon between it and the frame.
std::vector<uint8_t> EventWindow() {
    Canvas c = Leather();
    c.Well(14, 6, 210, 32, {34, 22, 14});   // the title
    c.Well(26, 38, 198, 288, {28, 20, 14}); // the list of events
    // A ribbon bookmark down the right edge of the list.
    c.Fill(200, 38, 206, 300, {130, 30, 30});
    // The ribbon's tail narrows by a pixel on each side per row, to widths of 6, 4 and 2 at rows
    // 300 to 302, and so ends in a point.
    for (int32_t i = 0; i < 3; ++i)
        c.Fill(200 + i, 300 + i, 206 - i, 301 + i, {130, 30, 30});
    // Comes last so that the border stays whole even if a well or the ribbon is moved outwards.
    c.Frame();
    return c.Bmp();
}

// Builds the panel from the back forwards: leather, wells, pages, lines of writing, spine, quill,
// frame. Each layer paints over the one before, so the order decides what is seen. The description
// ends at row 306, which leaves 35 rows above the frame for the buttons.
std::vector<uint8_t> EventPanel() {
    Canvas c = Leather();
    c.Well(14, 4, 210, 30, {34, 22, 14});    // the event's name
    c.Well(14, 36, 210, 140, {70, 54, 34});  // the picture
    c.Well(16, 146, 208, 306, {28, 20, 14}); // the description
    // An open book in the picture well: two pages and their lines.
    for (int32_t side = 0; side < 2; ++side) {
        // The left page starts at column 44 and the right one at 114. Each is 66 wide, so at the
        // top they leave columns 110 to 113 free for the spine.
        const int32_t l = side == 0 ? 44 : 114;
        for (int32_t y = 60; y < 124; ++y) {
            // Shifts each row sideways so that the pages lean towards the spine as they go down,
            // one pixel for every 16 rows and 3 at the most. Integer division drops the fraction
            // towards zero for negative numbers too, so the right page mirrors the left exactly:
            // at row 123 the shifts are 3 and -3.
            const int32_t sag = side == 0 ? (y - 60) / 16 : -(y - 60) / 16;
            c.Fill(l + sag, y, l + 66 + sag, y + 1, {214, 196, 150});
        }
        // Seven lines of writing, 8 rows apart, from row 68 to 116. They do not lean with the
        // page, but starting 8 pixels in and ending 8 short of its width keeps them at least 5
        // pixels inside the paper even where the shift is largest.
        for (int32_t row = 0; row < 7; ++row)
            c.Fill(l + 8, 68 + row * 8, l + 58, 69 + row * 8, {120, 100, 70});
    }
    // Has to follow the pages: in their lowest rows the left one reaches column 112 and the right
    // one starts at 111, and the spine hides that overlap. It also stands out two rows above and
    // below the paper.
    c.Fill(110, 58, 114, 126, kInk); // the spine
    // A quill across the right page.
    for (int32_t i = 0; i < 60; ++i) {
        // The shaft climbs one pixel to the right and one up at each step, from its tip at (130,
        // 118) to (189, 59). It ends beyond the page's right edge but still inside the picture
        // well.
        const int32_t qx = 130 + i;
        const int32_t qy = 118 - i;
        c.Set(qx, qy, {240, 236, 226});
        // The feather's barbs run up and to the left, at right angles to the shaft, and lengthen
        // with the distance from the tip. Below i = 12 there are none, at 12 there is one pixel,
        // and from 36 on there are five: at i = 40 they reach from (170, 78) to (165, 73). Along
        // these diagonals only every other pixel of a row is painted, so the page shows through
        // the feather.
        for (int32_t w = 1; w < std::min(6, i / 6); ++w)
            c.Set(qx - w, qy - w, {226, 220, 206});
    }
    c.Frame();
    return c.Bmp();
}

// Draws and writes both pictures, and returns true only if both were written.
bool WriteEventPictures(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    // Kept in a variable rather than returned at once, so that a failure here does not stop the
    // second picture from being written.
    const bool ok = demo::WriteFile(folder / "iw_event.bmp", EventWindow());
    // The write comes first in the expression because && skips its right side once the left is
    // false; the other way round, a failed event window would cost the panel as well.
    return demo::WriteFile(folder / "iw_missioninfo.bmp", EventPanel()) && ok;
}

// Only the event window's path is named here, yet the function beside it also writes the panel.
const demo::DemoWriter kWriter("gfx/interface/iw_event.bmp", &WriteEventPictures);

// An event's texts share its number: EVENTNAME, EVENTDESC, EVENTHIST and EVENTEFFE followed by,
// say, 24. The numbers have gaps and the entries are not sorted (2 comes after 57), so search for
// the whole key before adding one. Figures go in through %s just as names do, so they must be
// passed as text, in the order the sentence uses them: EVENTEFFE24 takes the country, then the
// amount. %t is no complete printf conversion and needs replacing separately. EVENTDESC50 is one
// text in two joined literals; a comma between them would split it.
const demo::DemoText kTexts[] = {
    {"EWTITLE", "Chronicle"},
    {"REGENCY", "The Regency Council"},
    {"FACILITY_LUXURYGOODS", "fine arts"},
    {"FACILITY_WEAPONS", "weapons"},
    {"FACILITY_NAVALEQUIPMENTS", "naval stores"},
    {"FACILITY_REFINERY", "a refinery"},
    {"FACILITY_MANUFACTUREDGOODS", "goods"},
    // Every event: its name, what the player is told (%t: the form of
    // address), the chronicle's line and the effect.
    {"EVENTNAME1", "Unrest in the Provinces"},
    {"EVENTDESC1", "%t, the peasants have taken up arms."},
    {"EVENTHIST1", "Hard years drove many villages to revolt."},
    {"EVENTEFFE1", "Rebels rise in %s."},
    {"EVENTNAME3", "Religious Unrest"},
    {"EVENTDESC3", "%t, the faithful of another creed riot against the crown."},
    {"EVENTHIST3", "Few provinces bore a foreign faith quietly."},
    {"EVENTEFFE3", "Rebels rise in %s."},
    {"EVENTNAME7", "Missionaries"},
    {"EVENTDESC7", "%t, preachers have won a province for the true faith."},
    {"EVENTHIST7", "Zealous orders travelled the realm."},
    {"EVENTEFFE7", "%s turns to %s."},
    {"EVENTNAME8", "A New Creed"},
    {"EVENTDESC8", "%t, new teachings spread among the people."},
    {"EVENTHIST8", "Reform found willing ears in many towns."},
    {"EVENTEFFE8", "%s turns to %s."},
    {"EVENTNAME9", "A Regency"},
    {"EVENTDESC9", "%t, %s is unable to rule, and a council governs."},
    {"EVENTHIST9", "Councils ruled for many a young or ailing monarch."},
    {"EVENTEFFE9", "A regency council takes the throne."},
    {"EVENTNAME10", "A Great Minister"},
    {"EVENTDESC10", "%t, %s calls %s to serve as first minister."},
    {"EVENTHIST10", "Able ministers carried the weight of many crowns."},
    {"EVENTEFFE10", "A minister serves for %s years."},
    {"EVENTNAME11", "The Ruler Falls Ill"},
    {"EVENTDESC11", "%t, %s lies sick and the court is idle."},
    {"EVENTHIST11", "Illness kept many rulers from their duties."},
    {"EVENTEFFE11", "The ruler's skills fall for %s months."},
    {"EVENTNAME12", "Scandal at Court"},
    {"EVENTDESC12", "%t, the court whispers of %s."},
    {"EVENTHIST12", "Scandal brought down many a favourite."},
    {"EVENTEFFE12", "The minister leaves. The ruler is shamed for %s months."},
    {"EVENTNAME13", "A Gift of the Estates"},
    {"EVENTDESC13", "%t, the estates grant the crown a gift."},
    {"EVENTHIST13", "Loyal estates paid for the realm's needs."},
    {"EVENTEFFE13", "Treasury %s."},
    {"EVENTNAME15", "Age of Reason"},
    {"EVENTDESC15", "%t, learned men question the old order."},
    {"EVENTHIST15", "New ideas unsettled the old monarchies."},
    {"EVENTEFFE15", "Unrest grows for a year."},
    {"EVENTNAME16", "Good Harvests"},
    {"EVENTDESC16", "%t, the fields are full and the people content."},
    {"EVENTHIST16", "Rich harvests calmed the countryside."},
    {"EVENTEFFE16", "Unrest falls for a year."},
    {"EVENTNAME17", "Settlers"},
    {"EVENTDESC17", "%t, families ask leave to settle new lands."},
    {"EVENTHIST17", "Many sought a new life overseas."},
    {"EVENTEFFE17", "Three colonists."},
    {"EVENTNAME21", "A Stock Exchange"},
    {"EVENTDESC21", "%t, the merchants of the capital open a bourse."},
    {"EVENTHIST21", "Exchanges brought merchants and money together."},
    {"EVENTEFFE21", "A stock exchange is founded."},
    {"EVENTNAME22", "Royal Academy"},
    {"EVENTDESC22", "%t, an academy of sciences is founded."},
    {"EVENTHIST22", "Academies gathered the learned of the age."},
    {"EVENTEFFE22", "Production and money rise."},
    {"EVENTNAME24", "A Royal Wedding"},
    {"EVENTDESC24", "%t, our house weds the house of %s."},
    {"EVENTHIST24", "Marriages bound the courts together."},
    {"EVENTEFFE24", "Relations with %s rise by %s."},
    {"EVENTNAME25", "A Peaceful Reign"},
    {"EVENTDESC25", "%t, our neighbours praise our peaceful ways."},
    {"EVENTHIST25", "Peace won friends abroad."},
    {"EVENTEFFE25", "Relations with every country rise."},
    {"EVENTNAME26", "Adventurers"},
    {"EVENTDESC26", "%t, adventurers offer their ships to the crown."},
    {"EVENTHIST26", "Bold captains sought fortune across the seas."},
    {"EVENTEFFE26", "A fleet with an army in %s."},
    {"EVENTNAME28", "Merchant Guilds"},
    {"EVENTDESC28", "%t, the guilds send their traders abroad."},
    {"EVENTHIST28", "Guilds carried trade far from home."},
    {"EVENTEFFE28", "Six merchants."},
    {"EVENTNAME33", "Military Reform"},
    {"EVENTDESC33", "%t, our officers learn new drill."},
    {"EVENTHIST33", "Reformers remade the armies of the age."},
    {"EVENTEFFE33", "Land technology gains %s."},
    {"EVENTNAME34", "Naval Reform"},
    {"EVENTDESC34", "%t, our shipwrights build better hulls."},
    {"EVENTHIST34", "New ships changed the balance at sea."},
    {"EVENTEFFE34", "Naval technology gains %s."},
    {"EVENTNAME35", "Volunteers"},
    {"EVENTDESC35", "%t, men flock to the colours in the capital."},
    {"EVENTHIST35", "Loyal subjects took up arms for the crown."},
    {"EVENTEFFE35", "%s infantry and %s cavalry."},
    {"EVENTNAME38", "Land Reform"},
    {"EVENTDESC38", "%t, the land is measured and taxed anew."},
    {"EVENTHIST38", "Fair surveys raised the crown's income."},
    {"EVENTEFFE38", "Every province pays more tax."},
    {"EVENTNAME40", "Golden Age"},
    {"EVENTDESC40", "%t, the arts and trade flourish."},
    {"EVENTHIST40", "Some reigns were remembered as golden."},
    {"EVENTEFFE40", "Stability rises: production %s, trade %s."},
    {"EVENTNAME41", "Decline"},
    {"EVENTDESC41", "%t, the realm loses its vigour."},
    {"EVENTHIST41", "Even great powers knew years of decline."},
    {"EVENTEFFE41", "Stability, production and trade fall."},
    {"EVENTNAME42", "Discontent"},
    {"EVENTDESC42", "%t, the people grumble against the crown."},
    {"EVENTHIST42", "Taxes and wars wore down the people's patience."},
    {"EVENTEFFE42", "Stability falls."},
    {"EVENTNAME43", "Fire in the Workshops"},
    {"EVENTDESC43", "%t, fire has ruined the workshops."},
    {"EVENTHIST43", "Fires were the bane of every town."},
    {"EVENTEFFE43", "Production falls."},
    {"EVENTNAME44", "Heavy Taxes"},
    {"EVENTDESC44", "%t, the new taxes anger the people."},
    {"EVENTHIST44", "Tax riots shook many realms."},
    {"EVENTEFFE44", "Unrest grows for a year."},
    {"EVENTNAME45", "Pirates"},
    {"EVENTDESC45", "%t, pirates prey on our merchants."},
    {"EVENTHIST45", "Corsairs haunted every trade route."},
    {"EVENTEFFE45", "Trade falls."},
    {"EVENTNAME46", "Treasure Found"},
    {"EVENTDESC46", "%t, a hoard of old coins was found."},
    {"EVENTHIST46", "Buried treasure turned up in many a field."},
    {"EVENTEFFE46", "Treasury %s."},
    {"EVENTNAME47", "Madness of the King"},
    {"EVENTDESC47", "%t, the ruler's mind is clouded."},
    {"EVENTHIST47", "A mad ruler could bring a realm to its knees."},
    {"EVENTEFFE47", "Stability falls. The ruler is weak for %s months."},
    {"EVENTNAME48", "Plague"},
    {"EVENTDESC48", "%t, plague is in the towns."},
    {"EVENTHIST48", "The plague returned again and again."},
    {"EVENTEFFE48", "Costs rise for %s months."},
    {"EVENTNAME49", "Sound Money"},
    {"EVENTDESC49", "%t, the mint restores the coinage."},
    {"EVENTHIST49", "Honest coin steadied prices."},
    {"EVENTEFFE49", "Inflation falls."},
    {"EVENTNAME54", "Closed Ports"},
    {"EVENTDESC54", "%t, the guilds shut the ports to foreign trade."},
    {"EVENTHIST54", "Guilds often fought the free trade of the age."},
    {"EVENTEFFE54", "Trade is closed for %s months."},
    {"EVENTNAME57", "New Walls"},
    {"EVENTDESC57", "%t, the burghers build new walls."},
    {"EVENTHIST57", "Walls rose around many a town."},
    {"EVENTEFFE57", "The fortress of %s grows."},
    {"EVENTNAME2", "Failed Harvest"},
    {"EVENTDESC2", "%t, the harvest has failed and a great city starves."},
    {"EVENTHIST2", "Famine emptied the crowded towns first."},
    {"EVENTEFFE2", "%s loses many of its people, and the rest rise."},
    {"EVENTNAME14", "The Gold Runs Out"},
    {"EVENTDESC14", "%t, the gold mines yield only rock."},
    {"EVENTHIST14", "Rich veins gave out as quickly as they were found."},
    {"EVENTEFFE14", "No gold comes from our mines for a year."},
    {"EVENTNAME18", "A Rich Market"},
    {"EVENTDESC18", "%t, the %s of %s fetch a rich price abroad."},
    {"EVENTHIST18", "A good year could fill a province's coffers."},
    {"EVENTEFFE18", "Treasury %s."},
    {"EVENTNAME20", "A National Bank"},
    {"EVENTDESC20", "%t, the bankers of the capital offer to found a bank."},
    {"EVENTHIST20", "National banks steadied the crown's finances."},
    {"EVENTEFFE20", "A national bank is founded."},
    {"EVENTNAME27", "A New Manufactory"},
    {"EVENTDESC27", "%t, masters from abroad settle in our towns."},
    {"EVENTHIST27", "Skilled craftsmen brought new trades with them."},
    {"EVENTEFFE27", "A new manufactory, %s, in %s."},
    {"EVENTNAME29", "Stolen Charts"},
    {"EVENTDESC29", "%t, our agents have copied a friendly court's charts."},
    {"EVENTHIST29", "Sea charts were guarded as state secrets."},
    {"EVENTEFFE29", "We learn what %s has explored."},
    {"EVENTNAME30", "Fire in the Towns"},
    {"EVENTDESC30", "%t, fires have swept through three of our towns."},
    {"EVENTHIST30", "Timber towns burned all too easily."},
    {"EVENTEFFE30", "%s, %s and %s lose half their people."},
    {"EVENTNAME31", "Storm at Sea"},
    {"EVENTDESC31", "%t, a storm has struck one of our fleets."},
    {"EVENTHIST31", "The sea took more ships than any enemy."},
    {"EVENTEFFE31", "%s ships are lost near %s."},
    {"EVENTNAME32", "Desertion"},
    {"EVENTDESC32", "%t, unpaid soldiers have left their colours."},
    {"EVENTHIST32", "Armies melted away when the pay ran late."},
    {"EVENTEFFE32", "%s men desert in %s."},
    {"EVENTNAME36", "Privateers"},
    {"EVENTDESC36", "%t, captains offer their ships to the crown."},
    {"EVENTHIST36", "Privateers sailed under many flags."},
    {"EVENTEFFE36", "A fleet of %s ships joins our navy."},
    {"EVENTNAME37", "A Union of Crowns"},
    {"EVENTDESC37", "%t, the estates of %s ask to join our realm."},
    {"EVENTHIST37", "Small realms sought the shelter of greater ones."},
    {"EVENTEFFE37", "%s becomes part of our realm."},
    {"EVENTNAME39", "A Manufactory Fails"},
    {"EVENTDESC39", "%t, one of our manufactories has gone bankrupt."},
    {"EVENTHIST39", "Not every royal venture paid its way."},
    {"EVENTEFFE39", "A manufactory closes: %s."},
    {"EVENTNAME50", "An Old Claim"},
    {"EVENTDESC50", "%t, the archives hold an old claim on %s, and talks with its court "
                    "improve our relations by %s."},
    {"EVENTHIST50", "Old titles gave many a war its pretext."},
    {"EVENTEFFE50", "We hold a claim for a year."},
    {"EVENTNAME52", "A Royal Manufactory"},
    {"EVENTDESC52", "%t, the crown founds a manufactory."},
    {"EVENTHIST52", "Rulers founded manufactories to fill their treasuries."},
    {"EVENTEFFE52", "A new manufactory, %s, in %s."},
    {"EVENTNAME58", "A Daring Admiral"},
    {"EVENTDESC58", "%t, a seasoned captain offers us his service."},
    {"EVENTHIST58", "Great admirals rose from merchant decks."},
    {"EVENTEFFE58", "A ship and its admiral wait in %s."},
    {"EVENTNAME59", "A Free Company"},
    {"EVENTDESC59", "%t, a company of soldiers offers its swords."},
    {"EVENTHIST59", "Free companies sold their service to any crown."},
    {"EVENTEFFE59", "A thousand men and their general wait in %s."},
    // The history events.
    {"EVENTNAME101", "The Protestant Reformation"},
    {"EVENTDESC101", "%t, a monk's theses divide the Church."},
    {"EVENTHIST101", "The Reformation split Christendom."},
    {"EVENTEFFE101", "The Protestant faith appears."},
    {"EVENTNAME102", "The Counter-Reformation"},
    {"EVENTDESC102", "%t, Rome answers the reformers."},
    {"EVENTHIST102", "The Catholic Church renewed itself."},
    {"EVENTEFFE102", "The Counter-Reformation begins."},
    {"EVENTNAME204", "The Reformed Faith"},
    {"EVENTDESC204", "%t, a second reform arises in the cities."},
    {"EVENTHIST204", "Reformed churches spread from the cities."},
    {"EVENTEFFE204", "The Reformed faith appears."},
    {"EVENTNAME302", "The End of the Wars of Religion"},
    {"EVENTDESC302", "%t, a settlement ends the wars of faith."},
    {"EVENTHIST302", "A long peace closed the age of religious wars."},
    {"EVENTEFFE302", "Protestant realms turn Reformed."},
    {"EVENTNAME401", "A New Power"},
    {"EVENTDESC401", "%t, a new power takes its place among the nations."},
    {"EVENTHIST401", "New states rose from old empires."},
    {"EVENTEFFE401", "A new country enters history."},
    {"EVENTDESC1101", "%t, the powers divide the new world between them."},
    {"EVENTHIST1101", "A treaty drew a line across the ocean."},
    {"EVENTEFFE1101", "The new world is divided."},
};

} // namespace
