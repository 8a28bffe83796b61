// Values the game's start-up reads from the build parameters, the settings and the command line, kept in
// one place for the modules that read them later. Start-up fills it; until then each field holds the
// default the game uses when the value is absent. Modules add their fields here as they need them.
#pragma once

struct CStartupValues {
  // Data folder (with its trailing separator) where the settings file, saves and the log live.
  char dataFolder[260] = "";
};

extern CStartupValues g_StartupValues;
