// Drives a headless Firefox through WebDriver BiDi, over the WebSocket of its remote port
// (tests/web/websocket.mjs). Gives the page's checks the few verbs they use
// (tests/web/engine_tests.mjs).

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, withinLimit } from './devtools.mjs';
import { keyValue } from './webdriver_keys.mjs';
import { WebSocket } from './websocket.mjs';

// A profile that starts quietly: no first-run pages, no updates, no reports.
const preferences = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'browser.tabs.warnOnClose': false,
};

export async function launchFirefox(executable = process.env.OSC_FIREFOX || 'firefox-esr') {
  const profile = mkdtempSync(join(tmpdir(), 'osc-firefox-'));
  writeFileSync(join(profile, 'user.js'), Object.entries(preferences)
    .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`)
    .join(''));
  const child = spawn(executable, [
    '--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, MOZ_HEADLESS: '1' } });
  let log = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Firefox did not open its remote port:\n${log}`)),
                             60000);
    child.stderr.on('data', (data) => {
      log = (log + data).slice(-20000);
      const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(log);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(new Error(`Firefox cannot start: ${error.message}`));
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`Firefox ended (${signal || code}):\n${log}`));
    });
  });
  const browser = new Firefox(child, profile, await connect(`${address}/session`));
  await browser.send('session.new', { capabilities: {} });
  const { contexts } = await browser.send('browsingContext.getTree', {});
  browser.context = contexts[0].context;
  await browser.send('session.subscribe', { events: ['log.entryAdded'] });
  return browser;
}

function connect(url) {
  return withinLimit(new Promise((resolve, reject) => {
    const socket = new WebSocket(url);
    socket.onopen = () => resolve(socket);
    socket.onerror = () => reject(new Error(`cannot connect to ${url}`));
  }), `Firefox, the connection to ${url}`);
}

class Firefox {
  constructor(child, profile, socket) {
    this.name = 'Firefox';
    this.child = child;
    this.profile = profile;
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.problems = [];
    socket.onmessage = (event) => this.dispatch(JSON.parse(event.data));
    socket.onclose = () => {
      for (const { reject } of this.pending.values()) {
        reject(new Error('Firefox closed its remote connection'));
      }
      this.pending.clear();
    };
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  dispatch(message) {
    if (message.type === 'event') {
      if (message.method === 'log.entryAdded' &&
          (message.params.level === 'error' || message.params.level === 'warn')) {
        this.problems.push(message.params.text);
      }
      return;
    }
    const call = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (!call) {
      return;
    }
    if (message.type === 'error') {
      call.reject(new Error(`${call.method}: ${message.error}: ${message.message}`));
    } else {
      call.resolve(message.result);
    }
  }

  send(method, params) {
    const id = this.nextId++;
    return withinLimit(new Promise((resolve, reject) => {
      this.pending.set(id, { method, resolve, reject });
      this.socket.send(JSON.stringify({ id, method, params }));
    }), `Firefox, ${method}`).finally(() => this.pending.delete(id));
  }

  // Goes to `url` and waits until its document has loaded. The navigation's own answer comes
  // at once; the load is looked for in the page, since a Firefox in a fresh root once never
  // answered a navigation that waited for it, and a look says where the browser stands.
  async navigate(url, limitMs = 60000) {
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'none' });
    const until = Date.now() + limitMs;
    let now;
    for (;;) {
      // Between two documents there is none to ask, and the question fails.
      now = await this.evaluate('[location.href, document.readyState]')
        .catch((error) => error.message);
      if (now[0] === url && now[1] === 'complete') {
        return;
      }
      if (Date.now() > until) {
        throw new Error(`Firefox did not load ${url} within ${limitMs / 1000} s: it is at ` +
                        `${JSON.stringify(now)}`);
      }
      await sleep(50);
    }
  }

  // The value of `expression` in the page, awaited, as JSON.
  async evaluate(expression) {
    const reply = await this.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
    });
    if (reply.type === 'exception') {
      throw new Error(`in the page: ${reply.exceptionDetails.text}`);
    }
    return reply.result.value === undefined ? undefined : JSON.parse(reply.result.value);
  }

  // Presses and releases each key in turn: characters, '\r' for Enter and '\b' for Backspace.
  async type(keys) {
    const actions = [];
    for (const key of keys) {
      actions.push({ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) });
    }
    await this.send('input.performActions', {
      context: this.context, actions: [{ type: 'key', id: 'keyboard', actions }],
    });
  }

  async close() {
    await Promise.race([this.send('browser.close', {}).catch(() => {}), sleep(5000)]);
    await Promise.race([this.exited, sleep(5000)]);
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill('SIGKILL');
      await this.exited;
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}
