/*
 * Draws, samples and stores the kinds of page the book is made of. The base page supplies
 * background, title banner and page number, and the graph and text pages draw over it. A graph
 * page owns named series that gain values through TakeSample, are saved as name and block, and are
 * found again by name when read; Draw fits them to one common scale. A country graph has one
 * series per country, named by its tag. A text page has an area to fill only after Activate, and
 * pictures are loaded at the first drawing, so a page that is never shown loads none.
 */
#include "windows/yearbook/YearBookPage.h"

#include <algorithm>
#include <cstring>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/DataTree.h"
#include "data/KeptText.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "ui/widgets/TextArea.h"
#include "windows/yearbook/YearBookWidgets.h"
#include "world/MapModes.h"
#include "world/Province.h"

namespace {

constexpr const char* kTitleFont = "gfx\\fonts\\garamond18bold.bmp";
constexpr const char* kLabelFont = "gfx\\fonts\\arial10.bmp";
// A title at least this wide in pixels gets the large banner.
constexpr int32_t kLargeBannerWidth = 132;
constexpr int32_t kCentreX = 348;

// The legend: first box, spacing, the x beyond which a new row starts.
constexpr int32_t kLegendX = 102;
constexpr int32_t kLegendY = 405;
constexpr int32_t kLegendStep = 86;
constexpr int32_t kLegendRowEnd = 600;
constexpr int32_t kLegendRowStep = 20;
// The rows of the legend that fit above the page arrows (y 481).
constexpr int32_t kLegendRows = 3;
// Six boxes fit a row: they start at 102, 188, 274, 360, 446 and 532, and the next would be at
// 618, beyond 600. The 6 follows from the start, the step and the row end, so it must change with
// them. Three rows make 18 entries.
constexpr size_t kLegendCapacity = 6 * kLegendRows;
// Where a series without a legend entry keeps its box: off the screen.
constexpr int32_t kParked = -10000;

constexpr int32_t kValueLabelRight = 100;
// From the top of the axis down, for 100, 80, 60, 40 and 20 percent of the range; Draw pairs them
// with its fractions by index.
constexpr int32_t kValueLabelTops[5] = {145, 192, 239, 286, 333};
// For 0, 20, 40, 60 and 80 percent of the years shown, so the current year itself gets no label
// once the span is longer than a year.
constexpr int32_t kYearLabelCentres[5] = {103, 220, 335, 450, 565};
constexpr int32_t kYearLabelTop = 384;
constexpr float kScaleStep = 0.2f;
constexpr int32_t kFirstYear = 1492;

std::unique_ptr<CSprite> MakeSprite(const std::string& file, int32_t x, int32_t y) {
    auto sprite = std::make_unique<CSprite>(file);
    sprite->SetPosition(x, y);
    return sprite;
}

int32_t CurrentYear() {
    return g_gameTimer ? g_gameTimer->GetDate().year : kFirstYear;
}

// Passes over the rest of a block whose "{" has been taken, nested blocks
// included: FIELD_BLOCK_END after its "}", FIELD_END_OF_FILE at the end.
int32_t SkipBlock(CFieldReader& in) {
    CTokenFile* file = in.GetTokenFile();
    if (!file)
        return FIELD_END_OF_FILE;
    // Starts at 1 for the brace already taken. In "1 { 2 } 3 }" the inner block raises it to 2 and
    // back to 1, and only the last brace brings it to 0.
    int32_t depth = 1;
    while (file->Next() != 0) {
        const uint32_t code = file->Current().code;
        if (code == TOKEN_OPEN_BRACE)
            ++depth;
        else if (code == TOKEN_CLOSE_BRACE && --depth == 0)
            return FIELD_BLOCK_END;
    }
    return FIELD_END_OF_FILE;
}

// The pixel of a country's colour on the graphs: its map colour.
uint16_t CountryPixel(const CCountry& country) {
    const int32_t index =
        PoliticalColour(static_cast<int32_t>(country.GetNumber()), g_fantasyMode != 0);
    // Black stands in when there is no palette or the colour number lies outside its 256 entries.
    if (!g_defaultPalette || index < 0 || index > 255)
        return colours::Black();
    const PaletteColour& colour = g_defaultPalette->colours[static_cast<size_t>(index)];
    return CGraphicsBase::RgbToPixel(colour.red, colour.green, colour.blue);
}

} // namespace

