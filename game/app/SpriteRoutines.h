// Work on the main scene's sprite list by sprite kind id: finding, counting, removing sprites and driving
// their logic callbacks. Every call treats a main scene that is missing or not initialised, or that has
// no sprite list, as "no sprites".
#pragma once

#include <cstdint>

class CZekSprite;

// Flags every sprite of the id for removal (the list removes it in its next pass, or at once with
// purgeNow); the number flagged, 0 when the scene is not ready.
int RemoveSpritesById(int32_t id, bool purgeNow);
// The same for the one sprite with that serial; false when the scene is not ready or none has it.
bool RemoveSprite(uint32_t serial, bool purgeNow);
int CountSpritesById(int32_t id);
bool SpriteIdExists(int32_t id);
// The first sprite of the id whose logic state word equals state.
CZekSprite* FindSpriteByIdAndState(int32_t id, uint32_t state);
// Sets the logic state word of every sprite of the id that has a logic; the count.
int SetSpriteLogicState(int32_t id, uint32_t state);
// The same, skipping sprites whose state word equals keep.
int SetSpriteLogicStateUnless(int32_t id, uint32_t state, uint32_t keep);
// For every sprite of the id with a logic: the logic runs once seeing state, then its old state word is
// put back. The count.
int SendSpriteLogicState(int32_t id, uint32_t state);
// Runs the sprite's logic function once when the sprite, its logic and the function exist.
void RunSpriteLogic(CZekSprite* sprite);
// For every sprite of the id; the count of sprites whose logic ran.
int RunSpriteLogicsById(int32_t id);
// Whether (x, y) lies in the rectangle of the sprite's current frame image (placed at the sprite's
// position minus the image's hotspot, right and bottom edges at width - 1 and height - 1) widened by the
// margins, edges included; false without a sprite or image.
bool IsPointNearSprite(const CZekSprite* sprite, int x, int y, int marginX, int marginY);
