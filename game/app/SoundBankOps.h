// Operations on the named sounds of the main sound bank that the cues, the music loader and the ambient
// player share. A sound counts as playing while any of its copies plays; every call takes a missing bank,
// item or sound as "nothing there".
#pragma once

#include "platform/Win32Types.h"

class CSoundBankItem;
class DSndInstance;
class DSndSound;

// The item filed under `name` in the main sound bank, or null; a name the bank lacks is recorded as a
// miss, unless the bank runs without a sound device and so holds nothing at all.
CSoundBankItem* FindBankSound(const char* name);
// The same without reporting a miss: for music that may simply not be loaded yet.
CSoundBankItem* PeekBankSound(const char* name);
// The item's sound when it has one.
DSndSound* GetItemSound(CSoundBankItem* item);

bool IsSoundPlaying(DSndSound* sound);
// The copy started last: a start moves the copy it uses to the end of the sound's copy list.
DSndInstance* GetLastStartedInstance(DSndSound* sound);
// Ramps every playing copy to targetPercent over ms, replacing a running ramp of that copy. With
// stopAtEnd the copies stop when the ramp ends, and at once for 0 ms. Copies that do not play are left
// alone: a ramp on them would end at once and could cut a start made before the next fade step.
void FadeSound(DSndSound* sound, int targetPercent, DWORD ms, bool stopAtEnd);
// Every copy stopped at once.
void StopSound(DSndSound* sound);

// Unload when stopped: the item exists and does not play; it is removed from the bank. False otherwise.
bool UnloadSoundIfStopped(const char* name);
// Unload now: every copy stopped and the item removed; false when there is no such item.
bool UnloadSoundNow(const char* name);
