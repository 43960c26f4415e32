#pragma once
// The definition files of the map sprites (world/map/MapSprite.h) read in two
// steps: the block's fields, then the sprite taking them; and their reading
// ahead on a helper thread.
#include <cstdint>
#include <string>

class CFieldReader;
class SpriteWorld;

// The fields of a definition block as read, before a sprite takes them.
struct SpriteDefinitionFields {
    std::string bitmap;  // the picture's name in "gfx\map\units\bmp\"; empty: none
    std::string palette; // empty: none
    int32_t frames = 1;
    int32_t speed = 25;
    int32_t pointX = 0; // the origin
    int32_t pointY = 0;
    bool isStatic = false;
    int32_t transparency = 0;
    int32_t opacity = 0;

    bool operator==(const SpriteDefinitionFields& other) const = default;
};

// Reads a definition block into the fields, reporting its faults through
// the reader as SpriteWorld::ReadDefinition does: FIELD_BLOCK_END once read,
// FIELD_ERROR when the file does not begin with "sprite = {". Touches
// nothing but the reader and the fields.
int ReadSpriteDefinitionFields(CFieldReader& reader, SpriteDefinitionFields& fields);
// The game path of a definition's picture.
std::string SpriteDefinitionPicture(const std::string& bitmap);
// What SpriteWorld::ReadDefinition does once the block is read, with the
// result and the fields ReadSpriteDefinitionFields gave; answers the result.
int TakeSpriteDefinition(SpriteWorld& sprite, int readResult, const SpriteDefinitionFields& fields);

// Starts reading the definition files on a helper thread, for the next
// LoadSpriteDefinitions to take (the program starts it as its main loop
// begins, so that the first game's start finds them read); nothing when the
// table or a reading ahead is there already. The helper only reads the
// files (each block's fields and the bytes of the pictures they name);
// LoadSpriteDefinitions makes every definition from them in the files'
// order on the calling thread, as it would from the files, reads itself
// what the helper has not come to or met a fault in, and takes nothing from
// a reading whose listing of the files differs from its own.
// FreeSpriteDefinitions ends a reading not taken. A debug build reads each
// file taken again and stops on any difference.
void ReadSpriteDefinitionsAhead();
// Waits until the helper of a reading ahead has read every file (tests).
void FinishSpriteDefinitionsReadAhead();