// ---------------------------------------------------------------------------
// CYearBookPage

CYearBookPage::CYearBookPage(const std::string& text) {
    SetTitle(text);
}

// m_numberFrame is made last and marks the set as complete.
void CYearBookPage::EnsureSprites() {
    if (m_numberFrame)
        return;
    // The files count from 1, so background 0 is eyr_page1.
    for (size_t i = 0; i < m_backgrounds.size(); ++i)
        m_backgrounds[i] = MakeSprite(
            FormatText("gfx\\interface\\eyr\\eyr_page%d.bmp", static_cast<int>(i + 1)), 0, 33);
    m_smallBanner = MakeSprite("gfx\\interface\\eyr\\eyr_banner_small.bmp", 180, 46);
    m_largeBanner = MakeSprite("gfx\\interface\\eyr\\eyr_banner_large.bmp", 178, 46);
    m_numberFrame = MakeSprite("gfx\\interface\\eyr\\eyr_sidenumber_frame.bmp", 308, 472);
}

CYearBookPage::~CYearBookPage() = default;

void CYearBookPage::SetTitle(const std::string& text) {
    // Zeros first, then at most one byte less than the array holds, so the title stays terminated
    // and a longer text is cut.
    title.fill('\0');
    std::memcpy(title.data(), text.data(), std::min(text.size(), title.size() - 1));
}

int CYearBookPage::HandleEvent(COVEvent& /*event*/) {
    return DRAWABLE_NOT_TAKEN;
}

// The base page keeps no values, but its block still has to be passed over so that the reader
// stands at whatever follows it.
int CYearBookPage::Read(CFieldReader& in) {
    return SkipBlock(in);
}

void CYearBookPage::Save(CSaveWriter& out) {
    CDataBlock* node = MakeNode();
    // A page without a node is written as an empty block, so it still has its place in the save.
    out.Node(node ? node : new CDataBlock());
}

void CYearBookPage::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

void CYearBookPage::Draw(int32_t param) {
    EnsureSprites();
    // The four backgrounds repeat through the book: page number 5 takes index 1. abs keeps the
    // index from going negative if the number is.
    CSprite& background = *m_backgrounds[static_cast<size_t>(std::abs(bookPageNumber % 4))];
    background.Draw(param);
    CFont* font = g_fonts.Get(kTitleFont);
    const std::string text = FormatText("%s", title.data());
    // Without the font the width is unknown, and the small banner is drawn with no title on it.
    const bool large = font && font->GetTextWidth(text) >= kLargeBannerWidth;
    (large ? m_largeBanner : m_smallBanner)->Draw(param);
    if (font && g_screen)
        font->DrawTextCentred(text, kCentreX, large ? 55 : 58, g_screen.get(), colours::Black());
    m_numberFrame->Draw(param);
    // Book pages count from 0, but the number shown counts from 1.
    if (font && g_screen)
        font->DrawTextCentred(FormatText("%%000%d", bookPageNumber + 1), kCentreX, 480,
                              g_screen.get(), colours::kWhitePixel);
}

// ---------------------------------------------------------------------------
// CYearBookGraphPage

CYearBookGraphPage::CYearBookGraphPage(const std::string& text) : CYearBookPage(text) {}

// Must run before Draw works out its scale, which needs the height of the vertical axis picture.
void CYearBookGraphPage::EnsureAxes() {
    if (m_verticalAxis)
        return;
    m_verticalAxis = MakeSprite("gfx\\interface\\eyr\\eyr_graph_vline.bmp", 100, 110);
    m_horizontalAxis = MakeSprite("gfx\\interface\\eyr\\eyr_graph_hline.bmp", 100, 377);
}

CYearBookGraphPage::~CYearBookGraphPage() = default;

