#pragma once
// Races a range of seeds in parallel processes (this same program, headless,
// with the autopilot) and writes a balance report: a table of the player's
// outcome per seed, finishing times, rivals finished and deaths by the track
// piece that caused them, as report.json and report.txt (also printed), and
// map.png, a top view of the tanks' paths and where they died.
#include <string>
#include <vector>

// `range` is "A-B" (or one seed). `passOn` are options each race gets (--data,
// --scene). The exit status: 0 when every race ran and the report was written.
int RunSeedBatch(const std::string& range, int jobs, const std::string& reportDir,
                 const std::vector<std::string>& passOn);
