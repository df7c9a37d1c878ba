// Drives a headless Chromium through its DevTools protocol, over the pipe that
// --remote-debugging-pipe opens on the browser's file descriptors 3 and 4: no port, no
// WebSocket and no package needed. Also reads and writes the PNG pictures the checks compare.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';

export const pictureWidth = 640;
export const pictureHeight = 380;

// A script for a page that reads its canvas's pixels as RGB rows in base64, and whether every one
// is opaque; null before the page's own script has made the canvas. Every engine's driver runs it.
export const readCanvasScript = `(() => {
  const canvas = document.getElementById('picture');
  if (!canvas) {
    return null;
  }
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(data.length / 4 * 3);
  let opaque = true;
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i];
    rgb[j + 1] = data[i + 1];
    rgb[j + 2] = data[i + 2];
    opaque = opaque && data[i + 3] === 255;
  }
  let text = '';
  for (let i = 0; i < rgb.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  }
  return { rgb: btoa(text), opaque };
})()`;

// What `readCanvasScript` read, as RGB rows: all black and not opaque where there was no canvas.
export function canvasRgb(read) {
  if (!read) {
    return { rgb: Buffer.alloc(pictureWidth * pictureHeight * 3), opaque: false };
  }
  return { rgb: Buffer.from(read.rgb, 'base64'), opaque: read.opaque };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long a browser may take to answer one command of its driver. No command of the checks
// takes more than seconds; a browser that has not answered by then never will, and the check
// fails saying what it waited for instead of holding up the run.
export const answerLimitMs = 120000;

// `promise`, or a failure naming `what` once `limitMs` have passed without it settling.
export function withinLimit(promise, what, limitMs = answerLimitMs) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${limitMs / 1000} s`)),
                       limitMs);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Starts the browser with a profile of its own in a fresh temporary folder.
export async function launchChromium(executable = process.env.OSC_CHROMIUM || 'chromium') {
  const profile = mkdtempSync(join(tmpdir(), 'osc-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`,
    '--remote-debugging-pipe', 'about:blank',
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  const browser = new Browser(child, profile);
  await browser.send('Browser.getVersion');
  return browser;
}