// The page takes ownership. The series starts pressed, as Draw plots a line only for pressed ones.
void CYearBookGraphPage::AddSeries(CYearBookGraphSeries* series) {
    series->Press();
    m_series.emplace_back(series);
}

std::string CYearBookGraphPage::FormatValue(int32_t value) {
    return FormatText("%d", value);
}

// An exact match on the name; null when there is none, which callers must check.
CYearBookGraphSeries* CYearBookGraphPage::FindSeries(const std::string& seriesName) const {
    for (const auto& series : m_series)
        if (series->GetSeriesName() == seriesName)
            return series.get();
    return nullptr;
}

// The first series to give a non-zero answer ends the search, and the ones after it do not see the
// event.
int CYearBookGraphPage::HandleEvent(COVEvent& event) {
    for (const auto& series : m_series)
        if (const int answer = series->HandleEvent(event))
            return answer;
    return DRAWABLE_NOT_TAKEN;
}

// Runs the page's own Save into a tree, so the tree and the text form come from the same code.
CDataBlock* CYearBookGraphPage::MakeNode() {
    return SaveAsTree([this](CSaveWriter& out) { Save(out); });
}

void CYearBookGraphPage::SaveSeries(CSaveWriter& out) const {
    for (const auto& series : m_series) {
        // The name goes before the block, the order in which ReadSeriesLines takes them back.
        out.Field(new CDataString(series->GetSeriesName().c_str()));
        series->Save(out);
    }
}

void CYearBookGraphPage::Save(CSaveWriter& out) {
    CSaveTextWriter* text = out.AsTextWriter();
    if (!text) {
        out.Open();
        SaveSeries(out);
        out.Close();
        return;
    }
    // The series take a value a year, and the monthly world-state hash
    // writes the page every month: its text is kept while every series
    // keeps the values (and count) it was written from.
    const int32_t indent = text->BlockIndent();
    // The indent is part of the kept text, so a page written at another depth has to be written
    // anew. The stamps are compared by position, which also catches an added series. A change to a
    // series that left both its stamp and its count alone would go unnoticed here and save old
    // text.
    bool same = m_kept.indent == indent && m_kept.stamps.size() == m_series.size();
    for (size_t i = 0; same && i < m_series.size(); ++i)
        same = m_kept.stamps[i] == std::pair(m_series[i]->GetChangeStamp(), m_series[i]->count);
    if (same) {
#ifndef NDEBUG
        // Debug builds write the series again and compare, which catches a change that the stamps
        // missed.
        CheckKeptBlockText(
            m_kept.text, indent, [this](CSaveWriter& fresh) { SaveSeries(fresh); },
            "a year book graph");
#endif
        text->BlockText(m_kept.text);
        return;
    }
    const size_t start = text->OpenBlockText();
    SaveSeries(out);
    m_kept.text = text->CloseBlockText(start);
    m_kept.indent = indent;
    m_kept.stamps.clear();
    for (const auto& series : m_series)
        m_kept.stamps.emplace_back(series->GetChangeStamp(), series->count);
}

// Reads name and block pairs until the page's own block closes or the reader stops, and returns
// that result. An unknown name is reported and its block skipped, so one bad entry does not cost
// the rest.
int32_t CYearBookGraphPage::ReadSeriesLines(CFieldReader& in, const char* unknownContext,
                                            bool keysAreCountryTags) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        const bool opens = in.value.code == TOKEN_OPEN_BRACE;
        const char* key = in.key.text;
        CYearBookGraphSeries* series = nullptr;
        if (keysAreCountryTags && FindCountryByTag(key) <= 0) {
            in.ReportError(unknownContext);
        } else {
            series = FindSeries(key);
            if (!series && !keysAreCountryTags)
                in.ReportError(unknownContext);
        }
        if (!opens)
            continue; // "key = value": nothing to read
        // A known tag without a series (not in play when the page was made)
        // has its values passed over like an unknown one.
        const int32_t read = series ? series->Read(in) : SkipBlock(in);
        if (read == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        // After an error inside a series the reader is still within its block; the remainder is
        // skipped so that the next key is read at the right depth.
        if (read == FIELD_ERROR && SkipBlock(in) == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
    }
}

