/*
 * Picks the text key for a settlement, testing the trading post first and the city only without
 * one.
 */
#include "windows/province/SettlementHeader.h"

#include "world/City.h"
#include "world/Province.h"

const char* GetSettlementHeaderKey(const CProvince& province) {
    if (province.GetTradingPost())
        return "HEAD_TP";
    if (const CCity* city = province.GetCity())
        return city->IsColony() ? "HEAD_COL" : "HEAD_CITY";
    return nullptr;
}
