// Where the game keeps its settings file, profiles, saved games and log: one routine shared by the
// start-up and the start-up options dialog, so both always name the same folder.
#pragma once

#include <cstddef>

// Company folder name used when the start-up file names none.
constexpr const char* kDefaultDataPathSubName = "Vantrel";

// True when name may be used as the company folder: it holds no "/", no "\" and no "..", so it names
// exactly one folder inside the application-data folder. A null name is refused.
bool IsUsableDataPathSubName(const char* name);

// Takes name as the company folder (into g_StartupValues.dataPathSubName, at most 254 characters kept)
// when IsUsableDataPathSubName accepts it; otherwise the current name stays. Returns whether it was taken.
bool SetDataPathSubName(const char* name);

// The executable's folder with its trailing separator into out (at most 255 characters and the
// terminator); empty when the executable's path is unknown.
void GetExecutableFolder(char* out, size_t size);

// A loose developer file beside the executable: its folder followed by the relative path ("\" or "/"
// separators, as the file layer takes either) into out. False, with out empty, when the executable's
// folder is unknown or the path does not fit.
bool GetLooseFilePath(const char* relativePath, char* out, size_t size);

// The data folder, with its trailing separator, into out. The common application-data folder (made when
// missing) followed by the company folder (g_StartupValues.dataPathSubName) and "TycoramaFramewick",
// each made when missing (a folder that cannot be made is not an error here); when there is no
// application-data folder, the executable's folder. False, with out empty, when neither is known or the
// path does not fit out: the caller has no folder to keep anything in.
bool GetDataFolder(char* out, size_t size);
