/*
 * Decodes image resources by running the script they hold through RunZimScript, reading named
 * images from the main archive and drawing text with the main scene's text engine; any negative
 * result means the decode failed.
 */
#include "game/app/ZimImageDecoder.h"

#include <cstring>

#include "engine/core/RezFileSource.h"
#include "engine/graphics/ZimScript.h"
#include "game/app/MainSceneLinks.h"

CZimImageDecoder::CZimImageDecoder() {
  m_typeCode = kTypeZim;
  std::strcpy(m_extension, ".ZIM");
}

bool CZimImageDecoder::Decode(CDibImage* target, const void* data, int size) {
  // A size of 0 still reaches the script.
  if (!target || !data || size < 0) return false;
  CRezFileSource source(GetMainArchive());
  int result = RunZimScript(&source, static_cast<const char*>(data), size, target, kFormatTag, kBitsPerPixel,
                            g_MainSceneLinks.m_pTextEngine, nullptr, 0);
  return result >= 0;
}
