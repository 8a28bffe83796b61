/*
 * Keeps the scene and the clear-on-destroy flag; the destructor passes that flag to Clear.
 */
#include "game/playui/SpriteGroup.h"

CSpriteGroup::CSpriteGroup(CZekScene* scene, bool removeOnClear) : m_pScene(scene), m_removeOnClear(removeOnClear) {}

CSpriteGroup::~CSpriteGroup() { Clear(m_removeOnClear); }

void CSpriteGroup::Clear(bool) {}

bool CSpriteGroup::Load(const char*, const char*, const char*, const char*, int, int, int, int) { return false; }
