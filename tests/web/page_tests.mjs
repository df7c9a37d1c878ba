// The web page in a real browser, driven as a user would: real key events, the canvas's real
// pixels, real viewports. Each picture is compared with the one the headless core draws after
// the same keys, so a page that shows anything but the program's own pixels fails.
//
//   node page_tests.mjs URL REFERENCE_PICTURE ARTEFACTS
//
// URL serves the page, REFERENCE_PICTURE is tests/web/reference_picture built natively, and
// pictures of a failure go to the folder ARTEFACTS. The checks run in order on one page, each
// going on from where the last one left it; the first failure ends the run with status 1.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  decodePng, encodePng, launchChromium, pictureHeight, pictureWidth, sleep,
} from './devtools.mjs';

const [url, referenceTool, artefacts] = process.argv.slice(2);
if (!url || !referenceTool || !artefacts) {
  console.error('usage: page_tests.mjs URL REFERENCE_PICTURE ARTEFACTS');
  process.exit(2);
}
mkdirSync(artefacts, { recursive: true });

// Far longer than anything here takes: a bound on a hang, not on speed.
const patienceMs = 30000;

const ended = 'Program je završen.';
const restart = 'Pokreni ponovo';

// The x-y entry of the end-to-end tests, a Lissajous figure at delay 0.
const xyEntry = 'g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r100\r';
// The second entry, after g.
const secondEntry = '0\r.5\r0\r1\r0\r.5\r0\r1\r0\r100\r';

// Regions of the picture: the CRT area where the beam draws, the panel below it (jacks, mode
// switch, parameter box) and the bottom text row.
const whole = { x: 0, y: 0, width: pictureWidth, height: pictureHeight };
const crt = { x: 25, y: 15, width: 311, height: 231 };
const panel = { x: 0, y: 252, width: 380, height: 112 };
const bottomRow = { x: 0, y: 364, width: pictureWidth, height: 14 };

// The headless core's picture after `items`: keys, '+N' to let N polls pass before the next
// key, '=N' to stop N polls after the last one (see reference_picture.cpp).
function reference(...items) {
  const file = join(artefacts, 'reference.rgb');
  const [outcome, title] = execFileSync(referenceTool, [file, ...items], { encoding: 'utf8' })
    .split('\n');
  return { rgb: readFileSync(file), outcome, title };
}

// Pixels of `region` that differ between two pictures of width `width`, and the first one.
function differences(a, b, region, width = pictureWidth) {
  let count = 0;
  let first = null;
  for (let y = region.y; y < region.y + region.height; ++y) {
    for (let x = region.x; x < region.x + region.width; ++x) {
      const i = (y * width + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        first ??= `(${x},${y}): ${[...a.subarray(i, i + 3)]} against ${[...b.subarray(i, i + 3)]}`;
        ++count;
      }
    }
  }
  return { count, first };
}

let saved = 0;
function save(name, rgb, width = pictureWidth, height = pictureHeight) {
  const file = join(artefacts, `${++saved}-${name}.png`);
  writeFileSync(file, encodePng(rgb, width, height));
  return file;
}

class CheckFailed extends Error {}

function fail(message) {
  throw new CheckFailed(message);
}

let page;

async function canvas() {
  const { rgb, opaque } = await page.canvasPixels();
  if (!opaque) {
    fail('the canvas has pixels that are not opaque');
  }
  return rgb;
}

// Waits until the canvas shows `wanted` in `region`; before the first frame it is empty.
async function shows(what, wanted, region = whole) {
  const until = Date.now() + patienceMs;
  for (;;) {
    const { rgb, opaque } = await page.canvasPixels();
    const diff = differences(rgb, wanted, region);
    if (opaque && diff.count === 0) {
      return rgb;
    }
    if (Date.now() > until) {
      fail(`${what}: ${opaque ? '' : 'the canvas is not opaque, and '}${diff.count} pixels ` +
           `differ from the headless core's, the first at ${diff.first}; the page: ` +
           `${save('page', rgb)}, the core: ${save('core', wanted)}`);
    }
    await sleep(100);
  }
}

// Waits until the canvas changes in `region` from `before`.
async function moves(what, before, region) {
  const until = Date.now() + patienceMs;
  for (;;) {
    const rgb = await canvas();
    if (differences(rgb, before, region).count > 0) {
      return rgb;
    }
    if (Date.now() > until) {
      fail(`${what}: the picture stands still: ${save('still', rgb)}`);
    }
    await sleep(100);
  }
}

