// A picture file named by the build data (EXTERNAL_LOADING_SCREEN, EXTERNAL_TITLE_SCREEN) shown in place
// of a screen's own picture: the file of that name in the executable's folder, loaded into the screen's
// background image.
#pragma once

// False, with nothing loaded, for a null or empty name, a name holding "/", "\" or ".." (it must name a
// file in the executable's folder and nothing else), an unknown executable folder, a missing background
// image, or a file that is missing or cannot be decoded.
bool LoadExternalPicture(const char* name);
// Whether LoadExternalPicture would try the name at all.
bool IsUsableExternalPictureName(const char* name);
