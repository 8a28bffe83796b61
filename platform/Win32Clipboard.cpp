/*
 * Reads and sets desktop clipboard text through SDL, and only once SDL's video subsystem is up. A
 * read copies the text into the caller's buffer, cut to fit.
 */
#include "platform/Win32Clipboard.h"

#include <SDL.h>

#include <cstring>

bool PlatformGetClipboardText(char* out, int size) {
  if (out == nullptr || size < 1) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  size_t length = std::strlen(text);
  if (length == 0) {
    SDL_free(text);
    return false;
  }
  size_t n = length;
  // Example with size 4 and "ab€" (bytes 61 62 E2 82 AC): n becomes 3, which is a continuation
  // byte, so it steps back to 2 and copies "ab".
  if (n > (size_t)(size - 1)) {
    n = (size_t)(size - 1);
    // Step back to the first byte of the character the cut falls in.
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
  SDL_free(text);
  return true;
}

bool PlatformSetClipboardText(const char* text) {
  if (text == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text) == 0;
}
