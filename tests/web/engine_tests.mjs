// The page's checks in three browser engines (Chromium, Firefox, WebKit) and four ways of
// opening it: served plainly, as any static host serves files; served with the headers that
// isolate it from other sites' pages; index.html opened from disk; and the page of one file,
// oscilloscope.html, opened from disk. Each way, driven with real key events: the first
// screen is the headless core's, pixel for pixel; the page takes the program's keys from the
// browser and leaves it its shortcuts; a typed x-y entry shows its parameters and the beam
// moves; p pauses, g asks for new values, q ends; the ended notice shows below the picture,
// Tab is the browser's again, and the notice's button starts the program again.
//
//   node engine_tests.mjs PAGE_DIR REFERENCE_PICTURE ARTEFACTS [ENGINE...]
//
// PAGE_DIR holds the built page (build-web), REFERENCE_PICTURE is tests/web/reference_picture
// built natively, pictures of a failure go to ARTEFACTS, and ENGINE is any of chromium,
// firefox and webkit (all three unless named; WebKit needs an X server in DISPLAY). A browser
// that cannot start fails the run, and so does any failing check.

import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { canvasRgb, readCanvasScript, sleep } from './devtools.mjs';
import { engines } from './engines.mjs';
import {
  bottomRow, CheckFailed, crt, ended, fail, panel, patienceMs, pictureChecks, restart, secondEntry,
  xyEntry,
} from './picture_checks.mjs';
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

const icon = readFileSync(join(dirname(fileURLToPath(import.meta.url)),
                               '../../data/rs.osciloskop.Oscilloscope.svg'), 'utf8');

// The engine's page that the checks drive now.
let page;
const pictures = pictureChecks({ referenceTool, artefacts, canvasPixels: () => canvasPixels(page) });
const { reference, shows, moves, settles } = pictures;

// The canvas's pixels as RGB rows, and whether every one is opaque; black and not opaque before
// the page's script has made the canvas.
async function canvasPixels(from) {
  return canvasRgb(await from.evaluate(readCanvasScript));
}

// Types `keys` in bursts that the program's keyboard buffer of 15 keys holds whole, each once
// the picture has stood still after the last: a line entry takes a key every 10 ms.
async function typeInBursts(keys) {
  keys = [...keys];
  for (let i = 0; i < keys.length; i += 12) {
    if (i > 0) {
      await settles('between bursts of keys', 150);
    }
    await page.type(keys.slice(i, i + 12));
  }
}

async function firstScreen(what) {
  const first = reference('');
  if (first.outcome !== 'waiting') {
    fail(`the headless core did not wait at the mode question: ${first.outcome}`);
  }
  await shows(what, first.rgb);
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

// Every key-down event the page sees from now on, and whether the page kept it from the browser.
async function startKeyLog() {
  await page.evaluate(`(() => {
    if (!window.keyLog) {
      window.addEventListener('keydown', (e) => window.keyLog.push(
          { code: e.code, key: e.key, prevented: e.defaultPrevented }));
    }
    window.keyLog = [];
  })()`);
}

const checks = [
  ['the first screen is the headless core\'s, pixel for pixel, with the window\'s title',
    async (way) => {
      await page.navigate(way.url);
      const isolated = await page.evaluate('window.crossOriginIsolated === true');
      if (isolated !== way.isolated) {
        fail(`the page is ${isolated ? '' : 'not '}cross-origin isolated`);
      }
      await firstScreen('the first screen');
      // Beside the one file on disk there is no other file: its icon is inside it.
      const link = await page.evaluate(`document.querySelector('link[rel="icon"]')?.href ?? ''`);
      const inside = 'data:image/svg+xml,';
      if (way.oneFile && (!link.startsWith(inside) ||
                          decodeURIComponent(link.slice(inside.length)) !== icon)) {
        fail(`the one file's icon is not the program's, inside it: ${link.slice(0, 80)}`);
      }
    }],

  ['the program takes its keys from the browser and leaves the browser its shortcuts', async () => {
    const question = reference('').rgb;
    await startKeyLog();
    // At the mode question: a space, Escape and a are typed into the answer, the others
    // change nothing there; the Backspaces take back what was typed.
    await page.type(['\b', ' ', '\x1b', 'ArrowDown', 'ArrowUp', 'a']);
    await settles('after the keys', 150);
    await page.type([...'\b'.repeat(11)]);
    await shows('the mode question after the keys were taken back', question);
    const log = await page.evaluate('window.keyLog');
    const loose = log.filter((e) => !e.prevented).map((e) => e.code);
    if (log.length !== 17 || loose.length) {
      fail(`of ${log.length} key-downs the browser may act on ${loose.join(', ')}`);
    }
    // Key-downs made by the page's script, as the browser's own shortcuts would come.
    const shortcuts = [
      { key: 'w', code: 'KeyW', ctrlKey: true }, { key: 't', code: 'KeyT', ctrlKey: true },
      { key: 'r', code: 'KeyR', ctrlKey: true }, { key: 'F5', code: 'F5' },
      { key: 'F11', code: 'F11' }, { key: 'F12', code: 'F12' },
    ];
    for (const init of shortcuts) {
      const left = await page.evaluate(`window.dispatchEvent(new KeyboardEvent('keydown',
          Object.assign({ bubbles: true, cancelable: true }, ${JSON.stringify(init)})))`);
      if (!left) {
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

  ['an x-y entry typed with real keys shows its parameters, and the beam moves', async () => {
    await typeInBursts(xyEntry);
    const rgb = await shows('the parameter display', reference(xyEntry, '=20').rgb, panel);
    await moves('the animation', rgb, crt);
  }],

  ['p pauses the animation, and a key lets it go on', async () => {
    await page.type(['p']);
    const paused = await settles('the pause', 500);
    await sleep(500);
    await shows('the pause, a moment later', paused);
    await page.type(['x']);
    await moves('the animation after the pause', paused, crt);
  }],

  ['g asks for new values', async () => {
    await page.type(['g']);
    const asked = reference(xyEntry, '+200', 'pxg');
    if (asked.outcome !== 'waiting') {
      fail(`the headless core did not wait at the first prompt: ${asked.outcome}`);
    }
    await shows('the first prompt after g', asked.rgb, panel);
  }],

  ['q brings the end message, a key then the ended notice below the picture, and Tab is the ' +
   'browser\'s again', async () => {
    await typeInBursts(secondEntry);
    await moves('the second animation', (await canvasPixels(page)).rgb, crt);
    await page.type(['q']);
    const end = reference(xyEntry, '+200', 'pxg', secondEntry, '+200', 'q');
    await shows('the end message', end.rgb, bottomRow);
    const last = await shows('the parameters at the end', end.rgb, panel);
    await startKeyLog();
    await page.type(['x']);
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
    await page.type(['\t']);
    const log = await page.evaluate('window.keyLog');
    if (log.length !== 2 || log[1].prevented) {
      fail(`after the end the page still takes keys: ${JSON.stringify(log)}`);
    }
  }],

  ['the button starts the program again', async () => {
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
    await firstScreen('the first screen after starting again');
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
    isolated: false, oneFile: true },
];

let status = 0;
let passed = 0;
let total = 0;
try {
  for (const name of chosen) {
    try {
      page = await engines[name]();
    } catch (error) {
      console.log(`FAILED  ${name} cannot start\n        ${error.message}`);
      status = 1;
      continue;
    }
    try {
      for (const way of ways) {
        pictures.prefix = `${name}-${way.name.replace(/[^a-z]+/g, '-')}-`;
        page.problems.length = 0;
        for (const [check, run] of checks) {
          ++total;
          try {
            await run(way);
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
