/*
 * Narrows country sounds to those of the local human and passes them through PlaySoundEffect, the
 * one place here that checks g_sound.
 */
#include "country/messages/SoundEffects.h"

#include "country/core/Country.h"
#include "engine/DirectSound.h"

void PlaySoundEffect(uint32_t effect) {
    if (g_sound)
        g_sound->Play(effect);
}

void PlayCountrySound(const CCountry& country, uint32_t effect) {
    if (country.IsLocalHuman())
        PlaySoundEffect(effect);
}

void PlayCountrySoundAmong(const std::vector<uint32_t>& countries, uint32_t effect) {
    for (uint32_t n : countries)
        if (const CCountry* country = CountryOfNumber(n); country && country->IsLocalHuman()) {
            // Returning at the first match keeps a number listed twice from sounding twice.
            PlaySoundEffect(effect);
            return;
        }
}
