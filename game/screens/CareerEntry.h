// Where the career continues once the mode select has chosen "select level": the level dialog over the
// title, opened on g_nSelectedLevel (the globe reads g_CurrentUser.GlobeSelectLevel).
#pragma once

// Until the level dialog is built this starts a career game on the selected level, as the title's
// Enter key does.
void OpenCareerLevelSelect();
