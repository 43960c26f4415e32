#pragma once
// Why a country may not send a diplomat or declare war now, in a player's
// words: the checks behind CCountry::CanSendDiplomat and the common part of
// CCountry::CanDeclareWarOn (country/diplomacy/DiplomacyChecks.cpp), which
// the host's rule of a guest's declaration gives its player as the reason
// of a refusal. Null when the country may.
#include <cstdint>

class CCountry;

const char* WhyNoDiplomat(const CCountry& country, int64_t n);
const char* WhyNoWarOn(const CCountry& country, int64_t n);