// Waits until the canvas stays the same for `stillMs`.
async function settles(what, stillMs) {
  const until = Date.now() + patienceMs;
  let last = await canvas();
  for (;;) {
    await sleep(stillMs);
    const rgb = await canvas();
    if (differences(rgb, last, whole).count === 0) {
      return rgb;
    }
    if (Date.now() > until) {
      fail(`${what}: the picture keeps changing: ${save('changing', rgb)}`);
    }
    last = rgb;
  }
}

// The main thread answers: a timer's callback runs.
async function responsive(what) {
  const answer = page.evaluate('new Promise((resolve) => setTimeout(() => resolve(true), 0))');
  const late = sleep(patienceMs).then(() => false);
  if (!(await Promise.race([answer, late]))) {
    fail(`${what}: the page's main thread does not answer`);
  }
}

async function placement() {
  return page.evaluate(`(() => {
    const canvas = document.getElementById('picture');
    const r = canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height,
             rendering: getComputedStyle(canvas).imageRendering,
             viewport: [document.documentElement.clientWidth,
                        document.documentElement.clientHeight] };
  })()`);
}

// Every key-down event the page has seen since the log began, and whether it was prevented.
async function startKeyLog() {
  await page.evaluate(`(() => {
    if (!window.keyLog) {
      window.addEventListener('keydown', (event) => window.keyLog.push(event));
    }
    window.keyLog = [];
  })()`);
}
async function keyLog() {
  return page.evaluate('window.keyLog.map((e) => ({ code: e.code, key: e.key, prevented: e.defaultPrevented }))');
}

// A key-down event made by the page's script, as the browser's own shortcuts would come: whether
// the page let the browser act on it.
async function leftToBrowser(init) {
  return page.evaluate(`window.dispatchEvent(new KeyboardEvent('keydown',
      Object.assign({ bubbles: true, cancelable: true }, ${JSON.stringify(init)})))`);
}

async function loadFirstScreen(what) {
  const first = reference('');
  if (first.outcome !== 'waiting') {
    fail(`the headless core did not wait at the mode question: ${first.outcome}`);
  }
  await shows(what, first.rgb);
  const title = await page.evaluate('document.title');
  if (title !== first.title) {
    fail(`the title is ${JSON.stringify(title)}, not the window's ${JSON.stringify(first.title)}`);
  }
  return first;
}

