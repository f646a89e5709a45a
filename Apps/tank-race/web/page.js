// The page around the game: checks for WebGL2, downloads the program and its
// data with a loading bar, passes the address's query string to the game and
// shows its messages. window.tankRace.state() gives the game's state (frames,
// game time, the player's tank) to whoever drives the page.
(function() {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var loadingText = document.getElementById('loading-text');
  var barFill = document.getElementById('bar-fill');
  var message = document.getElementById('message');

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
  }

  window.tankRace = {
    // The game's state as an object; null before the game has started.
    state: function() {
      var M = window.Module;
      if (!M || !window.tankRace.running) return null;
      return JSON.parse(M['UTF8ToString'](M['_tank_web_state']()));
    },
    message: function() { return message.hidden ? '' : message.textContent; },
    // The program runs (its functions may be called).
    running: false,
    // The first frame is drawn.
    loaded: false,
  };

  var probe = document.createElement('canvas');
  var gl = null;
  try {
    gl = probe.getContext('webgl2');
  } catch (e) {
    gl = null;
  }
  if (!gl) {
    showMessage('Tank Race needs WebGL2, which this browser does not offer or has switched off. ' +
                'Please open the page in an up-to-date browser with hardware acceleration on.');
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // The loading bar: the program's bytes (fetched here) and the data's (as the
  // file packager reports them).
  var progress = {wasm: 0, wasmTotal: 0, data: 0, dataTotal: 0};
  function showProgress() {
    var total = progress.wasmTotal + progress.dataTotal;
    var done = progress.wasm + progress.data;
    var mb = (done / 1048576).toFixed(1);
    if (total > 0) {
      barFill.style.width = Math.min(100, 100 * done / total).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + mb + ' of ' + (total / 1048576).toFixed(1) + ' MB';
    } else {
      loadingText.textContent = 'Loading… ' + mb + ' MB';
    }
  }

  function fetchWithProgress(url) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      // The length on the wire (it may be compressed): a guide for the bar only.
      progress.wasmTotal = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) {
            var bytes = new Uint8Array(size);
            var at = 0;
            chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
            progress.wasmTotal = Math.max(progress.wasmTotal, size);
            progress.wasm = progress.wasmTotal;
            showProgress();
            return bytes.buffer;
          }
          chunks.push(r.value);
          size += r.value.length;
          progress.wasm = Math.min(size, progress.wasmTotal || size);
          showProgress();
          return pump();
        });
      }
      return pump();
    });
  }

  window.Module = {
    canvas: canvas,
    // The game reads the query string as its one argument ("?scene=Race&seed=1").
    arguments: [location.search],
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    setStatus: function(text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = Number(m[1]);
        progress.dataTotal = Number(m[2]);
        showProgress();
      }
    },
    onRuntimeInitialized: function() { window.tankRace.running = true; },
    onAbort: function(what) { showMessage('The game stopped with an error: ' + what); },
    tankShowMessage: showMessage,
    tankFirstFrame: function() {
      loading.hidden = true;
      window.tankRace.loaded = true;
    },
  };

  // The program's bytes first (with the bar), then the script that runs them
  // and downloads the data.
  fetchWithProgress('tank-race.wasm')
    .then(function(bytes) {
      window.Module['wasmBinary'] = new Uint8Array(bytes);
      var script = document.createElement('script');
      script.src = 'tank-race.js';
      script.onerror = function() {
        showMessage('The game could not be downloaded. Check the connection and reload.');
      };
      document.body.appendChild(script);
    })
    .catch(function(e) {
      showMessage('The game could not be downloaded (' + e.message + '). Check the connection and reload.');
    });
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
})();
