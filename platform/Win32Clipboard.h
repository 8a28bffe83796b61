// The desktop clipboard's text, in UTF-8. Needs the video system that the game's window brings up;
// without it every call fails.
#pragma once

// The clipboard's text cut to at most size - 1 bytes, never inside a UTF-8 character, and a zero.
// False (out untouched) when out is null, size < 1, the clipboard holds no text or it cannot be read.
bool PlatformGetClipboardText(char* out, int size);
// Replaces the clipboard's contents with text; false for null text or when it cannot be set.
bool PlatformSetClipboardText(const char* text);
