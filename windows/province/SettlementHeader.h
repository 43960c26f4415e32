#pragma once
// The header line of a province's settlement in the screen's status lines.
class CProvince;

// "HEAD_TP" for a trading post, "HEAD_COL" for a colony, "HEAD_CITY" for a
// town or city; null for a province without a settlement.
const char* GetSettlementHeaderKey(const CProvince& province);
