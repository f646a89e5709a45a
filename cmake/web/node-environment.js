// Tests under node: the program sees the host's environment (TANK_DATA ...),
// as a native test does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process !== 'undefined' && process.env) {
    for (var k in process.env) ENV[k] = process.env[k];
  }
});