const checks = [
  ['the first screen is the headless core\'s, pixel for pixel, with the window\'s title', async () => {
    await page.setViewport(800, 600);
    await page.navigate(url);
    await loadFirstScreen('the first screen');
  }],

  ['at a device-pixel ratio of 1 the page shows the picture pixel for pixel, black around', async () => {
    const first = reference('');
    await page.setViewport(1000, 600);
    const until = Date.now() + patienceMs;
    let placed;
    while ((placed = await placement()).x !== 180 && Date.now() < until) {
      await sleep(50);
    }
    const wanted = { x: 180, y: 110, width: 640, height: 380, rendering: 'pixelated' };
    for (const [name, value] of Object.entries(wanted)) {
      if (placed[name] !== value) {
        fail(`at 1000x600 the picture's ${name} is ${placed[name]}, not ${value}`);
      }
    }
    const shot = decodePng(await page.screenshot());
    if (shot.width !== 1000 || shot.height !== 600) {
      fail(`the screenshot is ${shot.width}x${shot.height}`);
    }
    let inside = 0;
    let outside = 0;
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        const i = (y * shot.width + x) * 3;
        const px = x - 180;
        const py = y - 110;
        if (px >= 0 && px < pictureWidth && py >= 0 && py < pictureHeight) {
          const j = (py * pictureWidth + px) * 3;
          if (shot.rgb.compare(first.rgb, j, j + 3, i, i + 3) !== 0) {
            ++inside;
          }
        } else if (shot.rgb[i] || shot.rgb[i + 1] || shot.rgb[i + 2]) {
          ++outside;
        }
      }
    }
    if (inside || outside) {
      fail(`on the screen ${inside} pixels of the picture differ from the core's and ${outside} ` +
           `around it are not black: ${save('screen', shot.rgb, shot.width, shot.height)}`);
    }
  }],

  ['elsewhere the picture is the largest 640:380 rectangle that fits, smoothly filtered', async () => {
    const cases = [
      { viewport: [1000, 600, 1], rect: [180, 110, 640, 380], rendering: 'pixelated' },
      { viewport: [500, 300, 1], rect: [0, 2, 500, 296], rendering: 'auto' },
      { viewport: [640, 380, 1], rect: [0, 0, 640, 380], rendering: 'pixelated' },
      // 2000x1200 display pixels: 2000x1187 of them, 6 rows down.
      { viewport: [1000, 600, 2], rect: [0, 3, 1000, 593.5], rendering: 'auto' },
      { viewport: [320, 190, 2], rect: [0, 0, 320, 190], rendering: 'pixelated' },
    ];
    for (const c of cases) {
      await page.setViewport(...c.viewport);
      const until = Date.now() + patienceMs;
      let placed;
      const right = (p) => [p.x, p.y, p.width, p.height].every((v, i) =>
        Math.abs(v - c.rect[i]) < 0.01) && p.rendering === c.rendering;
      while (!right((placed = await placement())) && Date.now() < until) {
        await sleep(50);
      }
      if (!right(placed)) {
        fail(`at ${c.viewport.join('x')} (ratio last) the picture is at ` +
             `${JSON.stringify(placed)}, not at ${c.rect}, ${c.rendering}`);
      }
    }
    await page.setViewport(800, 600);
  }],

  ['Alt+Enter switches to full screen and back, and keeps the picture\'s shape', async () => {
    await page.setViewport(1000, 600);
    for (const wanted of [true, false]) {
      await page.send('Input.dispatchKeyEvent', {
        type: 'rawKeyDown', key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18, modifiers: 1,
      });
      await page.press('Enter', ['alt']);
      await page.send('Input.dispatchKeyEvent', {
        type: 'keyUp', key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18,
      });
      const until = Date.now() + patienceMs;
      let placed;
      for (;;) {
        const full = await page.evaluate('document.fullscreenElement !== null');
        placed = await placement();
        const [width, height] = placed.viewport;
        // In full screen the picture takes as much of the screen as its shape allows.
        const wantedWidth = wanted ? Math.min(width, Math.floor(height * 640 / 380)) : 640;
        if (full === wanted && Math.abs(placed.width - wantedWidth) < 1 &&
            Math.abs(placed.width / placed.height - 640 / 380) < 0.01) {
          break;
        }
        if (Date.now() > until) {
          fail(`after Alt+Enter full screen is ${full}, the picture at ${JSON.stringify(placed)}`);
        }
        await sleep(50);
      }
    }
    await page.setViewport(800, 600);
    await shows('the picture after full screen', reference('').rgb);
  }],

  ['the program takes its keys from the browser and leaves the browser its shortcuts', async () => {
    const question = reference('').rgb;
    await startKeyLog();
    // At the mode question: Tab, a space and Escape are typed into the answer, the others
    // change nothing there; seven Backspaces take back what was typed.
    for (const key of ['Backspace', 'Tab', ' ', 'Escape', 'ArrowDown', 'F1', 'a']) {
      await page.press(key);
    }
    await page.waitUntilStill(150);
    await page.type('\b'.repeat(11));
    await shows('the mode question after the keys were taken back', question);
    const log = await keyLog();
    const loose = log.filter((e) => !e.prevented).map((e) => e.code);
    if (log.length !== 18 || loose.length) {
      fail(`of ${log.length} key-downs the browser may act on ${loose.join(', ')}`);
    }
    const shortcuts = [
      { key: 'w', code: 'KeyW', ctrlKey: true }, { key: 't', code: 'KeyT', ctrlKey: true },
      { key: 'r', code: 'KeyR', ctrlKey: true }, { key: 'F5', code: 'F5' },
      { key: 'F11', code: 'F11' }, { key: 'F12', code: 'F12' },
    ];
    for (const init of shortcuts) {
      if (!(await leftToBrowser(init))) {
        fail(`the page keeps ${JSON.stringify(init)} from the browser`);
      }
    }
    const state = await page.evaluate(
        '({ scrolled: scrollX !== 0 || scrollY !== 0, focus: document.activeElement.tagName })');
    if (state.scrolled || state.focus !== 'BODY') {
      fail(`the keys moved the page: ${JSON.stringify(state)}`);
    }
    await sleep(300);
    await shows('the mode question after the shortcuts, which are not the program\'s', question);
  }],

  ['a flood of 2000 keys at a prompt leaves the page responsive, and Backspace restores it', async () => {
    const question = reference('').rgb;
    await startKeyLog();
    const printable = [];
    for (let c = 32; c < 127; ++c) {
      printable.push(String.fromCharCode(c));
    }
    const specials = ['Backspace', 'Tab', 'Escape', 'ArrowUp', 'F1'];
    let seed = 1;
    const random = (n) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const flood = [];
    for (let i = 0; i < 2000; ++i) {
      flood.push(random(8) === 0 ? specials[random(specials.length)] : printable[random(printable.length)]);
    }
    // As fast as the browser takes them, far faster than the program reads them.
    await Promise.all(flood.map((key) => page.press(key)));
    await responsive('right after the flood');
    await settles('after the flood', 300);
    // Backspace in bursts that the keyboard buffer holds whole, until the question is back.
    for (let burst = 0; burst < 40; ++burst) {
      const rgb = await settles('while taking the flood back', 150);
      if (differences(rgb, question, whole).count === 0) {
        break;
      }
      await Promise.all(Array.from({ length: 12 }, () => page.press('Backspace')));
    }
    await shows('the mode question after Backspace', question);
    await responsive('after Backspace');
    const loose = (await keyLog()).filter((e) => !e.prevented);
    if (loose.length) {
      fail(`the browser may act on ${loose.length} keys of the flood: ${JSON.stringify(loose)}`);
    }
  }],

  ['an x-y entry typed with real keys shows its parameters, and the beam moves', async () => {
    await page.typeInBursts(xyEntry);
    const displayed = reference(xyEntry, '=20');
    const rgb = await shows('the parameter display', displayed.rgb, panel);
    await moves('the animation', rgb, crt);
  }],

  ['p pauses the animation, and a key lets it go on', async () => {
    await page.press('p');
    const paused = await settles('the pause', 500);
    await sleep(500);
    await shows('the pause, a moment later', paused);
    await page.press('x');
    await moves('the animation after the pause', paused, crt);
  }],

  ['g asks for new values', async () => {
    await page.press('g');
    const asked = reference(xyEntry, '+200', 'pxg');
    if (asked.outcome !== 'waiting') {
      fail(`the headless core did not wait at the first prompt: ${asked.outcome}`);
    }
    await shows('the first prompt after g', asked.rgb, panel);
  }],

  ['q brings the end message, and a key then shows the ended notice', async () => {
    await page.typeInBursts(secondEntry);
    await moves('the second animation', await canvas(), crt);
    await page.press('q');
    const end = reference(xyEntry, '+200', 'pxg', secondEntry, '+200', 'q');
    await shows('the end message', end.rgb, bottomRow);
    const last = await shows('the parameters at the end', end.rgb, panel);
    await startKeyLog();
    await page.press('x');
    const until = Date.now() + patienceMs;
    let notice;
    do {
      await sleep(50);
      notice = await page.evaluate(`(() => {
        const notice = document.getElementById('notice');
        const n = notice.getBoundingClientRect();
        const c = document.getElementById('picture').getBoundingClientRect();
        return { shown: !notice.hidden, text: notice.textContent,
                 button: notice.querySelector('button').textContent,
                 below: n.top >= c.bottom - 0.5 && n.bottom <= innerHeight + 0.5 };
      })()`);
    } while (!notice.shown && Date.now() < until);
    if (!notice.shown || !notice.text.startsWith(ended) || notice.button !== restart ||
        !notice.below) {
      fail(`the ended notice: ${JSON.stringify(notice)}`);
    }
    await shows('the last picture, kept', last);
    // The program has ended: Tab is the browser's again.
    await page.press('Tab');
    const log = await keyLog();
    if (log.length !== 2 || log[1].prevented) {
      fail(`after the end the page still takes keys: ${JSON.stringify(log)}`);
    }
  }],

  ['the button starts the program again', async () => {
    let stop;
    const loaded = new Promise((resolve) => {
      stop = page.on('Page.loadEventFired', resolve);
    });
    await page.evaluate(`document.querySelector('#notice button').click()`);
    await loaded;
    stop();
    await loadFirstScreen('the first screen after starting again');
    const hidden = await page.evaluate(`document.getElementById('notice').hidden`);
    if (!hidden) {
      fail('the ended notice shows after starting again');
    }
  }],
];

const browser = await launchChromium();
let status = 0;
try {
  page = await browser.newPage();
  const problems = [];
  page.on('Runtime.exceptionThrown', (e) => {
    problems.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text);
  });
  page.on('Runtime.consoleAPICalled', (e) => {
    if (e.type === 'error' || e.type === 'warning') {
      problems.push(e.args.map((a) => a.value ?? a.description).join(' '));
    }
  });
  let passed = 0;
  for (const [name, check] of checks) {
    try {
      await check();
      if (problems.length) {
        fail(`the page reported: ${problems.join('\n')}`);
      }
      ++passed;
      console.log(`ok      ${name}`);
    } catch (error) {
      console.log(`FAILED  ${name}\n        ${error instanceof CheckFailed ? error.message : error.stack}`);
      status = 1;
      break;
    }
  }
  console.log(`${passed} of ${checks.length} browser checks passed`);
  if (passed === 0) {
    status = 1;
  }
} finally {
  await browser.close();
}
process.exit(status);
