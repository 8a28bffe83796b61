// The house-model catalogue as far as start-up reaches it. Stand-in until the play simulation's house
// models arrive: there are no models yet, so there are no names to localise.
#pragma once

// Fills the catalogue's localised model names from the merged info object. Stand-in: nothing to fill.
void LocalizeHouseModelNames();
