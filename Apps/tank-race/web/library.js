// The page's side of the browser build: functions the game calls (linked with
// --js-library). They run inside the module, next to emscripten's own OpenAL
// (AL) and file system (FS, IDBFS).
mergeInto(LibraryManager.library, {
  // Browsers start sound suspended until the player touches the page; OpenAL's
  // own resume listens to touchstart, which is not a gesture that may start
  // sound: the end of a touch, a click or a key is.
  tank_web_install_page_hooks__deps: ['$AL'],
  tank_web_install_page_hooks: function() {
    var resume = function() {
      if (Module['tankAudioHeld']) return;
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      }
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function(type) {
      document.addEventListener(type, resume, true);
    });
  },

  // The page was hidden (0) or shown again (1).
  tank_web_set_audio_running__deps: ['$AL'],
  tank_web_set_audio_running: function(running) {
    Module['tankAudioHeld'] = !running;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (!c || !c.audioCtx) continue;
      if (running && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      if (!running && c.audioCtx.state === 'running') c.audioCtx.suspend();
    }
  },

  // Copies the settings folder to IndexedDB. One copy runs at a time; a change
  // made while one runs is copied after it.
  tank_web_sync_persistent__deps: ['$FS', '$IDBFS'],
  tank_web_sync_persistent: function() {
    var state = Module['tankSync'] || (Module['tankSync'] = {running: false, again: false, done: 0});
    if (state.running) {
      state.again = true;
      return;
    }
    state.running = true;
    FS.syncfs(false, function(err) {
      state.running = false;
      if (err) {
        console.error('tank-race: the settings could not be stored in the browser: ' + err);
      } else {
        state.done++;
      }
      if (state.again) {
        state.again = false;
        _tank_web_sync_persistent();
      }
    });
  },

  tank_web_show_message: function(text) {
    if (Module['tankShowMessage']) Module['tankShowMessage'](UTF8ToString(text));
  },

  tank_web_first_frame: function() {
    if (Module['tankFirstFrame']) Module['tankFirstFrame']();
  },
});
