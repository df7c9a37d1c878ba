// The page's checks in three browser engines (Chromium, Firefox, WebKit) and four ways of
// opening it: served plainly, as any static host serves files; served with the headers that
// isolate it from other sites' pages; index.html opened from disk; and the page of one file,
// oscilloscope.html, opened from disk. Each way, driven with real key events: the first
// screen is the headless core's, pixel for pixel; the page takes the program's keys from the
// browser and leaves it its shortcuts; a typed x-y entry shows its parameters and the beam
// moves; after going elsewhere and Back the beam goes on; p pauses, g asks for new values, q
// ends; the ended notice shows below the picture, Tab is the browser's again, and the notice's
// button starts the program again; copies of the page saved at the first screen, during the
// animation and after the end open from disk as fresh starts. Then in each engine: both forms
// of the page under the security policies that they need, with no violation, and under
// policies that forbid them, saying so; in WebKit, the page zoomed out.
//
//   node engine_tests.mjs PAGE_DIR REFERENCE_PICTURE ARTEFACTS [ENGINE...]
//
// PAGE_DIR holds the built page (build-web), REFERENCE_PICTURE is tests/web/reference_picture
// built natively, pictures of a failure go to ARTEFACTS, and ENGINE is any of chromium,
// firefox and webkit (all three unless named; WebKit needs an X server in DISPLAY). A browser
// that cannot start fails the run, and so does any failing check.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  canvasRgb, decodePng, pictureHeight, pictureWidth, readCanvasScript, sleep,
} from './devtools.mjs';
import { engines } from './engines.mjs';
import {
  bottomRow, CheckFailed, crt, ended, fail, panel, patienceMs, pictureChecks, restart, secondEntry,
  whole, xyEntry,
} from './picture_checks.mjs';
import {
  freshStateScript, removeSavedCopies, snapshotScript, writeSavedCopy,
} from './saved_copy.mjs';
import { serve, violationsPath } from './serve.mjs';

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

// The x-y entry's answers up to its last, as the page's address gives them: the page then
// waits at the last prompt.
const addressAnswers = 'g,0,.8,0,1,0,.8,90,2,0';

