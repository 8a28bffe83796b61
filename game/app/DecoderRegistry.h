// The game's two registered decoders: Ogg Vorbis sound resources for the main sound bank and image-script
// ("ZIM") image resources for the image-set manager. Start-up calls RegisterDecoders once the display and
// sound are up, before the sprite logics and the global folders load; shut-down calls DeleteDecoders after
// the scene and the archives are gone.
#pragma once

class COggSoundDecoder;
class CZimImageDecoder;

// Owned here from RegisterDecoders to DeleteDecoders; null otherwise.
extern COggSoundDecoder* g_pOggSoundDecoder;
extern CZimImageDecoder* g_pZimImageDecoder;

// Creates both decoders, registers the Ogg decoder with the main sound bank and the script decoder with
// the image-set manager. True when both registrations took; false at once when the decoders exist already.
bool RegisterDecoders();
// Deletes both decoders; the image-set manager forgets the script decoder if it still holds it. The sound
// bank keeps its pointer, so it must be gone (or never again load) by then.
void DeleteDecoders();
