// The HTTP client's browser sender under node: serves a recording HTTP server
// on 127.0.0.1, runs web_http_fetch_probe against it (the program's requests go
// out through emscripten's fetch) and checks what arrived in what order, and
// what was logged when. Prints "web-test: N passed, N failed".
//   node --no-experimental-fetch http-fetch.test.js PROBE.js
'use strict';
const http = require('http');
const path = require('path');

const probe = path.resolve(process.argv[2]);
const received = [];
const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    received.push({ path: req.url, type: req.headers['content-type'], body: Buffer.concat(chunks).toString('utf8') });
    res.writeHead(req.url === '/status/500' ? 500 : 200, { 'Content-Type': 'text/plain' });
    res.end('ok');
  });
});

function closedPort() {
  return new Promise((resolve) => {
    const s = http.createServer();
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log('[  FAILED  ] HttpFetch.' + name + (detail ? ': ' + detail : ''));
  }
}

async function main() {
  const closed = 'http://127.0.0.1:' + (await closedPort());
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = 'http://127.0.0.1:' + server.address().port;
  const out = [];
  const status = await new Promise((resolve) => {
    globalThis.webProbeModule = {
      arguments: [base, closed],
      print: (line) => out.push(line),
      printErr: (line) => out.push('stderr ' + line),
      quit: (code) => resolve(code),
      onAbort: (what) => resolve('abort ' + what),
    };
    require(probe);
  });
  server.close();
  const line = (prefix) => out.find((l) => l.startsWith(prefix + ' ')) || '';
  const warnings = out.filter((l) => l.startsWith('warning ')).map((l) => l.slice(8));

  check('TheProgramEnds', status === 0, 'status ' + status + '\n' + out.join('\n'));
  check('PostQueuesAndReturnsAtOnce', line('posted') === 'posted yes' && line('pending-after-post') === 'pending-after-post 5',
        line('posted') + ' / ' + line('pending-after-post'));
  check('FlushDoesNotWaitInThePage', line('flush') === 'flush busy within-a-second yes', line('flush'));
  check('EveryRequestEnds', line('pending-at-end') === 'pending-at-end 0', line('pending-at-end'));
  const bodies = received.map((r) => r.path + ' ' + r.type + ' ' + r.body);
  const expected = ['/report application/json {"context":"设备 boom"}', '/status/500 text/plain refused', '/report text/plain after'];
  check('BodiesAndTypesArriveInOrder', JSON.stringify(bodies) === JSON.stringify(expected), JSON.stringify(bodies));
  check('FailuresWaitForThePoll', line('warnings-before-poll') === 'warnings-before-poll 0', line('warnings-before-poll'));
  check('OneWarningPerFailedRequest', warnings.length === 3 &&
        warnings[0] === 'HttpClient: POST ' + base + '/status/500 answered 500' &&
        warnings[1].startsWith('HttpClient: POST ' + closed + '/lost failed: ') &&
        warnings[2].startsWith('HttpClient: POST http://bad host/x failed: '), JSON.stringify(warnings));
  console.log('web-test: ' + passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

main();
