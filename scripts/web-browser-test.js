// The browser test of `make web`: serves build/web on 127.0.0.1, opens the page
// in headless Chromium with software WebGL, and drives it through the DevTools
// protocol over a pipe (fds 3 and 4, NUL-separated JSON messages).
//   node scripts/web-browser-test.js            the race runs; taps move the player's tank
//   node scripts/web-browser-test.js --bench    the mean frame time at 540x960
// Prints one line per check and "N passed, N failed" at the end.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const ROOT = path.resolve(__dirname, '..');
const WEB = path.join(ROOT, 'build', 'web');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const WIDTH = 540;
const HEIGHT = 960;
// Game time of each run; every frame is a 60th of a second of it.
const SECONDS = Number(process.env.WEB_TEST_SECONDS || 10);
const BENCH = process.argv.includes('--bench');
// Nothing here waits longer than this for the page.
const PAGE_TIMEOUT_MS = Number(process.env.WEB_TEST_TIMEOUT_MS || 300000);

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  return ok;
}

// --- the page's files on a local port --------------------------------------
// As docs/web.md serves them: python3 -m http.server -d build/web PORT --bind 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = http.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const port = probe.address().port;
      probe.close(() => resolve(port));
    });
  });
}

async function serve() {
  const port = await freePort();
  const proc = childProcess.spawn('python3', ['-m', 'http.server', '-d', WEB, String(port), '--bind', '127.0.0.1'],
                                  {stdio: ['ignore', 'ignore', 'pipe']});
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const url = 'http://127.0.0.1:' + port + '/';
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      http.get(url, (res) => { res.resume(); resolve(res.statusCode === 200); }).on('error', () => resolve(false));
    });
    if (up) return {url, close: () => proc.kill('SIGTERM')};
    if (proc.exitCode !== null) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  proc.kill('SIGTERM');
  throw new Error('the web server did not start on ' + url + ': ' + stderr);
}

// --- Chromium over the DevTools pipe ----------------------------------------
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tank-web-chromium-'));
    const args = ['--headless', '--no-sandbox', '--remote-debugging-pipe', '--user-data-dir=' + this.profile,
                  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                  '--no-first-run', '--no-default-browser-check', '--disable-extensions',
                  '--disable-background-networking', '--disable-renderer-backgrounding',
                  '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
                  '--autoplay-policy=no-user-gesture-required', '--mute-audio',
                  '--window-size=' + WIDTH + ',' + HEIGHT, 'about:blank'];
    this.proc = childProcess.spawn(CHROMIUM, args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    this.out = this.proc.stdio[3];
    this.in = this.proc.stdio[4];
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = '';
    this.in.on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const msg = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (msg.id && this.waiting.has(msg.id)) {
          const {resolve, reject, method} = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          if (msg.error) reject(new Error(method + ': ' + JSON.stringify(msg.error)));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = {id, method, params};
    if (sessionId) msg.sessionId = sessionId;
    this.out.write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => {
      this.waiting.set(id, {resolve, reject, method});
      setTimeout(() => {
        if (this.waiting.has(id)) {
          this.waiting.delete(id);
          reject(new Error(method + ': no answer in 60 s'));
        }
      }, 60000);
    });
  }
  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]);
    } catch (e) { /* it may be gone already */ }
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 10000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

// A page of its own (a fresh one per run), with the phone's portrait screen and touch.
async function openPage(browser, url, log, beforeScripts) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
  const page = {
    targetId,
    send: (method, params) => browser.send(method, params, sessionId),
  };
  browser.listeners.push((msg) => {
    if (msg.sessionId !== sessionId) return;
    // Each line with its level: console.log/warn/error, the browser's own messages, exceptions.
    if (msg.method === 'Runtime.consoleAPICalled')
      log.push({level: msg.params.type,
                text: msg.params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' ')});
    if (msg.method === 'Log.entryAdded') log.push({level: msg.params.entry.level, text: msg.params.entry.text});
    if (msg.method === 'Runtime.exceptionThrown')
      log.push({level: 'error', text: 'exception: ' + JSON.stringify(msg.params.exceptionDetails.exception ||
                                                                    msg.params.exceptionDetails.text)});
  });
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: true});
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  // Scripts that run in the page before its own.
  for (const source of beforeScripts || []) await page.send('Page.addScriptToEvaluateOnNewDocument', {source});
  await page.send('Page.navigate', {url});
  return page;
}

async function evaluate(page, expression) {
  const r = await page.send('Runtime.evaluate', {expression, returnByValue: true});
  if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
  return r.result.value;
}

async function state(page) {
  return evaluate(page, 'window.tankRace && window.tankRace.state()');
}

