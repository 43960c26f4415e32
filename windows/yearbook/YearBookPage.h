#pragma once
// The page kinds of the year book. CYearBookPage draws what every page
// shares: the paper, the banner with the title and the page number at the
// foot. CYearBookGraphPage plots lines (CYearBookGraphSeries) with a legend
// and scales; CYearBookCountryGraphPage has one line per country in play and
// samples a value for each once a game year; CYearBookTextPage shows a
// word-wrapped text area. The chapter (CPagedContainer) activates a page
// when it becomes visible, deactivates it when it stops being visible and
// asks every page for its yearly sample.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Drawable.h"

class CCountry;
class CDataBlock;
class CFieldReader;
class CSaveWriter;
class CSprite;
class CTextArea;
class CYearBookGraphSeries;

class CYearBookPage : public Drawable {
public:
    static constexpr int32_t kTitleSize = 256;

    explicit CYearBookPage(const std::string& title);
    ~CYearBookPage() override;
    CYearBookPage(const CYearBookPage&) = delete;
    CYearBookPage& operator=(const CYearBookPage&) = delete;

    int HandleEvent(COVEvent& event) override;
    // The page's saved block after its "{", up to and including its "}":
    // FIELD_BLOCK_END, FIELD_ERROR, FIELD_END_OF_FILE. Here: the block is
    // passed over.
    int Read(CFieldReader& in) override;
    // The background of the page number, the banner and title, the number
    // at the foot.
    void Draw(int32_t param) override;
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void TakeSample() {}
    virtual int32_t GetLeft() const { return x - 260; }
    virtual int32_t GetTop() const { return y; }
    virtual const char* GetRollover(int32_t /*mouseX*/, int32_t /*mouseY*/) { return nullptr; }
    virtual const char* GetRolloverInfo(int32_t /*mouseX*/, int32_t /*mouseY*/) { return nullptr; }
    // The page's block for the saved game (owned by the caller), or null
    // for a page that saves nothing.
    virtual CDataBlock* MakeNode() { return nullptr; }
    // The page's block as a value of the writer: MakeNode's, or an empty
    // block for a page that saves nothing.
    virtual void Save(CSaveWriter& out);
    virtual void SetPosition(int32_t newX, int32_t newY);

    const char* GetTitle() const { return title.data(); }
    void SetTitle(const std::string& text);

    std::array<char, kTitleSize> title{};
    int32_t x = 346;
    int32_t y = 110;
    int32_t bookPageNumber = 0;

private:
    // The pictures are read when the page is first drawn: books that are
    // never shown (runs without a screen) read none.
    void EnsureSprites();
    std::array<std::unique_ptr<CSprite>, 4> m_backgrounds;
    std::unique_ptr<CSprite> m_smallBanner;
    std::unique_ptr<CSprite> m_largeBanner;
    std::unique_ptr<CSprite> m_numberFrame;
};

class CYearBookGraphPage : public CYearBookPage {
public:
    // Plot and legend places on the screen.
    static constexpr int32_t kOriginX = 105;
    static constexpr int32_t kBaseY = 377;

    explicit CYearBookGraphPage(const std::string& title);
    ~CYearBookGraphPage() override;

    // The series in order; the first that takes the event answers.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // One "name = { values }" per series, in order.
    CDataBlock* MakeNode() override;
    void Save(CSaveWriter& out) override;

    // Appends the series (the page owns it) and ticks it.
    virtual void AddSeries(CYearBookGraphSeries* series);
    // The text of a value label, "%d".
    virtual std::string FormatValue(int32_t value);
    // The least value the top of the vertical scale stands for.
    virtual float GetScaleFloor() { return 0.0f; }

    CYearBookGraphSeries* FindSeries(const std::string& name) const;
    const std::vector<std::unique_ptr<CYearBookGraphSeries>>& GetSeries() const { return m_series; }
    // Pixels a unit of the last drawing.
    float GetLastScale() const { return m_lastScale; }
    // The series the legend shows, in its order: every one while they fit
    // above the page arrows; else the player's own, then the others by
    // their latest value, as many as fit. The others are not drawn.
    std::vector<CYearBookGraphSeries*> LegendSeries() const;
    // The year of the first value, which the x axis starts with.
    int32_t FirstYear() const;

protected:
    // Reads "name = { values }" lines into the series of those names. A name
    // without a series is reported with the context word and its block
    // passed over. FIELD_BLOCK_END after the "}", FIELD_ERROR for a field
    // without "=", FIELD_END_OF_FILE at the end of the file.
    int32_t ReadSeriesLines(CFieldReader& in, const char* unknownContext, bool keysAreCountryTags);

private:
    void EnsureAxes();
    // The series' "name = { values }" entries.
    void SaveSeries(CSaveWriter& out) const;
    std::vector<std::unique_ptr<CYearBookGraphSeries>> m_series;
    // The page's block as last written into a text, with the indent and
    // each series' change stamp and count it was written from.
    struct KeptText {
        std::string text;
        int32_t indent = -1;
        std::vector<std::pair<uint64_t, int32_t>> stamps;
    };
    KeptText m_kept;
    std::unique_ptr<CSprite> m_verticalAxis;
    std::unique_ptr<CSprite> m_horizontalAxis;
    float m_lastScale = 0.0f;
};

class CYearBookCountryGraphPage : public CYearBookGraphPage {
public:
    // One series a country in play, named by its tag, in its colour.
    explicit CYearBookCountryGraphPage(const std::string& title);

    // Reads "TAG = { values }" lines; a tag that names no country is
    // reported ("unknown country tag") and reading goes on.
    int Read(CFieldReader& in) override;
    // GetValue of every country in play appended to the series of its tag.
    void TakeSample() override;
    // The value recorded for a country this year.
    virtual float GetValue(CCountry& country);
};

class CYearBookTextPage : public CYearBookPage {
public:
    explicit CYearBookTextPage(const std::string& title);
    ~CYearBookTextPage() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // A new empty text area (520 x 300).
    void Activate() override;

    void AddText(const std::string& text);
    void AddLink(const std::string& text);
    CTextArea* GetTextArea() const { return m_textArea.get(); }

private:
    std::unique_ptr<CTextArea> m_textArea;
};
