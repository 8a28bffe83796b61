// A group of sprites built from a cut-out layout in a settings file (the map cover is one). Stand-in
// until sprite groups are built: it holds no entries and its Load answers false.
#pragma once

class CZekScene;

class CSpriteGroup {
 public:
  CSpriteGroup(CZekScene* scene, bool removeOnClear);
  // Clears the group.
  ~CSpriteGroup();
  CSpriteGroup(const CSpriteGroup&) = delete;
  CSpriteGroup& operator=(const CSpriteGroup&) = delete;

  // Deletes the entries, removing their sprites from the sprite list when asked.
  void Clear(bool removeSprites);
  // Builds the sprites of the layout called name in the settings of folder with the image set.
  bool Load(const char* folder, const char* name, const char* imageSetName, const char* archiveKey, int a, int b,
            int c, int d);

 private:
  CZekScene* m_pScene;
  bool m_removeOnClear;
};
