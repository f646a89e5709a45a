#pragma once
// map.png of a balance report: a top view of the level with the race running
// left to right (z across, x upward). The ground and the walls, the race path,
// the start and the finish, every track piece in its kind's colour with its
// name, each tank's path (the player's blue, the rivals' grey), deaths as red
// crosses where the fatal contact happened, and a legend under the map.
#include <string>
#include <vector>

#include "Apps/tank-race/BalanceReport.h"

bool WriteRaceMap(const std::vector<RaceResult>& results, const std::string& path);