std::vector<CYearBookGraphSeries*> CYearBookGraphPage::LegendSeries() const {
    std::vector<CYearBookGraphSeries*> shown;
    for (const auto& series : m_series)
        shown.push_back(series.get());
    if (shown.size() <= kLegendCapacity)
        return shown;
    // More series than the legend holds (a country graph of a large world):
    // the player's own first, then the leaders by their latest value.
    std::string own;
    // Stops at the first country whose controller is 1.
    for (uint32_t n = 0; n < kCountrySlots && own.empty(); ++n)
        if (g_countryController[n] == 1)
            own = GetCountryTag(n);
    // A series with no values yet ranks as 0.
    const auto latest = [](const CYearBookGraphSeries* series) {
        return series->GetCount() > 0 ? series->GetValue(series->GetCount() - 1) : 0.0f;
    };
    // Stable, so equal values keep the order the series were made in. With 30 countries and the
    // player 25th by value, the player's own takes the first place and the 17 leaders fill the
    // others.
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const CYearBookGraphSeries* a, const CYearBookGraphSeries* b) {
                         const bool aOwn = a->GetSeriesName() == own;
                         const bool bOwn = b->GetSeriesName() == own;
                         if (aOwn != bOwn)
                             return aOwn;
                         return latest(a) > latest(b);
                     });
    shown.resize(kLegendCapacity);
    return shown;
}

// Counted back from the current year by the first series: nine values in 1500 give 1492. With no
// value or just one, the answer is the current year.
int32_t CYearBookGraphPage::FirstYear() const {
    // The first value is that of the game's first year, the last this
    // year's.
    return m_series.empty() ? kFirstYear
                            : CurrentYear() - std::max(m_series.front()->GetCount() - 1, 0);
}

void CYearBookGraphPage::Draw(int32_t param) {
    const int32_t year = CurrentYear();
    const int32_t firstYear = FirstYear();
    CYearBookPage::Draw(param);
    EnsureAxes();

    const std::vector<CYearBookGraphSeries*> legend = LegendSeries();
    const auto inLegend = [&legend](const CYearBookGraphSeries* series) {
        return std::find(legend.begin(), legend.end(), series) != legend.end();
    };
    float largest = 0.0f;
    // The graph reaches below 0 when a value shown does.
    float lowest = 0.0f;
    int32_t lastIndex = 0;
    for (const auto& series : m_series) {
        // Taken over every series, pressed or not, so hiding a line does not lower the top of the
        // scale.
        largest = std::max(largest, series->GetMaximum());
        if (inLegend(series.get()) && series->IsPressed())
            lowest = std::min(lowest, series->GetMinimum());
        lastIndex = series->GetCount() - 1;
        series->originX = kOriginX;
        series->baseY = kBaseY;
        // Each box is parked before the legend is laid out, so a series that has dropped out does
        // not keep its old place on the screen.
        series->SetPosition(kParked, kParked);
    }
    int32_t legendX = kLegendX;
    int32_t legendY = kLegendY;
    for (CYearBookGraphSeries* series : legend) {
        if (legendX > kLegendRowEnd) {
            legendX = kLegendX;
            legendY += kLegendRowStep;
        }
        series->SetPosition(legendX, legendY);
        series->slotWidth = kLegendStep;
        legendX += kLegendStep;
    }
    // Keeps the top from falling below the page's own floor, however small the values are.
    largest = std::max(largest, GetScaleFloor());
    // No values yet, or only zeros: one unit stands for the whole axis.
    if (largest - lowest <= 0.0f)
        largest = lowest + 1.0f;
    // Pixels per unit. On an axis 200 pixels high, values from -20 to 80 give 2 pixels a unit, and
    // the labels read 80, 60, 40, 20 and 0.
    const float scale = static_cast<float>(m_verticalAxis->GetHeight()) / (largest - lowest);
    m_lastScale = scale;
    for (const auto& series : m_series) {
        series->baseValue = lowest;
        if (!inLegend(series.get()))
            continue;
        if (series->IsPressed())
            series->DrawGraph(0, lastIndex, scale);
        // The box is drawn even when the line is hidden, so the player can press it again.
        series->Draw(param);
    }
    // The axes come after the lines and so lie on top of them.
    m_horizontalAxis->Draw(param);
    m_verticalAxis->Draw(param);

    CFont* font = g_fonts.Get(kLabelFont);
    if (!font || !g_screen)
        return;
    std::vector<std::string> drawn;
    for (int32_t i = 0; i < 5; ++i) {
        const float fraction = static_cast<float>(5 - i) * kScaleStep;
        const std::string label =
            FormatValue(static_cast<int32_t>(lowest + (largest - lowest) * fraction));
        // Cutting to whole numbers can repeat a label. A range of 0 to 1 gives 1, 0, 0, 0, 0, and
        // only the first 0 is drawn.
        if (std::find(drawn.begin(), drawn.end(), label) == drawn.end()) {
            // In ink: white would not show on the paper.
            font->DrawTextLeft(label, kValueLabelRight - font->GetTextWidth(label),
                               kValueLabelTops[i], g_screen.get(), colours::Black());
            drawn.push_back(label);
        }
        // Rounded down to a whole year: from 1492 to 1502 the labels are 1492, 1494, 1496, 1498
        // and 1500.
        const int32_t labelYear =
            firstYear + static_cast<int32_t>(static_cast<float>(year - firstYear) *
                                             static_cast<float>(i) * kScaleStep);
        font->DrawTextCentred(FormatText("%%000%d", labelYear), kYearLabelCentres[i], kYearLabelTop,
                              g_screen.get(), colours::kWhitePixel);
    }
}

