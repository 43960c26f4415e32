// The texts of the popups in which the player answers an invitation into
// an alliance, a request to join his military alliance, a war pact, an
// ally's call to honour the alliance and his own call to arms (their
// pictures are the offer popups' own).
#include "tools/DemoWorld.h"

namespace {

const demo::DemoText kTexts[] = {
    {"ANSWERINVITATION", "%t, the court of %s asks us into an alliance."},
    {"INVDYN", "A marriage would bind our two houses."},
    {"INVMIL", "Their armies would stand by ours, and ours by theirs."},
    {"INVALONG", "Already bound together: "},
    {"INV_M_ROLL", "%s offers a military alliance"},
    {"INV_D_ROLL", "%s offers a royal marriage"},
    {"ANSWERJOIN1", "%t, the envoys of %s ask to join our alliance."},
    {"ANSWERJOIN2", "They would share our wars and our peace."},
    {"ANSWERJOIN3", "Shall we let them in?"},
    {"JOIN_ROLL", "%s asks to join our alliance"},
    {"ANSWERWARPACT1", "%t, %s proposes a pact of arms."},
    {"ANSWERWARPACT2", "We would fight side by side from now on"},
    {"ANSWERWARPACT3", "against the countries of:"},
    {"ANSWERHONOR1", "%t, our ally %s calls on us to honour our alliance."},
    {"ANSWERHONOR2", "They are at war and ask for our armies."},
    {"ANSWERHONOR3", "The enemy is"},
    {"HONOR_ROLL", "%s calls us to arms"},
    {"ANCALL1", "%t, we are at war with"},
    {"ANCALL2", "Shall we call on our allies to stand with us?"},
    {"CALL_ROLL", "Call our allies to arms"},
};

} // namespace
