#pragma once
// The window of a province the player owns: a picture of the province made
// of its buildings (fort, church or trading post, port, barracks, bailiff,
// city rights, courthouse and the manufactory site), houses and trees that
// grow with the settlement, natives, blockade and siege marks, the goods,
// the owner's shield and the yearly income and trade. The buildings are the
// main screen's interface buttons 22, 24, 25, 26, 63, 89, 90 and 91, moved
// over the picture; their clicks reach OnCommand, which asks for the orders
// through the confirmation dialog or opens the recruitment, detail and goods
// windows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "windows/base/InfoWindow.h"

class CButton;
class CCity;
class CCountry;
class CInterfaceButton;
class CProvince;
class CTextButton;
struct ProvinceSpriteEntry;

class CProvinceWindow : public CInfoWindow {
public:
    // Manufactory kinds, as the city's manufactory field numbers them.
    static constexpr int32_t kKindCount = 5;
    // The building buttons of the picture.
    static constexpr std::array<int32_t, 8> kBuildingButtons = {25, 26, 22, 24, 89, 90, 91, 63};

    explicit CProvinceWindow(CMainScreen* screen);
    ~CProvinceWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;

    // The pulse at the point, then the country's small shield over it.
    virtual void DrawOccupierShield(int32_t x, int32_t y, int32_t country);

    // Enables each building button and disables it again where the
    // player's rules refuse its order.
    void UpdateBuildingButtons();

    // The province shown (the selected one), null when there is none.
    CProvince* GetShownProvince() const;
    // A building's button takes part in drawing, input and rollover lines.
    bool IsLiveBuilding(const CProvince& province, int32_t button) const;

    // The house picture's frame (style + 0..2) for house n (1 to 4) at the
    // settlement's size stage.
    static int32_t HouseStage(int32_t house, int32_t sizeStage);
    // The houses' style (0, 3 or 6: the first of its three frames) and the
    // improvements' base frame by the province's religion and, for a pagan
    // province, its own faith's code.
    struct BuildingStyle {
        int32_t houses = 0;
        int32_t baseFrame = 0;
    };
    static BuildingStyle StyleOf(int32_t religion, int32_t exoticReligion);
    // The frame of the natives picture for the terrain index.
    static int32_t NativesFrame(int32_t terrainIndex);
    // The key of the word for the natives' value (ferocity), "CWNNONE" for
    // none up to "CWNEHIGH".
    static const char* NativeGrade(int32_t value);
    // The frame of building 63 for a city (its settlement stage).
    static int32_t SettlementFrame(const CCity& city);
    // The tree picture of the number; a number outside 1..15 (0 for a name
    // the layout reader did not know) is tree 1.
    CSprite* TreePicture(int32_t number) const;
    // The manufactory kind (1..5) under the panel offset, 0 for none.
    static int32_t KindAtPanelOffset(int32_t dx, int32_t dy);

    bool manufactoryPanelOpen = false;
    int32_t hoveredKind = 1;

    std::array<std::unique_ptr<CSprite>, 4> houses;
    std::unique_ptr<CSprite> natives;
    std::unique_ptr<CSprite> fortExpansion;
    std::unique_ptr<CSprite> manufactoryPanel;
    std::array<std::unique_ptr<CButton>, kKindCount> manufactoryButtons;
    std::array<std::unique_ptr<CSprite>, 15> trees;
    std::unique_ptr<CSprite> blockade;
    std::unique_ptr<CSprite> siegeMarker;
    std::unique_ptr<CSprite> occupierShield;
    std::unique_ptr<CSprite> goodsPlate;
    std::unique_ptr<CSprite> goods;
    std::unique_ptr<CSprite> pulse;
    std::unique_ptr<CSprite> banner;
    std::unique_ptr<CSprite> emptyBox;
    std::unique_ptr<CTextButton> cancelButton;
    std::unique_ptr<CSprite> lockRight;
    std::unique_ptr<CSprite> lockLeft;
    std::unique_ptr<CSprite> ownerShield;

private:
    CInterfaceButton* BuildingButton(int32_t id) const;
    void DrawEntry(const CProvince& province, const ProvinceSpriteEntry& entry, int32_t style);
    void DrawButtonAt(CInterfaceButton& button, int32_t x, int32_t y);
    int32_t BuildingAt(const CProvince& province, int32_t x, int32_t y);
    // The rollover texts the window formats, each kept until the next
    // line of its kind.
    const char* Keep(std::string text);
    const char* KeepDescription(std::string text);
    const char* BuildingRollover(const CProvince& province, const CCountry& player, int32_t id);
    const char* BuildingDescription(const CProvince& province, const CCountry& player, int32_t id);
    void Ask(int32_t kind);

    std::string m_text;
    std::string m_description;
};