class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.log = '';
    this.gone = null;
    child.stderr.on('data', (data) => {
      this.log = (this.log + data).slice(-20000);
    });
    const fail = (reason) => {
      this.gone = reason;
      for (const { reject } of this.pending.values()) {
        reject(new Error(`the browser ${reason}\n${this.log}`));
      }
      this.pending.clear();
    };
    this.exited = new Promise((resolve) => {
      child.on('exit', (code, signal) => {
        fail(`ended (${signal || code})`);
        resolve();
      });
      child.on('error', (error) => {
        fail(`cannot start: ${error.message}`);
        resolve();
      });
    });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.stdio[3].on('error', () => {});
  }

  dispatch(message) {
    if (message.id === undefined) {
      for (const listener of this.listeners) {
        listener(message);
      }
      return;
    }
    const call = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (!call) {
      return;
    }
    if (message.error) {
      call.reject(new Error(`${call.method}: ${message.error.message}`));
    } else {
      call.resolve(message.result);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.gone) {
      return Promise.reject(new Error(`the browser ${this.gone}\n${this.log}`));
    }
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) {
      message.sessionId = sessionId;
    }
    return withinLimit(new Promise((resolve, reject) => {
      this.pending.set(id, { method, resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    }), `Chromium, ${method}`).finally(() => this.pending.delete(id));
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  // Closes the browser with all its processes and removes its profile.
  async close() {
    if (!this.gone) {
      await Promise.race([this.send('Browser.close').catch(() => {}), sleep(5000)]);
      await Promise.race([this.exited, sleep(5000)]);
      if (!this.gone) {
        this.child.kill('SIGKILL');
        await this.exited;
      }
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// The keys of a US keyboard by the character they type: DOM code, Windows key code, Shift.
const usKeys = (() => {
  const keys = new Map();
  const add = (plain, shifted, code, keyCode) => {
    keys.set(plain, { code, keyCode, shift: false });
    if (shifted) {
      keys.set(shifted, { code, keyCode, shift: true });
    }
  };
  for (let i = 0; i < 26; ++i) {
    const upper = String.fromCharCode(65 + i);
    add(upper.toLowerCase(), upper, `Key${upper}`, 65 + i);
  }
  ')!@#$%^&*('.split('').forEach((shifted, digit) => {
    add(String(digit), shifted, `Digit${digit}`, 48 + digit);
  });
  add(' ', null, 'Space', 32);
  add('-', '_', 'Minus', 189);
  add('=', '+', 'Equal', 187);
  add('[', '{', 'BracketLeft', 219);
  add(']', '}', 'BracketRight', 221);
  add('\\', '|', 'Backslash', 220);
  add(';', ':', 'Semicolon', 186);
  add("'", '"', 'Quote', 222);
  add('`', '~', 'Backquote', 192);
  add(',', '<', 'Comma', 188);
  add('.', '>', 'Period', 190);
  add('/', '?', 'Slash', 191);
  return keys;
})();

// Keys without a character, by their DOM key name; Enter, Backspace and Tab type their codes.
const namedKeys = {
  Enter: { code: 'Enter', keyCode: 13, text: '\r' },
  Backspace: { code: 'Backspace', keyCode: 8 },
  Tab: { code: 'Tab', keyCode: 9 },
  Escape: { code: 'Escape', keyCode: 27 },
  ArrowUp: { code: 'ArrowUp', keyCode: 38 },
  ArrowDown: { code: 'ArrowDown', keyCode: 40 },
  F1: { code: 'F1', keyCode: 112 },
  Alt: { code: 'AltLeft', keyCode: 18 },
};
const textNames = { '\r': 'Enter', '\b': 'Backspace', '\t': 'Tab', '\x1b': 'Escape' };

const modifierBits = { alt: 1, ctrl: 2, meta: 4, shift: 8 };

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // Calls `listener` with the parameters of every `method` event of this page; returns a
  // function that stops it.
  on(method, listener) {
    const filter = (message) => {
      if (message.sessionId === this.sessionId && message.method === method) {
        listener(message.params);
      }
    };
    this.browser.listeners.add(filter);
    return () => this.browser.listeners.delete(filter);
  }

  async evaluate(expression) {
    const reply = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (reply.exceptionDetails) {
      const details = reply.exceptionDetails;
      throw new Error(`in the page: ${details.exception?.description || details.text}`);
    }
    return reply.result.value;
  }

  async navigate(url) {
    let stop;
    const loaded = new Promise((resolve) => {
      stop = this.on('Page.loadEventFired', resolve);
    });
    const reply = await this.send('Page.navigate', { url });
    if (reply.errorText) {
      stop();
      throw new Error(`cannot load ${url}: ${reply.errorText}`);
    }
    await withinLimit(loaded, `Chromium, the load of ${url}`).finally(stop);
  }

  async setViewport(width, height, deviceScaleFactor = 1) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor, mobile: false,
    });
  }

  // Presses and releases one key: a character of a US keyboard, or a key name of `namedKeys`.
  // `modifiers` holds any of alt, ctrl, meta, shift.
  async press(name, modifiers = []) {
    const named = namedKeys[name] || namedKeys[textNames[name]];
    const us = usKeys.get(name);
    if (!named && !us) {
      throw new Error(`no key for ${JSON.stringify(name)}`);
    }
    let bits = modifiers.reduce((sum, m) => sum | modifierBits[m], 0);
    if (us?.shift) {
      bits |= modifierBits.shift;
    }
    const key = named ? (namedKeys[name] ? name : textNames[name]) : name;
    const text = named ? named.text : bits & (modifierBits.ctrl | modifierBits.alt) ? '' : name;
    const event = {
      modifiers: bits, key, code: (named || us).code,
      windowsVirtualKeyCode: (named || us).keyCode,
    };
    const down = text ? { type: 'keyDown', text, unmodifiedText: text } : { type: 'rawKeyDown' };
    await Promise.all([
      this.send('Input.dispatchKeyEvent', { ...event, ...down }),
      this.send('Input.dispatchKeyEvent', { ...event, type: 'keyUp' }),
    ]);
  }

  // Types `text`, a key at a time; '\r' is Enter, '\b' Backspace.
  async type(text) {
    for (const character of text) {
      await this.press(character);
    }
  }

  // Types `text` in bursts that the program's keyboard buffer of 15 keys holds whole, waiting
  // between them until the picture has stood still for a moment: a line entry takes a key
  // every 10 ms, far slower than keys come through the protocol, and would lose the rest.
  async typeInBursts(text, patienceMs = 30000) {
    const keys = [...text];
    for (let i = 0; i < keys.length; i += 12) {
      if (i > 0) {
        await this.waitUntilStill(150, patienceMs);
      }
      await this.type(keys.slice(i, i + 12).join(''));
    }
  }

  // Waits until the canvas has not changed for `stillMs`.
  async waitUntilStill(stillMs, patienceMs = 30000) {
    const until = Date.now() + patienceMs;
    let last = await this.canvasHash();
    for (;;) {
      await sleep(stillMs);
      const now = await this.canvasHash();
      if (now === last) {
        return;
      }
      if (Date.now() > until) {
        throw new Error(`the picture has not stood still for ${stillMs} ms`);
      }
      last = now;
    }
  }

  // A hash of the canvas's pixels, cheap to read and compare.
  async canvasHash() {
    return this.evaluate(`(() => {
      const canvas = document.getElementById('picture');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let hash = 2166136261;
      for (let i = 0; i < data.length; i += 4) {
        hash = Math.imul(hash ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16), 16777619);
      }
      return hash >>> 0;
    })()`);
  }

  // The canvas's pixels as RGB rows, as the page drew them, and whether every one is opaque.
  async canvasPixels() {
    return canvasRgb(await this.evaluate(readCanvasScript));
  }

  // What the page shows, as a PNG, in CSS pixels of the viewport.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}

// PNG: enough of it for what Chromium writes and for saving pictures to look at.

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

// An RGB picture of `width` x `height` as a PNG.
export function encodePng(rgb, width, height) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// An 8-bit RGB or RGBA PNG without interlacing, as RGB rows.
export function decodePng(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0) {
        throw new Error(`a PNG of a kind not read here: depth ${depth}, colour type ${colour}`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += length + 12;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) {
        value += left;
      } else if (filter === 2) {
        value += up;
      } else if (filter === 3) {
        value += (left + up) >> 1;
      } else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) {
    rgb[j] = rows[i];
    rgb[j + 1] = rows[i + 1];
    rgb[j + 2] = rows[i + 2];
  }
  return { width, height, rgb };
}
