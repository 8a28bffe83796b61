// What the workers and blueprint menus share: the looping cue of a running purchase, the model names
// they print, and the rule that keeps the worker quiet during the tutorial's tips.
#pragma once

// A resource menu's loop at Open: a copy of the cue that still plays (fading out after the menu was
// closed a moment ago) is raised to the full effects volume again instead of a second copy starting.
void OpenProgressLoop(const char* cue);
// At Close: faded out over 1500 ms while the purchase still runs, else over 350 ms.
void CloseProgressLoop(const char* cue, bool stillRunning);

// The model names a menu shows are at most 64 characters.
constexpr int kBarModelNameMax = 64;
// The model's current name, at most 64 characters, upper-cased while the language asks for upper-case
// titles; empty for a number without a catalogue entry (out holds kBarModelNameMax + 1 bytes).
void GetBarModelName(int model, char* out);

// On a tutorial level while the tips are on, a click on a disabled button gets no answer.
bool AreRefusedClicksSilent();
