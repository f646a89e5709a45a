// Programs under node: node has no XMLHttpRequest, which the browser's fetch
// path (emscripten's fetch API) sends with. This one is enough for it: one
// request with a body and headers, the status and the response bytes, and the
// load, error and timeout events. A page uses the browser's own.
if (typeof XMLHttpRequest === 'undefined' && typeof require === 'function') {
  globalThis.XMLHttpRequest = class NodeXmlHttpRequest {
    constructor() {
      this.readyState = 0;
      this.status = 0;
      this.statusText = '';
      this.response = null;
      this.responseType = '';
      this.timeout = 0;
      this.withCredentials = false;
      this.requestHeaders = {};
      this.responseHeaders = {};
    }
    open(method, url) {
      new URL(url);  // throws on a URL the browser's parser rejects, as a browser's open does
      this.method = method;
      this.url = url;
      this.readyState = 1;
    }
    setRequestHeader(name, value) { this.requestHeaders[name] = value; }
    overrideMimeType() {}
    getResponseHeader(name) { return this.responseHeaders[name.toLowerCase()] || null; }
    getAllResponseHeaders() {
      return Object.entries(this.responseHeaders).map(([k, v]) => k + ': ' + v + '\r\n').join('');
    }
    finish(handler, event) {
      if (this.done) return;
      this.done = true;
      this.readyState = 4;
      if (this.onreadystatechange) this.onreadystatechange(event);
      if (handler) handler(event);
    }
    send(data) {
      const http = require('http');
      const body = data ? Buffer.from(data) : null;
      const headers = Object.assign({}, this.requestHeaders);
      if (body) headers['Content-Length'] = body.length;
      const request = http.request(this.url, { method: this.method, headers: headers }, (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('end', () => {
          const bytes = Buffer.concat(chunks);
          this.status = response.statusCode;
          this.statusText = response.statusMessage || '';
          this.responseHeaders = response.headers;
          this.response = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
          this.finish(this.onload, { loaded: bytes.length, total: bytes.length });
        });
      });
      if (this.timeout > 0) {
        request.setTimeout(this.timeout, () => {
          this.finish(this.ontimeout, {});
          request.destroy();
        });
      }
      request.on('error', () => this.finish(this.onerror, {}));
      if (body) request.write(body);
      request.end();
    }
  };
}