// Waits until `test(state)` holds; the last state seen.
async function waitFor(page, what, test, log) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    const message = await evaluate(page, 'window.tankRace ? window.tankRace.message() : ""');
    if (message) {
      // The page may have said it since the state above was read (the measurement's result does).
      const now = await state(page);
      if (now && test(now)) return now;
      throw new Error('waiting for ' + what + ', the page says: ' + message);
    }
    if (Date.now() - start > PAGE_TIMEOUT_MS)
      throw new Error('waiting for ' + what + ': not within ' + PAGE_TIMEOUT_MS / 1000 + ' s; last state ' +
                      JSON.stringify(s) + '\n' + log.slice(-20).map((l) => l.text).join('\n'));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A tap: the finger goes down and up again (a few frames later) at (x, y).
async function tap(page, points) {
  const touch = points.map(([x, y], i) => ({x, y, id: i + 1, radiusX: 4, radiusY: 4, force: 1}));
  await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: touch});
  await new Promise((r) => setTimeout(r, 60));
  await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// One race of SECONDS of game time; `taps` (when given) tap once the countdown is over.
async function race(browser, base, taps, screenshot) {
  const log = [];
  const page = await openPage(browser, base + '?scene=Race&seed=1&seconds=' + SECONDS, log);
  const frames = Math.round(SECONDS * 60);
  try {
    const started = await waitFor(page, 'the race to start', (s) => s.frames > 0 && s.player && s.player.operating, log);
    if (taps) {
      for (const points of taps) {
        await tap(page, points);
        await new Promise((r) => setTimeout(r, 400));
      }
    }
    const end = await waitFor(page, frames + ' frames', (s) => s.held, log);
    if (screenshot) {
      const shot = await page.send('Page.captureScreenshot', {format: 'png'});
      fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
    }
    if (process.env.WEB_TEST_VERBOSE) console.log(log.map((l) => l.level + ': ' + l.text).join('\n'));
    return {started, end, log};
  } finally {
    await browser.send('Target.closeTarget', {targetId: page.targetId});
  }
}

async function bench(browser, base) {
  const log = [];
  const page = await openPage(browser, base + '?bench', log);
  try {
    const s = await waitFor(page, 'the measurement', (x) => x.bench && x.bench.done, log);
    console.log('bench: ' + s.bench.frames + ' frames at ' + s.screen.width + 'x' + s.screen.height +
                ' in software WebGL: mean frame ' + s.bench.meanMs.toFixed(2) + ' ms (' +
                (1000 / s.bench.meanMs).toFixed(1) + ' frames a second); in the frame ' + s.bench.callbackMs.toFixed(2) +
                ' ms, of which ' + s.bench.drawWaitMs.toFixed(2) + ' ms waiting for the drawing to finish');
    check(s.bench.meanMs > 0, 'the page measured its frame time');
  } finally {
    await browser.send('Target.closeTarget', {targetId: page.targetId});
  }
}

// The page as the browser hides and shows it again: the document's visibility
// and its visibilitychange event, as when the player switches apps.
function setVisibility(page, hidden) {
  return evaluate(page, `(function() {
    Object.defineProperty(document, 'hidden', {value: ${hidden}, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: '${hidden ? 'hidden' : 'visible'}', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  })()`);
}

// A hidden page runs no frame; shown again, the race goes on.
async function hideAndShow(browser, base) {
  const log = [];
  const page = await openPage(browser, base + '?scene=Race&seed=1&seconds=60', log);
  try {
    const running = await waitFor(page, 'the race to run', (s) => s.frames > 30, log);
    await setVisibility(page, true);
    const hidden = await state(page);
    await new Promise((r) => setTimeout(r, 1500));
    const later = await state(page);
    check(hidden.hidden === true && later.frames === hidden.frames && hidden.frames >= running.frames,
          'a hidden page pauses: ' + later.frames + ' frames after 1.5 s hidden, as when it was hidden (' +
              hidden.frames + ')');
    await setVisibility(page, false);
    const shown = await waitFor(page, 'the race to go on', (s) => s.frames > later.frames + 10, log);
    check(shown.hidden === false, 'shown again, the race goes on: ' + shown.frames + ' frames');
  } finally {
    await browser.send('Target.closeTarget', {targetId: page.targetId});
  }
}

// A browser without WebGL2 gets a message, not a blank page.
async function withoutWebGL2(browser, base) {
  const log = [];
  const noWebGL2 = `(function() {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  })();`;
  const page = await openPage(browser, base + '?scene=Race&seed=1&seconds=1', log, [noWebGL2]);
  try {
    const start = Date.now();
    let message = '';
    while (!message && Date.now() - start < 30000) {
      message = await evaluate(page, 'window.tankRace ? window.tankRace.message() : ""');
      if (!message) await new Promise((r) => setTimeout(r, 100));
    }
    const running = await evaluate(page, 'Boolean(window.tankRace && window.tankRace.running)');
    check(/WebGL2/.test(message) && !running, 'without WebGL2 the page says so and starts nothing: "' + message + '"');
  } finally {
    await browser.send('Target.closeTarget', {targetId: page.targetId});
  }
}

