// Values the game's start-up reads from the build parameters, the settings and the command line, kept in
// one place for the modules that read them later. Start-up fills it; until then each field holds the
// default the game uses when the value is absent. Modules add their fields here as they need them.
#pragma once

struct CStartupValues {
  // Data folder (with its trailing separator) where the settings file, saves and the log live.
  char dataFolder[260] = "";

  // Logging switch: the log call writes only while it is on.
  bool loggingOn = false;
  // Meta file of the language's localised info files ("" when the language has none) and whether it was
  // found as a loose file on disk rather than in the main archive.
  char metaFileName[1088] = "";
  bool metaFileFromDisk = false;
  // Number display: thousands separator, currency symbol and whether the symbol follows the number.
  char thousandsSeparator[64] = ",";
  char currencySymbol[64] = "$";
  bool currencyAtEnd = false;

  // Build values read by the options and the profiles: whether the e-mail sign-up is offered
  // (DO_EMAIL_CAPTURE), the build's version tag (VERSION_SUFFIX, at most 30 characters) and the
  // registry key below HKEY_CURRENT_USER that holds the version values (REGISTRY_FOLDER).
  bool emailSignUpEnabled = false;
  char versionSuffix[31] = "frw";
  char registryFolder[260] = "Software\\Vantrel\\Ravelport";

  // Build values of shut-down and the more-games button: whether the survey page opens at the end of a
  // run (DO_SURVEY_LINK), its address (SURVEY_LINK) and the more-games page (MORE_FRW_URL), at most 1023
  // characters each.
  bool surveyLinkOn = false;
  char surveyLink[1024] = "";
  char moreGamesUrl[1024] = "";
};

extern CStartupValues g_StartupValues;