const checks = [
  ['the address\'s answers are typed as the same keys would be, and a malformed list is ' +
   'said beside the picture', async (way) => {
    await page.navigate(`${way.url}#odgovori=${addressAnswers}`);
    const waiting = reference(addressAnswers.replaceAll(',', '\r') + '\r');
    if (waiting.outcome !== 'waiting') {
      fail(`the headless core did not wait at the last prompt: ${waiting.outcome}`);
    }
    await shows('the dialogue as the address\'s answers typed it', waiting.rgb);
    // A NUL, escaped: the page says why it typed nothing, and starts as usual.
    await page.navigate(way.elsewhere);
    await at(way.elsewhere, 'the page elsewhere');
    await page.navigate(`${way.url}#odgovori=g,%00`);
    await shows('the first screen after a malformed list', reference('').rgb);
    const remark = await page.evaluate(`(() => {
      const r = document.getElementById('remark');
      return r.hidden ? '' : r.textContent;
    })()`);
    if (!remark.startsWith('Odgovori iz adrese nisu otkucani')) {
      fail(`beside the picture the page says ${JSON.stringify(remark)}`);
    }
    // The next check loads the page afresh, not only its address's fragment.
    await page.navigate(way.elsewhere);
    await at(way.elsewhere, 'the page elsewhere');
  }],

  ['the first screen is the headless core\'s, pixel for pixel, with the window\'s title',
    async (way) => {
      await page.navigate(way.url);
      const isolated = await page.evaluate('window.crossOriginIsolated === true');
      if (isolated !== way.isolated) {
        fail(`the page is ${isolated ? '' : 'not '}cross-origin isolated`);
      }
      await firstScreen('the first screen');
      await keepCopy('at the first screen');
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
    await keepCopy('during the animation');
  }],

  ['Back after going elsewhere from the animation: the beam goes on from where it was',
    async (way) => {
      // Leaves the animation and comes Back; true when the page came back from the cache.
      const leaveAndComeBack = async () => {
        await page.evaluate(`(() => {
          window.pageShows = [];
          addEventListener('pageshow', (event) => pageShows.push(event.persisted));
          return true;
        })()`);
        const left = await moves('the animation before leaving', await pictures.canvas(), crt);
        await page.navigate(way.elsewhere);
        await at(way.elsewhere, 'the page elsewhere');
        await page.evaluate('(setTimeout(() => history.back(), 0), true)');
        await at(way.url, 'Back');
        const shows = await page.evaluate('window.pageShows ?? null');
        return { left, cached: Boolean(shows?.includes(true)), shows };
      };
      // Not kept: the page starts afresh, and the checks after this one go on from a new entry.
      const startsAfresh = async () => {
        await firstScreen('the first screen after Back');
        await typeInBursts(xyEntry);
        await moves('the animation', await showsParameters('the parameter display'), crt);
      };
      let back = await leaveAndComeBack();
      if (!way.cachedIn.includes(page.name)) {
        await startsAfresh();
        return;
      }
      if (!back.cached) {
        // A browser may decline to keep a page now and then (a busy machine's memory, a
        // timer): it must then start afresh, and keep the page the next time.
        console.log(`        ${page.name}, ${way.name}: not kept in the back-forward cache ` +
                    `(${JSON.stringify(back.shows)}); once more`);
        await startsAfresh();
        back = await leaveAndComeBack();
        if (!back.cached) {
          fail(`the page did not come back from the back-forward cache twice: ` +
               `${JSON.stringify(back.shows)}`);
        }
      }
      // The parameters still shown, the trace still drawn: the animation goes on, it has not
      // started again.
      await showsParameters('the parameter display after Back');
      const rgb = await moves('the animation after Back', back.left, crt);
      await moves('the animation a moment later', rgb, crt);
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
    await keepCopy('after the end');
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

  ['copies of the page saved at the first screen, during the animation and after the end open ' +
   'from disk as fresh starts', async () => {
    for (const { moment, url } of copies) {
      await page.navigate(url);
      await firstScreen(`the copy saved ${moment}`);
      await freshState(`the copy saved ${moment}`);
    }
  }],
];

// Waits until the page at `url` has loaded.
async function at(url, what) {
  const until = Date.now() + patienceMs;
  let now;
  for (;;) {
    now = await page.evaluate(`[location.href, document.readyState]`).catch((e) => e.message);
    if (now[0] === url && now[1] === 'complete') {
      return;
    }
    if (Date.now() > until) {
      fail(`${what}: the browser is at ${JSON.stringify(now)}, not at ${url}`);
    }
    await sleep(50);
  }
}

// The parameter display of the x-y entry.
function showsParameters(what) {
  return shows(what, reference(xyEntry, '=20').rgb, panel);
}

// The copies of the page saved during a way's checks, each with the moment it was saved at.
let copies = [];

async function keepCopy(moment) {
  copies.push({ moment, url: await writeSavedCopy(await page.evaluate(snapshotScript)) });
}

// Besides the picture, a fresh start shows no line of the page's, no notice and no keys, and
// the text for assistive technology is the program's 27 rows; the program was started once.
async function freshState(what) {
  const first = reference('');
  const state = await page.evaluate(freshStateScript);
  const wanted = first.rows.join('');
  if (state.loading || state.problem || state.unstarted || state.notice || state.keys ||
      state.rows !== 27 || state.programScripts > 1 ||
      state.text.replace(/\s+/g, '') !== wanted.replace(/\s+/g, '')) {
    fail(`${what} is no fresh start: ${JSON.stringify(state)}`);
  }
}

// The policies each form of the page needs: index.html its own files' scripts and style, and
// WebAssembly; the one file inline code and WebAssembly, and its icon as a data address.
const sitePolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
                   "img-src 'self' data:";
const oneFilePolicy = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; " +
                      "style-src 'unsafe-inline'; img-src data:";

// What the page says in place of the program under a policy that forbids it.
const refused = 'Pregledač nije dozvolio programu da se pokrene.';
const unstarted = 'Pregledač nije pokrenuo skriptu ove stranice';

const policyCases = [
  { name: 'index.html', policy: sitePolicy, runs: true },
  { name: 'the one file', file: 'oscilloscope.html', policy: oneFilePolicy, runs: true },
  { name: 'index.html without WebAssembly', policy: "default-src 'self'",
    says: { id: 'problem', text: refused } },
  { name: 'index.html without scripts', policy: "default-src 'self'; script-src 'none'",
    says: { id: 'unstarted', text: unstarted } },
  { name: 'the one file without inline code', file: 'oscilloscope.html', policy: sitePolicy,
    says: { id: 'unstarted', text: unstarted } },
];

// Waits until the page's line `id` shows and says `text`.
async function says(what, { id, text }) {
  const until = Date.now() + patienceMs;
  let now;
  for (;;) {
    now = await page.evaluate(`(() => {
      const line = document.getElementById(${JSON.stringify(id)});
      return line && !line.hidden && line.getClientRects().length > 0 ? line.textContent : null;
    })()`).catch((error) => error.message);
    if (typeof now === 'string' && now.replace(/\s+/g, ' ').includes(text)) {
      return;
    }
    if (Date.now() > until) {
      fail(`${what}: the line ${id} says ${JSON.stringify(now)}, not ${JSON.stringify(text)}`);
    }
    await sleep(50);
  }
}

// Picture pixels whose colour the display shows far from the core's, of those in `region`: a
// pixel dropped by sampling shows its neighbour's colour, one filtered smoothly a blend that
// leans to its own. `shot` is the display's pixels, where the picture takes `rect`.
function misread(shot, rect, wanted, region) {
  let count = 0;
  for (let y = region.y; y < region.y + region.height; ++y) {
    for (let x = region.x; x < region.x + region.width; ++x) {
      const sx = Math.floor(rect.x + (x + 0.5) * rect.width / pictureWidth);
      const sy = Math.floor(rect.y + (y + 0.5) * rect.height / pictureHeight);
      const i = (sy * shot.width + sx) * 3;
      const j = (y * pictureWidth + x) * 3;
      if ([0, 1, 2].some((c) => Math.abs(shot.rgb[i + c] - wanted[j + c]) > 96)) {
        ++count;
      }
    }
  }
  return count;
}

// Checks that each run once an engine, each on a page of its own.
const engineChecks = [
  ['each form of the page runs under the policy it needs with no violation, and says so in ' +
   'words under one that forbids it', async () => {
    for (const c of policyCases) {
      const server = await serve(root, {
        headers: () => ({ 'Content-Security-Policy': `${c.policy}; report-uri ${violationsPath}` }),
      });
      // A browser may send a case's reports, or fetch for its page, after the check has moved
      // on: refused by a closed server, that would be said in the next check's console.
      policyServers.push(server);
      const what = `${c.name} under ${JSON.stringify(c.policy)}`;
      await page.navigate(server.url + (c.file ?? ''));
      if (!c.runs) {
        await says(what, c.says);
        // What the browser refused, it may report as errors of the page's.
        page.problems.length = 0;
        continue;
      }
      await firstScreen(what);
      // Long enough for a report of what the page did while it started to arrive.
      await sleep(1000);
      if (server.violations.length) {
        fail(`${what} violates it: ${server.violations.join('\n')}`);
      }
    }
  }],

  ['inside a frame of another page that may not go full screen, the page loads with nothing ' +
   'said in the console', async () => {
    await page.navigate(`${plain.url}rama.html`);
    const until = Date.now() + patienceMs;
    while (!(await page.evaluate(`(() => {
      const inner = frames[0]?.document;
      const canvas = inner?.getElementById('picture');
      return canvas && getComputedStyle(canvas).visibility === 'visible' &&
             inner.getElementById('loading').hidden && !inner.fullscreenEnabled;
    })()`).catch(() => false))) {
      if (Date.now() > until) {
        fail('the page inside the frame shows no picture');
      }
      await sleep(50);
    }
    // Long enough for anything the page would say while it starts.
    await sleep(1000);
  }],

  ['zoomed out, the picture is as large as the page holds, smoothly filtered, its text readable',
    async () => {
      await page.navigate(plain.url);
      await firstScreen('the first screen');
      await page.zoom(-2);
      try {
        const until = Date.now() + patienceMs;
        let placed;
        // The keys reach the browser's window through the X server, which may not have handed
        // it the keyboard yet: they are pressed again until the page is zoomed.
        let zoomedAt = Date.now();
        for (;;) {
          placed = await page.evaluate(`(() => {
            const canvas = document.getElementById('picture');
            const r = canvas.getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height,
                     rendering: getComputedStyle(canvas).imageRendering,
                     viewport: visualViewport.width, window: outerWidth };
          })()`);
          // The display's pixels to a CSS pixel, which the page cannot be asked.
          placed.zoom = placed.window / placed.viewport;
          if (placed.zoom < 0.9 && placed.rendering === 'auto' &&
              placed.width * placed.zoom >= pictureWidth) {
            break;
          }
          if (Date.now() > until) {
            fail(`zoomed out, the picture is at ${JSON.stringify(placed)}`);
          }
          if (placed.zoom > 0.99 && Date.now() - zoomedAt > 2000) {
            await page.zoom(-2);
            zoomedAt = Date.now();
          }
          await sleep(50);
        }
        const shot = decodePng(await page.screenshot());
        const z = placed.zoom;
        const rect = { x: placed.x * z, y: placed.y * z, width: placed.width * z,
                       height: placed.height * z };
        const first = reference('').rgb;
        const count = misread(shot, rect, first, whole);
        if (count > pictureWidth * pictureHeight / 1000) {
          fail(`zoomed out, ${count} of the picture's pixels show far from the core's: ` +
               `${pictures.save('zoomed', shot.rgb, shot.width, shot.height)}`);
        }
      } finally {
        await page.zoom(0);
      }
    }, ['webkit']],
];

const root = resolve(pageDir);
// A page to go to and come Back from, on the same host, or from disk.
// Neither asks for an icon of its own, which the server has not.
const elsewhere = '<!DOCTYPE html><html lang="sr-Latn"><title>Drugde</title>' +
                  '<link rel="icon" href="data:,"><p>Drugde.</p></html>';
const elsewhereDir = mkdtempSync(join(tmpdir(), 'osc-elsewhere-'));
writeFileSync(join(elsewhereDir, 'drugde.html'), elsewhere);
const onDisk = pathToFileURL(join(elsewhereDir, 'drugde.html')).href;
const pages = {
  '/drugde.html': elsewhere,
  // As a site puts the page in one of its own, without allowing it full screen.
  '/rama.html': '<!DOCTYPE html><html lang="sr-Latn"><title>Rama</title>' +
                '<link rel="icon" href="data:,"><iframe src="/" width="640" height="380" ' +
                'title="Osciloskop" allow="fullscreen \'none\'"></iframe></html>',
};
const plain = await serve(root, { pages });
const isolated = await serve(root, { isolated: true, pages });
// The servers of the policy check's cases, each open until every engine is done.
const policyServers = [];
// The engines that keep a page in the back-forward cache: Chromium none opened from disk.
const cachedAll = ['Chromium', 'Firefox', 'WebKit'];
const cachedFromDisk = ['Firefox', 'WebKit'];
const ways = [
  { name: 'served plainly', url: plain.url, isolated: false,
    elsewhere: `${plain.url}drugde.html`, cachedIn: cachedAll },
  { name: 'served isolated', url: isolated.url, isolated: true,
    elsewhere: `${isolated.url}drugde.html`, cachedIn: cachedAll },
  { name: 'index.html from disk', url: pathToFileURL(join(root, 'index.html')).href,
    isolated: false, elsewhere: onDisk, cachedIn: cachedFromDisk },
  { name: 'the one file from disk', url: pathToFileURL(join(root, 'oscilloscope.html')).href,
    isolated: false, oneFile: true, elsewhere: onDisk, cachedIn: cachedFromDisk },
];

let status = 0;
let passed = 0;
let total = 0;

// Runs `run(way)` as the check `check`, printing its outcome; returns whether it passed.
async function runCheck(label, check, run) {
  ++total;
  try {
    await run();
    if (page.problems.length) {
      fail(`the page reported: ${page.problems.join('\n')}`);
    }
    ++passed;
    console.log(`ok      ${page.name}, ${label}: ${check}`);
    return true;
  } catch (error) {
    console.log(`FAILED  ${page.name}, ${label}: ${check}\n        ` +
                `${error instanceof CheckFailed ? error.message : error.stack}`);
    status = 1;
    return false;
  }
}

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
        copies = [];
        for (const [check, run] of checks) {
          // The checks of a way go on from each other: the rest would fail for this one.
          if (!(await runCheck(way.name, check, () => run(way)))) {
            break;
          }
        }
      }
      for (const [check, run, only] of engineChecks) {
        if (only && !only.includes(name)) {
          continue;
        }
        pictures.prefix = `${name}-`;
        page.problems.length = 0;
        await runCheck('alone', check, run);
      }
    } finally {
      await page.close();
    }
  }
} finally {
  await plain.close();
  await isolated.close();
  await Promise.all(policyServers.map((server) => server.close()));
  rmSync(elsewhereDir, { recursive: true, force: true });
  removeSavedCopies();
}
console.log(`${passed} of ${total} checks passed in ${chosen.join(', ')}`);
if (passed === 0) {
  status = 1;
}
process.exit(status);
