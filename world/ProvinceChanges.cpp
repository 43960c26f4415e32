#include "world/ProvinceChanges.h"

#include <utility>

#include "world/Province.h"

namespace {

ProvinceChanges g_changes;

} // namespace

void NoteProvinceChanged(int32_t province) {
    if (g_changes.overflowed)
        return;
    // A change whose province is not known has the reader look at them all.
    if (province < kFirstProvinceId || province > kLastProvinceId ||
        g_changes.ids.size() >= kProvinceChangesCap) {
        g_changes.ids.clear();
        g_changes.overflowed = true;
        return;
    }
    g_changes.ids.push_back(province);
}

void TakeProvinceChanges(ProvinceChanges& into) {
    into.ids.clear();
    into.overflowed = false;
    std::swap(into, g_changes);
}
