#pragma once
// The line between groups of entries in the map command menu (and in other
// text areas): 5 pixels high, a horizontal line across the area's width at
// half its height.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

class CAreaSeparatorItem : public CTextItem {
public:
    static constexpr int32_t kHeight = 5;

    // The area whose width the line spans (not owned) and the line's
    // colour.
    CAreaSeparatorItem(const CTextArea* area, uint16_t lineColour);

    void Draw(int32_t param) override;
    int32_t GetHeight() const override { return kHeight; }
    int32_t GetWidth() const override;

private:
    const CTextArea* m_area;
};

// A country of the command menu's list.
struct NamedCountry {
    std::string name;
    int32_t number = 0;
};
// By name (byte order), ties by number.
void SortCountriesByName(std::vector<NamedCountry>& countries);
