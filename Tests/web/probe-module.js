// A probe program under a node test script: the script hands the program its
// arguments and its output and exit hooks through globalThis.webProbeModule
// before it loads the program.
if (typeof globalThis.webProbeModule === 'object') Object.assign(Module, globalThis.webProbeModule);
