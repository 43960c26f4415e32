#pragma once
// The provinces whose owner, city, finished manufactory or blockade changed,
// noted as each change happens: a reader that follows these facts day by
// day looks at the provinces noted instead of at every province. The notes
// keep at most kProvinceChangesCap entries; past that, or on a change noted
// for no province id (a city not yet told its province), they only remember
// that they overflowed, and the reader looks at every province once.
#include <cstddef>
#include <cstdint>
#include <vector>

struct ProvinceChanges {
    std::vector<int32_t> ids; // in the order noted, a province perhaps more than once
    bool overflowed = false;
};
inline constexpr size_t kProvinceChangesCap = 4096;

void NoteProvinceChanged(int32_t province);
// Hands over what was noted since the last take and starts afresh (the
// reader's vector is kept for its room).
void TakeProvinceChanges(ProvinceChanges& into);