function distance(a, b) {
  return Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

async function main() {
  for (const f of ['index.html', 'page.js', 'tank-race.js', 'tank-race.wasm', 'tank-race.data']) {
    if (!fs.existsSync(path.join(WEB, f))) throw new Error('build/web/' + f + ' is missing: run make web');
  }
  const server = await serve();
  const base = server.url + 'index.html';
  const browser = new Browser();
  const started = Date.now();
  try {
    await browser.send('Target.setDiscoverTargets', {discover: false});
    if (BENCH) {
      await bench(browser, base);
      return;
    }
    const plain = await race(browser, base, null, null);
    const s = plain.end;
    check(s.frames === Math.round(SECONDS * 60) && Math.abs(s.time - SECONDS) < 1e-6,
          'the race ran ' + s.frames + ' frames, ' + s.time.toFixed(3) + ' s of game time');
    check(s.screen.width === WIDTH && s.screen.height === HEIGHT,
          'the canvas fills the portrait screen: ' + s.screen.width + 'x' + s.screen.height);
    check(!s.hidden && s.outcome !== undefined, 'the race is watched: ' + s.ranking);
    check(s.drawn.cameras > 0 && s.drawn.drawCalls > 20 && s.drawn.triangles > 1000,
          'the scene is drawn: ' + s.drawn.drawCalls + ' draw calls, ' + s.drawn.triangles + ' triangles');
    // Without taps the player's tank stays where it was at the start; the rivals drive.
    const rivalsAtStart = new Map(plain.started.tanks.filter((t) => !t.isPlayer).map((t) => [t.name, t.distance]));
    const rivalsDrove = s.tanks.filter((t) => !t.isPlayer && rivalsAtStart.get(t.name) - t.distance > 2);
    check(rivalsDrove.length > 0 && rivalsDrove.length === rivalsAtStart.size,
          'the rivals drive: ' + s.tanks.map((t) => t.name + ' ' + t.distance.toFixed(1) + ' m').join(', '));
    check(distance(plain.started.player, s.player) < 0.5,
          'without taps the player\'s tank stays near its start: ' + JSON.stringify(s.player));
    const again = await race(browser, base, null, null);
    check(distance(again.end.player, s.player) === 0,
          'the same seed gives the same race: the tank at the same place after ' + again.end.frames + ' frames');
    // Taps anywhere on the screen, one finger or two at once.
    const taps = [[[270, 700]], [[100, 200]], [[450, 850], [120, 500]], [[270, 480]], [[500, 100]]];
    const tapped = await race(browser, base, taps, path.join(WEB, 'browser-test.png'));
    const moved = distance(tapped.end.player, s.player);
    check(moved > 1, 'taps move the player\'s tank: ' + moved.toFixed(2) + ' units from where it is without taps (' +
          JSON.stringify(tapped.end.player) + ')');
    check(fs.statSync(path.join(WEB, 'browser-test.png')).size > 10000, 'screenshot: build/web/browser-test.png');
    // The settings outlive the page: the first shot is noted in them, and a new
    // page of the same site reads it back from IndexedDB.
    const log = [];
    const reloaded = await openPage(browser, base + '?scene=Race&seed=1&seconds=0.5', log);
    try {
      const r = await waitFor(reloaded, 'the page to load again', (x) => x.frames > 0, log);
      check(s.hasFired === false && tapped.end.hasFired === true && r.hasFired === true,
            'the settings persist across reloads: the first shot, noted in the tapped race, is read back by a new page');
    } finally {
      await browser.send('Target.closeTarget', {targetId: reloaded.targetId});
    }
    await hideAndShow(browser, base);
    await withoutWebGL2(browser, base);
    // No error line, and no warning of the game's (the browser's own notes on WebGL aside).
    const bad = [...plain.log, ...tapped.log].filter((l) => l.level === 'error' || /^\[[WE]\]/.test(l.text));
    check(bad.length === 0, 'no error or warning in the page\'s console' +
          (bad.length ? ': ' + bad.slice(0, 5).map((l) => l.text).join(' | ') : ''));
  } finally {
    await browser.close();
    server.close();
    console.log('web-browser-test: ' + ((Date.now() - started) / 1000).toFixed(0) + ' s');
  }
}

main()
  .catch((e) => {
    failed++;
    console.log('FAIL  ' + (e && e.stack ? e.stack : e));
  })
  .then(() => {
    console.log(passed + ' passed, ' + failed + ' failed');
    process.exit(failed ? 1 : 0);
  });
