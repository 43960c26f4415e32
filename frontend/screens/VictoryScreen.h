#pragma once
// The end screens: the victory screen (state 7) and the defeat screen
// (state 8) show the final victory-points table of the player's country
// over their own background; one OK button (or Enter) leads forward to the
// main menu and ends the network session.
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/screens/FrontEndScreen.h"

class CButton;
class CVictoryPointsTable;

class CEndScreen : public CFrontEndScreen {
public:
    ~CEndScreen() override;

    // The base's countdown first; then the OK button: a click (or Enter)
    // closes the network session and finishes the screen; otherwise the
    // table gets the message.
    int HandleMessage(COVEvent& event) override;
    // The background, the table, the button.
    void Update(int32_t param) override;
    int32_t GetState() const override { return m_state; }
    // The main menu.
    int32_t GetNextState() const override { return 0; }

    // The table of the country (replacing one made before).
    void CreatePointsTable(int32_t country);
    CVictoryPointsTable* GetPointsTable() const { return m_table.get(); }
    CButton& OkButton() const { return *m_ok; }

protected:
    CEndScreen(const char* backgroundFile, int32_t state);

private:
    std::unique_ptr<CButton> m_ok;
    std::unique_ptr<CVictoryPointsTable> m_table;
    int32_t m_state;
};

class CVictoryScreen : public CEndScreen {
public:
    explicit CVictoryScreen(const char* backgroundFile);
    // The game screen's words on the victory; kept, not drawn.
    void SetTitle(const std::string& text) { m_title = text; }
    const std::string& GetTitle() const { return m_title; }

private:
    std::string m_title;
};

class CDefeatScreen : public CEndScreen {
public:
    explicit CDefeatScreen(const char* backgroundFile);
};
