#pragma once
// Stand-in of the game options box until the front-end widgets' box is
// merged: the same operations, and a box that never opens rows and never
// closes. On merging the widgets' branch their GameOptionsBox.h replaces
// this file whole.
#include <cstdint>

class CButton;
class COVEvent;

class CGameOptionsBox {
public:
    CGameOptionsBox(CButton* /*backButton*/, CButton* /*acceptButton*/) {}
    void Open() {}
    int HandleMessage(COVEvent& /*event*/) { return 0; }
    void Draw(int32_t /*param*/) {}
};
