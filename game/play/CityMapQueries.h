// The payday income that the player's resources and the rent goal read from the map.
#pragma once

// The rent the next payday credits.
int MapGetPaydayIncome();
