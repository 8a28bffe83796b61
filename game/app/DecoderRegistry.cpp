#include "game/app/DecoderRegistry.h"

#include "engine/graphics/ZekImageSetMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/OggSoundDecoder.h"
#include "game/app/ZimImageDecoder.h"
#include "libs/DSndMgr/SoundBank.h"

COggSoundDecoder* g_pOggSoundDecoder = nullptr;
CZimImageDecoder* g_pZimImageDecoder = nullptr;

bool RegisterDecoders() {
  // Once only: the sound bank cannot forget a decoder, so an earlier one must stay alive.
  if (g_pOggSoundDecoder || g_pZimImageDecoder) return false;
  g_pOggSoundDecoder = new COggSoundDecoder();
  CSoundBank* bank = GetMainSoundBank();
  bool soundOk = bank && bank->RegisterDecoder(g_pOggSoundDecoder);
  g_pZimImageDecoder = new CZimImageDecoder();
  bool imageOk = CZekImageSetMgr::RegisterCustomDecoder(g_pZimImageDecoder);
  return soundOk && imageOk;
}

void DeleteDecoders() {
  // The manager's registration is process-wide; it must not keep a pointer to a deleted decoder.
  if (g_pZimImageDecoder && CZekImageSetMgr::GetCustomDecoder() == g_pZimImageDecoder)
    CZekImageSetMgr::UnregisterCustomDecoder();
  delete g_pOggSoundDecoder;
  g_pOggSoundDecoder = nullptr;
  delete g_pZimImageDecoder;
  g_pZimImageDecoder = nullptr;
}
