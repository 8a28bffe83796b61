// The game's executable: the game wired, the command line as one text, the entry's steps, and the HTTP
// post records freed at exit.
#include <string>

#include "engine/net/ZekHTTPPost.h"
#include "game/app/GameStartup.h"
#include "game/main/GameWiring.h"
#include "platform/Win32Window.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  WireGame();
  return GameWinMain(instance, previous, commandLine, show, nullptr);
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  WireGame();
  EntryOutcome outcome = EntryOutcome::Failed;
  int result = GameWinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWNORMAL, &outcome);
  TermHTTPPostContexts();
  return ExitStatusFor(outcome, result);
}
