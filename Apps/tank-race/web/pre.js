// Runs before the game's main: mounts the browser's lasting storage
// (IndexedDB) on the settings folder and reads it back, so the best times and
// the progress of earlier visits are there when the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('tank-persist');
  FS.syncfs(true, function(err) {
    if (err) console.error('tank-race: the stored settings could not be read: ' + err);
    removeRunDependency('tank-persist');
  });
});
