// The page's checks in three browser engines (Chromium, Firefox, WebKit) and four ways of
// opening it: served plainly, as any static host serves files; served with the headers that
// isolate it from other sites' pages; index.html opened from disk; and the page of one file,
// oscilloscope.html, opened from disk. Each way, driven with real key events: the first
// screen is the headless core's, pixel for pixel; a typed x-y entry shows its parameters and
// the beam moves; p pauses, g asks for new values, q ends; the ended notice shows, and its
// button starts the program again.
//
//   node --experimental-websocket engine_tests.mjs PAGE_DIR REFERENCE_PICTURE ARTEFACTS [ENGINE...]
//
// PAGE_DIR holds the built page (build-web), REFERENCE_PICTURE is tests/web/reference_picture
// built natively, pictures of a failure go to ARTEFACTS, and ENGINE is any of chromium,
// firefox and webkit (all three unless named; WebKit needs an X server in DISPLAY). A browser
// that cannot start fails the run, and so does any failing check.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { encodePng, pictureHeight, pictureWidth, sleep } from './devtools.mjs';
import { engines } from './engines.mjs';
import { serve } from './serve.mjs';

const [pageDir, referenceTool, artefacts, ...named] = process.argv.slice(2);
if (!pageDir || !referenceTool || !artefacts) {
  console.error('usage: engine_tests.mjs PAGE_DIR REFERENCE_PICTURE ARTEFACTS [ENGINE...]');
  process.exit(2);
}
const chosen = named.length ? named : Object.keys(engines);
for (const name of chosen) {
  if (!engines[name]) {
    console.error(`no engine ${name}: ${Object.keys(engines).join(', ')}`);
    process.exit(2);
  }
}
mkdirSync(artefacts, { recursive: true });

// Far longer than anything here takes: a bound on a hang, not on speed.
const patienceMs = 30000;

const xyEntry = 'g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r100\r';
const secondEntry = '0\r.5\r0\r1\r0\r.5\r0\r1\r0\r100\r';

const whole = { x: 0, y: 0, width: pictureWidth, height: pictureHeight };
const crt = { x: 25, y: 15, width: 311, height: 231 };
const panel = { x: 0, y: 252, width: 380, height: 112 };
const bottomRow = { x: 0, y: 364, width: pictureWidth, height: 14 };

const references = new Map();
// The headless core's picture after `items` (see reference_picture.cpp), made once.
function reference(...items) {
  const key = JSON.stringify(items);
  if (!references.has(key)) {
    const file = join(artefacts, 'reference.rgb');
    const [outcome, title] = execFileSync(referenceTool, [file, ...items], { encoding: 'utf8' })
      .split('\n');
    references.set(key, { rgb: readFileSync(file), outcome, title });
  }
  return references.get(key);
}

function differences(a, b, region) {
  let count = 0;
  let first = null;
  for (let y = region.y; y < region.y + region.height; ++y) {
    for (let x = region.x; x < region.x + region.width; ++x) {
      const i = (y * pictureWidth + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        first ??= `(${x},${y}): ${[...a.subarray(i, i + 3)]} against ${[...b.subarray(i, i + 3)]}`;
        ++count;
      }
    }
  }
  return { count, first };
}

class CheckFailed extends Error {}

function fail(message) {
  throw new CheckFailed(message);
}

let saved = 0;
let prefix = '';
function save(name, rgb) {
  const file = join(artefacts, `${++saved}-${prefix}-${name}.png`);
  writeFileSync(file, encodePng(rgb, pictureWidth, pictureHeight));
  return file;
}

// The canvas's pixels as RGB rows, and whether every one is opaque; nothing before the page's
// script has made the canvas.
async function canvasPixels(page) {
  const read = await page.evaluate(`(() => {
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
  })()`);
  if (!read) {
    return { rgb: Buffer.alloc(pictureWidth * pictureHeight * 3), opaque: false };
  }
  return { rgb: Buffer.from(read.rgb, 'base64'), opaque: read.opaque };
}

