#pragma once
// The detail block of the army and navy windows: one unit (or the totals of
// a list of units) with its picture on a terrain backdrop, its commander
// (name, rank, category, manoeuvre, fire, shock, siege), its morale with a
// coloured bar, its attrition, its strengths per kind and its size or cargo.
// The unit window makes, places and deletes it and hands it its events,
// drawing and tooltips; the panel is no drawable of its own.
//
// Beside it the unit pictures: a strip of army or fleet pictures by culture
// and technology, and the terrain backdrop's frame, which the unit window's
// strip uses as well.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ObjectId.h"
#include "engine/Sprite.h"

class CButton;
class CLeader;
class COVEvent;
class CProvince;
class CUnit;
class CUnitList;

// A unit's picture or the terrain behind it: a sprite that knows the two
// picture rules.
class CUnitStripSprite : public CSprite {
public:
    static constexpr int32_t kArmyFrames = 19;
    static constexpr int32_t kFleetFrames = 3;
    static constexpr int32_t kTerrainFrames = 13;

    CUnitStripSprite() = default;
    explicit CUnitStripSprite(const std::string& fileName) : CSprite(fileName) {}

    // An army's picture: the strip of the owner's land level, the frame of
    // its culture; a fleet's: the fleet strip, the frame of the owner's
    // naval level figure - 1. A frame beyond the strip is held to its ends.
    void LoadUnitPicture(const CUnit& unit);
    // The backdrop's frame for the province (null: unchanged) and the kind
    // of unit.
    void SetTerrainFrame(const CProvince* province, bool isFleet);

    // The file and frame the rules pick (for the drawing and the tests).
    static std::string UnitPictureFile(const CUnit& unit);
    static int32_t UnitPictureFrame(const CUnit& unit);
    // The frames for an army's culture key and a fleet owner's naval level
    // figure, held to the strips.
    static int32_t ArmyFrame(int32_t culture);
    static int32_t FleetFrame(float navalFigure);
    // -1: the frame stays as it is.
    static int32_t TerrainFrame(const CProvince* province, bool isFleet);
};

class CUnitInfoPanel {
public:
    // Leader categories the panel tells apart.
    static constexpr int32_t kConquistador = 2;
    static constexpr int32_t kExplorer = 3;
    static constexpr int32_t kMonarch = 4;

    // The unit's commander goes to the head of its leaders, so that leader
    // 0 is the commander. compact: the layout of the lower panel of a
    // reorganisation.
    CUnitInfoPanel(CUnit* unit, bool compact);
    ~CUnitInfoPanel();
    CUnitInfoPanel(const CUnitInfoPanel&) = delete;
    CUnitInfoPanel& operator=(const CUnitInfoPanel&) = delete;

    // The panel's top-left corner on the screen; places every part.
    void SetPosition(int32_t newX, int32_t newY);
    // The unit (still alive) has more than 0 of the column's kind.
    bool HasAmount(int32_t column) const;
    // Shows the totals of the list instead of one unit (null: the unit).
    void SetUnitList(CUnitList* list) { unitList = list; }
    CUnitList* GetUnitList() const { return unitList; }

    // The leader button cycles through the leaders of a unit with more
    // than one; the picture follows the owner's technology.
    int HandleEvent(COVEvent& event);
    void Draw(int32_t param);
    // The title and text of the picture under the point; null for none.
    const char* GetTooltipTitle(int32_t px, int32_t py);
    const char* GetTooltipText(int32_t px, int32_t py);

    // The unit while its id still names it; null once it has gone.
    CUnit* GetUnit() const;
    int32_t GetShownLeader() const { return shownLeader; }
    // The rank picture's frame for a rank number and category.
    static int32_t RankFrame(int32_t rank, int32_t category);
    // Men as shown: "%d" below 1000, else thousands with three decimals.
    static std::string FormatMen(int64_t men);
    // An army's regiments: a started thousand of men of each kind and a
    // started ten of guns each count one.
    static int64_t RegimentCount(float infantry, float cavalry, float artillery);
    // The bar's filled length: the inner width times morale / the full
    // morale, held to 0..1; an empty bar without a full morale.
    static int32_t MoraleBarLength(float morale, float fullMorale, int32_t innerWidth);

    std::array<int32_t, 3> columnCentres{};

private:
    struct Anchor {
        int32_t x = 0;
        int32_t y = 0;
    };
    const CLeader* ShownLeader(CUnit& unit) const;
    void DrawMorale(CUnit& unit);
    void DrawLeader(const CLeader& leader, bool fleet);
    void DrawAttrition(CUnit& unit);
    void DrawFigures(CUnit& unit);
    int32_t TechnologyValue(const CUnit& unit) const;

    std::unique_ptr<CButton> leaderButton;
    std::unique_ptr<CUnitStripSprite> unitPicture;
    CUnit* unit = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t technologyValue = 0;
    bool compact = false;
    ObjectId unitId;
    int32_t shownLeader = 0;
    CUnitList* unitList = nullptr;
    bool fleet = false;

    std::unique_ptr<CSprite> rankPicture;
    std::unique_ptr<CSprite> categoryBadge;
    std::unique_ptr<CSprite> attritionIndicator;
    std::unique_ptr<CSprite> siegeIcon;
    std::unique_ptr<CSprite> manoeuvreIcon;
    std::unique_ptr<CSprite> fireIcon;
    std::unique_ptr<CSprite> shockIcon;
    std::unique_ptr<CSprite> leaderBadge;
    std::unique_ptr<CSprite> numberBox;
    std::unique_ptr<CSprite> leaderFrame;
    std::unique_ptr<CSprite> namePlate;
    std::unique_ptr<CSprite> moraleFrame;
    std::unique_ptr<CSprite> sizeIcon;
    std::unique_ptr<CUnitStripSprite> terrainBackdrop;

    std::array<Anchor, 3> numberBoxes{};
    int32_t numberTextY = 0;
    Anchor pictureAt, backdropAt, rankAt, plateAt, badgeAt, buttonAt, nameAt;
    Anchor manoeuvreAt, fireAt, shockAt, siegeAt, attritionAt, moraleAt, sizeAt;
    std::string tooltip;
};
