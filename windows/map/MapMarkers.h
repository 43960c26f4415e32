#pragma once
// The dots on the minimap that mark the player's provinces of one kind
// (armies, fleets, conquistadors, explorers, colonies, trading posts and the
// provinces open to a colonist or a trader), or, with no kind chosen, the
// contested provinces while the player's country is at war. A locate
// command chooses a kind and ten game days later a message (type 287)
// brings back the plain display.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Drawable.h"
#include "engine/Sprite.h"

class CCountry;

class CMapMarkers : public Drawable {
public:
    // The kinds; kind 0 stores no markers.
    static constexpr int32_t kKindCount = 9;
    // A marker's low 16 bits are a province id, its high 16 bits the dot
    // (0 red, 1 pink).
    static constexpr uint32_t kProvinceMask = 0xFFFF;

    explicit CMapMarkers(CCountry* owner);
    ~CMapMarkers() override;

    // Keeps the kind and fills the markers anew for kinds 1 to 8; any other
    // kind leaves none.
    void SetKind(int32_t kind);
    int32_t GetKind() const { return m_kind; }
    const std::vector<uint32_t>& GetMarkers() const { return m_markers; }
    // Posts the message (type 287, local only) that brings back kind 0, ten
    // days after the current game date.
    void ScheduleClear();
    // The markers' dots on the minimap; with kind 0 the contested provinces
    // while the owner is at war.
    void Draw(int32_t param) override;
    // The provinces kind 0 marks now.
    std::vector<int32_t> ContestedProvinces() const;

private:
    void DrawDot(uint32_t marker);

    int32_t m_kind = 0;
    CCountry* m_owner;
    std::unique_ptr<CSprite> m_redDot;
    std::unique_ptr<CSprite> m_pinkDot;
    std::vector<uint32_t> m_markers;
};
