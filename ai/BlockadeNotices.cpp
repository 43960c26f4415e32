// A port's blockade began or ended: the computer player hears of it on the
// host (the province's holder, then every subscriber of the blockade
// notice), so that its admirals can break one or call off the attempt.
#include "ai/AINotify.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"

namespace {

const bool g_registered = [] {
    g_provinceEconomy.notifyBlockade = [](int32_t id, bool blockaded) {
        if (id < kFirstProvinceId || id > kLastProvinceId)
            return;
        if (CProvince* province = GetProvince(id))
            NotifyAIBlockade(*province, blockaded ? 1 : 0);
    };
    return true;
}();

} // namespace
