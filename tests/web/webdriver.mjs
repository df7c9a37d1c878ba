// Drives WebKit through WebKitWebDriver, the classic WebDriver protocol over HTTP, with its
// MiniBrowser on the X server that DISPLAY names. Gives the page's checks the few verbs they
// use (tests/web/engine_tests.mjs).

import { execFileSync, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { sleep, withinLimit } from './devtools.mjs';
import { keyValue } from './webdriver_keys.mjs';

const miniBrowsers = [
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
];

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function launchWebKit(driver = process.env.OSC_WEBKIT_DRIVER || 'WebKitWebDriver') {
  const binary = process.env.OSC_MINIBROWSER || miniBrowsers.find((path) => existsSync(path));
  if (!binary) {
    throw new Error(`no MiniBrowser in ${miniBrowsers.join(' or ')}`);
  }
  if (!process.env.DISPLAY) {
    throw new Error('WebKit needs an X server: DISPLAY is not set');
  }
  const port = await freePort();
  const child = spawn(driver, [`--port=${port}`], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const keep = (data) => {
    log = (log + data).slice(-20000);
  };
  child.stdout.on('data', keep);
  child.stderr.on('data', keep);
  let gone = null;
  child.on('error', (error) => {
    gone = `cannot start: ${error.message}`;
  });
  child.on('exit', (code, signal) => {
    gone = `ended (${signal || code})`;
  });
  const browser = new WebKit(child, `http://127.0.0.1:${port}`);
  const until = Date.now() + 30000;
  for (;;) {
    try {
      await browser.request('GET', '/status');
      break;
    } catch (error) {
      if (gone || Date.now() > until) {
        throw new Error(`WebKitWebDriver ${gone || 'does not answer'}:\n${log}`);
      }
      await sleep(100);
    }
  }
  const { sessionId } = await browser.request('POST', '/session', {
    capabilities: {
      alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
    },
  });
  browser.session = `/session/${sessionId}`;
  return browser;
}

class WebKit {
  constructor(child, base) {
    this.name = 'WebKit';
    this.child = child;
    this.base = base;
    this.session = null;
    // Classic WebDriver reports no console messages.
    this.problems = [];
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  async request(method, path, body = undefined) {
    const { response, reply } = await withinLimit((async () => {
      const response = await fetch(this.base + path, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { response, reply: await response.json() };
    })(), `WebKit, ${method} ${path}`);
    if (!response.ok) {
      throw new Error(`${method} ${path}: ${reply.value?.error}: ${reply.value?.message}`);
    }
    return reply.value;
  }

  async navigate(url) {
    await this.request('POST', `${this.session}/url`, { url });
  }

  // The value of `expression` in the page, awaited, as JSON.
  async evaluate(expression) {
    const text = await this.request('POST', `${this.session}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        (async () => JSON.stringify(await (${expression})))().then(
          (value) => done({ value }), (error) => done({ error: String(error) }));`,
      args: [],
    });
    if (text.error) {
      throw new Error(`in the page: ${text.error}`);
    }
    return text.value === undefined ? undefined : JSON.parse(text.value);
  }

  // Presses and releases each key in turn: characters, '\r' for Enter and '\b' for Backspace.
  async type(keys) {
    const actions = [];
    for (const key of keys) {
      actions.push({ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) });
    }
    await this.request('POST', `${this.session}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions }],
    });
  }

  // What the page shows, as a PNG of the display's pixels of the viewport.
  async screenshot() {
    return Buffer.from(await this.request('GET', `${this.session}/screenshot`), 'base64');
  }

  // Zooms the page as the browser's own keys do, by `steps` (out where negative, back to its
  // own size at 0): WebDriver has no way to, so the keys go to the browser's window through the
  // X server, where they reach the window's shortcuts.
  // A click on the page's corner first gives the page the keyboard, wherever it was.
  async zoom(steps) {
    await this.request('POST', `${this.session}/actions`, {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', x: 1, y: 1 }, { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 }] }],
    });
    const keys = steps === 0 ? ['ctrl+0'] : Array(Math.abs(steps)).fill(steps < 0 ? 'ctrl+minus'
                                                                                   : 'ctrl+plus');
    execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'MiniBrowser', 'windowfocus',
                             '--sync', 'key', '--delay', '100', ...keys], { stdio: 'pipe' });
  }

  async close() {
    if (this.session) {
      await Promise.race([this.request('DELETE', this.session).catch(() => {}), sleep(5000)]);
    }
    this.child.kill('SIGTERM');
    await Promise.race([this.exited, sleep(5000)]);
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill('SIGKILL');
      await this.exited;
    }
  }
}