// ---------------------------------------------------------------------------
// CYearBookCountryGraphPage

CYearBookCountryGraphPage::CYearBookCountryGraphPage(const std::string& text)
    : CYearBookGraphPage(text) {
    // The set of series is fixed here by the countries in play when the page is made, and so are
    // their colours.
    for (CCountry* country : g_countries)
        if (country)
            AddSeries(new CYearBookGraphSeries(CountryPixel(*country), country->GetTag()));
}

int CYearBookCountryGraphPage::Read(CFieldReader& in) {
    return ReadSeriesLines(in, "unknown country tag", true);
}

void CYearBookCountryGraphPage::TakeSample() {
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        // A country that came into play after the page was made has no series and is passed over.
        if (CYearBookGraphSeries* series = FindSeries(country->GetTag()))
            series->Append(GetValue(*country));
    }
}

// The value TakeSample stores for a country; this default gives a flat line at 0.
float CYearBookCountryGraphPage::GetValue(CCountry& /*country*/) {
    return 0.0f;
}

// ---------------------------------------------------------------------------
// CYearBookTextPage

CYearBookTextPage::CYearBookTextPage(const std::string& text) : CYearBookPage(text) {}

CYearBookTextPage::~CYearBookTextPage() = default;

// Each activation starts with a new, empty area, so the text has to be added again afterwards.
// AddText and AddLink do nothing before the first one.
void CYearBookTextPage::Activate() {
    m_textArea = std::make_unique<CTextArea>(520, 300, 3);
}

void CYearBookTextPage::AddText(const std::string& text) {
    if (m_textArea)
        m_textArea->SetTextColoured(text, static_cast<uint16_t>(-1));
}

void CYearBookTextPage::AddLink(const std::string& text) {
    if (m_textArea)
        m_textArea->AddLink(text, 0, 0, g_nullId);
}

int CYearBookTextPage::HandleEvent(COVEvent& event) {
    return m_textArea ? m_textArea->HandleEvent(event) : DRAWABLE_NOT_TAKEN;
}

void CYearBookTextPage::Draw(int32_t param) {
    CYearBookPage::Draw(param);
    if (!m_textArea)
        return;
    // Placed again at each drawing, so the area follows the page if SetPosition moves it.
    m_textArea->SetPosition(GetLeft(), GetTop());
    m_textArea->Draw(param);
}
