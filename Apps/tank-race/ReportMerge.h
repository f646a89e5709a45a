#pragma once
// Merges the report folders of several --seeds runs (shards of one range run
// on other machines or job runners) into one report, as if the whole range had
// been raced at once: the rows by seed, the totals, the map, and the races/
// files of every shard.
#include <string>
#include <vector>

// The exit status: 0 when every shard was read and the report written (1 also
// when a merged race had failed, as --seeds does), 2 without an output folder.
int MergeReports(const std::vector<std::string>& shardDirs, const std::string& outDir);