async function shows(page, what, wanted, region = whole) {
  const until = Date.now() + patienceMs;
  for (;;) {
    const { rgb, opaque } = await canvasPixels(page);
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

async function moves(page, what, before, region) {
  const until = Date.now() + patienceMs;
  for (;;) {
    const { rgb } = await canvasPixels(page);
    if (differences(rgb, before, region).count > 0) {
      return rgb;
    }
    if (Date.now() > until) {
      fail(`${what}: the picture stands still: ${save('still', rgb)}`);
    }
    await sleep(100);
  }
}

async function settles(page, what, stillMs) {
  const until = Date.now() + patienceMs;
  let last = (await canvasPixels(page)).rgb;
  for (;;) {
    await sleep(stillMs);
    const { rgb } = await canvasPixels(page);
    if (differences(rgb, last, whole).count === 0) {
      return rgb;
    }
    if (Date.now() > until) {
      fail(`${what}: the picture keeps changing: ${save('changing', rgb)}`);
    }
    last = rgb;
  }
}

// Types `text` in bursts that the program's keyboard buffer of 15 keys holds whole, each once
// the picture has stood still after the last: a line entry takes a key every 10 ms.
async function typeInBursts(page, text) {
  const keys = [...text];
  for (let i = 0; i < keys.length; i += 12) {
    if (i > 0) {
      await settles(page, 'between bursts of keys', 150);
    }
    await page.type(keys.slice(i, i + 12));
  }
}

async function firstScreen(page, what) {
  const first = reference('');
  if (first.outcome !== 'waiting') {
    fail(`the headless core did not wait at the mode question: ${first.outcome}`);
  }
  await shows(page, what, first.rgb);
  const state = await page.evaluate(`({ title: document.title,
    loading: !document.getElementById('loading').hidden,
    problem: document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent })`);
  if (state.title !== first.title) {
    fail(`the title is ${JSON.stringify(state.title)}, not the window's ${JSON.stringify(first.title)}`);
  }
  if (state.loading || state.problem) {
    fail(`beside the picture the page says it loads (${state.loading}) or ${JSON.stringify(state.problem)}`);
  }
}

const checks = [
  ['the first screen is the headless core\'s, pixel for pixel, with the window\'s title',
    async (page, way) => {
      await page.navigate(way.url);
      const isolated = await page.evaluate('window.crossOriginIsolated === true');
      if (isolated !== way.isolated) {
        fail(`the page is ${isolated ? '' : 'not '}cross-origin isolated`);
      }
      await firstScreen(page, 'the first screen');
    }],

  ['an x-y entry typed with real keys shows its parameters, and the beam moves', async (page) => {
    await typeInBursts(page, xyEntry);
    const rgb = await shows(page, 'the parameter display', reference(xyEntry, '=20').rgb, panel);
    await moves(page, 'the animation', rgb, crt);
  }],

  ['p pauses the animation, and a key lets it go on', async (page) => {
    await page.type(['p']);
    const paused = await settles(page, 'the pause', 500);
    await sleep(500);
    await shows(page, 'the pause, a moment later', paused);
    await page.type(['x']);
    await moves(page, 'the animation after the pause', paused, crt);
  }],

  ['g asks for new values', async (page) => {
    await page.type(['g']);
    const asked = reference(xyEntry, '+200', 'pxg');
    if (asked.outcome !== 'waiting') {
      fail(`the headless core did not wait at the first prompt: ${asked.outcome}`);
    }
    await shows(page, 'the first prompt after g', asked.rgb, panel);
  }],

  ['q brings the end message, and a key then shows the ended notice', async (page) => {
    await typeInBursts(page, secondEntry);
    await moves(page, 'the second animation', (await canvasPixels(page)).rgb, crt);
    await page.type(['q']);
    const end = reference(xyEntry, '+200', 'pxg', secondEntry, '+200', 'q');
    await shows(page, 'the end message', end.rgb, bottomRow);
    const last = await shows(page, 'the parameters at the end', end.rgb, panel);
    await page.type(['x']);
    const until = Date.now() + patienceMs;
    let notice;
    do {
      await sleep(50);
      notice = await page.evaluate(`(() => {
        const notice = document.getElementById('notice');
        return { shown: !notice.hidden, text: notice.textContent,
                 button: notice.querySelector('button').textContent };
      })()`);
    } while (!notice.shown && Date.now() < until);
    if (!notice.shown || !notice.text.startsWith('Program je završen.') ||
        notice.button !== 'Pokreni ponovo') {
      fail(`the ended notice: ${JSON.stringify(notice)}`);
    }
    await shows(page, 'the last picture, kept', last);
  }],

  ['the button starts the program again', async (page) => {
    await page.evaluate(`(() => {
      window.beforeRestart = true;
      setTimeout(() => document.querySelector('#notice button').click(), 0);
    })()`);
    const until = Date.now() + patienceMs;
    while (await page.evaluate('window.beforeRestart === true || document.readyState !== "complete"')
             .catch(() => true)) {
      if (Date.now() > until) {
        fail('the button does not load the page again');
      }
      await sleep(100);
    }
    await firstScreen(page, 'the first screen after starting again');
    if (!(await page.evaluate(`document.getElementById('notice').hidden`))) {
      fail('the ended notice shows after starting again');
    }
  }],
];

const root = resolve(pageDir);
const plain = await serve(root, { isolated: false });
const isolated = await serve(root, { isolated: true });
const ways = [
  { name: 'served plainly', url: plain.url, isolated: false },
  { name: 'served isolated', url: isolated.url, isolated: true },
  { name: 'index.html from disk', url: pathToFileURL(join(root, 'index.html')).href, isolated: false },
  { name: 'the one file from disk', url: pathToFileURL(join(root, 'oscilloscope.html')).href,
    isolated: false },
];

let status = 0;
let passed = 0;
let total = 0;
try {
  for (const name of chosen) {
    let page;
    try {
      page = await engines[name]();
    } catch (error) {
      console.log(`FAILED  ${name} cannot start\n        ${error.message}`);
      status = 1;
      continue;
    }
    try {
      for (const way of ways) {
        prefix = `${name}-${way.name.replace(/[^a-z]+/g, '-')}`;
        page.problems.length = 0;
        for (const [check, run] of checks) {
          ++total;
          try {
            await run(page, way);
            if (page.problems.length) {
              fail(`the page reported: ${page.problems.join('\n')}`);
            }
            ++passed;
            console.log(`ok      ${page.name}, ${way.name}: ${check}`);
          } catch (error) {
            console.log(`FAILED  ${page.name}, ${way.name}: ${check}\n        ` +
                        `${error instanceof CheckFailed ? error.message : error.stack}`);
            status = 1;
            // The checks of a way go on from each other: the rest would fail for this one.
            break;
          }
        }
      }
    } finally {
      await page.close();
    }
  }
} finally {
  await plain.close();
  await isolated.close();
}
console.log(`${passed} of ${total} checks passed in ${chosen.join(', ')}`);
if (passed === 0) {
  status = 1;
}
process.exit(status);
