// The page for every user, in a real browser: a whole dialogue by touch alone on a phone and a
// tablet, with the picture the headless core's; what the page says on a phone when the
// program's script is missing, uncovered by the keys; a copy saved on a phone after the end,
// which opens as a fresh start with its keys; what assistive technology reads at each step of
// a typed dialogue; the browser's own keys left to it; a hidden page that rests and goes on
// where it was; the program's icon, and no request that fails.
//
//   node everyone_tests.mjs URL REFERENCE_PICTURE ARTEFACTS
//
// As page_tests.mjs: URL serves the page, REFERENCE_PICTURE is tests/web/reference_picture
// built natively, pictures of a failure go to ARTEFACTS; the first failure ends the run with
// status 1.

import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, pictureWidth, sleep } from './devtools.mjs';
import {
  bottomRow, crt, differences, fail, panel, patienceMs, pictureChecks, runChecks, secondEntry,
  whole, xyEntry,
} from './picture_checks.mjs';
import {
  freshStateScript, removeSavedCopies, snapshotScript, writeSavedCopy,
} from './saved_copy.mjs';

const [url, referenceTool, artefacts] = process.argv.slice(2);
if (!url || !referenceTool || !artefacts) {
  console.error('usage: everyone_tests.mjs URL REFERENCE_PICTURE ARTEFACTS');
  process.exit(2);
}
const icon = readFileSync(join(dirname(fileURLToPath(import.meta.url)),
                               '../../data/rs.osciloskop.Oscilloscope.svg'));

// The same figure as xyEntry, typed with every on-screen key: each digit, a point, both signs,
// the exponent and Backspace.
const touchEntry = 'g\r34567\b\b\b\b\b0\r.8\r-0\r1\r0\r.8\r9E+1\r2\r0\r100\r';

let browser;
let page;
const { reference, save, canvas, shows, moves, settles } = pictureChecks({
  referenceTool, artefacts, canvasPixels: () => page.canvasPixels(),
});

// A fresh page in the browser with the given screen, touch or not, at the page's address or
// `at`, showing the first screen; with the requests for `blocked` (patterns of addresses)
// refused, and then only loaded.
async function openPage({ width, height, ratio = 1, touch = false, at = url, blocked = [] }) {
  if (page) {
    await browser.send('Target.closeTarget', { targetId: page.targetId });
  }
  page = await browser.newPage();
  const { targetInfo } = await page.send('Target.getTargetInfo');
  page.targetId = targetInfo.targetId;
  page.problems = [];
  page.on('Runtime.exceptionThrown', (e) => {
    page.problems.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text);
  });
  page.on('Runtime.consoleAPICalled', (e) => {
    if (e.type === 'error' || e.type === 'warning') {
      page.problems.push(e.args.map((a) => a.value ?? a.description).join(' '));
    }
  });
  await page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: touch,
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: 5 });
  if (blocked.length) {
    await page.send('Network.enable');
    await page.send('Network.setBlockedURLs', { urls: blocked });
    await page.navigate(at);
    return;
  }
  await page.navigate(at);
  await shows('the first screen', reference('').rgb);
  await startKeyLog();
}

// Every key-down the page sees from now on, and whether the page kept it from the browser.
async function startKeyLog() {
  await page.evaluate(`(() => {
    window.keyLog = [];
    window.addEventListener('keydown', (e) => keyLog.push({
      code: e.code, key: e.key, prevented: e.defaultPrevented, trusted: e.isTrusted }));
  })()`);
}

async function keyLog() {
  return page.evaluate('keyLog');
}

// The text of the page's live region, as the accessibility tree holds it: one entry per row
// with text, blanks run together as a reader reads them.
async function readerText() {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const region = nodes.find((n) => n.role?.value === 'region' && n.name?.value === 'Tekst na ekranu');
  if (!region) {
    fail('the accessibility tree has no region "Tekst na ekranu"');
  }
  const texts = [];
  const walk = (node) => {
    if (node.role?.value === 'StaticText') {
      texts.push(node.name.value);
      return;
    }
    for (const id of node.childIds || []) {
      const child = byId.get(id);
      if (child) {
        walk(child);
      }
    }
  };
  walk(region);
  return { region, texts: texts.map(collapse).filter((t) => t) , nodes };
}

const collapse = (text) => text.replace(/\s+/g, ' ').trim();

// Waits until assistive technology reads the headless core's rows, and `wanted` among them.
async function reads(what, rows, wanted) {
  const expected = rows.map(collapse).filter((t) => t);
  if (!expected.some((t) => t.includes(wanted))) {
    fail(`${what}: the headless core's rows do not hold ${JSON.stringify(wanted)}: ` +
         JSON.stringify(expected));
  }
  const until = Date.now() + patienceMs;
  let read;
  for (;;) {
    read = await readerText();
    if (JSON.stringify(read.texts) === JSON.stringify(expected)) {
      return read;
    }
    if (Date.now() > until) {
      fail(`${what}: assistive technology reads ${JSON.stringify(read.texts)}, not the ` +
           `core's ${JSON.stringify(expected)}`);
    }
    await sleep(50);
  }
}

// The on-screen key for a character of a test's keys.
function keySelector(character) {
  const key = { '\r': 'Enter', '\b': 'Backspace' }[character] ?? character;
  return `#keys button[data-key="${key}"]`;
}

// Taps the on-screen key of each character with a finger, through the browser's touch input:
// no key event comes from the test. In bursts the keyboard buffer holds whole, as typed keys.
async function tap(text) {
  const keys = [...text];
  for (let i = 0; i < keys.length; ++i) {
    if (i > 0 && i % 12 === 0) {
      await page.waitUntilStill(150);
    }
    const box = await page.evaluate(`(() => {
      const b = document.querySelector(${JSON.stringify(keySelector(keys[i]))});
      if (!b || b.offsetParent === null) {
        return null;
      }
      const r = b.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    if (!box) {
      fail(`no on-screen key shows for ${JSON.stringify(keys[i])}`);
    }
    const before = (await keyLog()).length;
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [box] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const until = Date.now() + patienceMs;
    while ((await keyLog()).length === before) {
      if (Date.now() > until) {
        fail(`the tap on ${JSON.stringify(keys[i])} gave no key`);
      }
      await sleep(5);
    }
  }
}

async function rects() {
  return page.evaluate(`(() => {
    const box = (e) => { const r = e.getBoundingClientRect();
                         return { x: r.x, y: r.y, width: r.width, height: r.height }; };
    const keys = document.getElementById('keys');
    return {
      viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
      picture: box(document.getElementById('picture')),
      keys: keys.hidden ? null : box(keys), side: keys.className,
      buttons: [...keys.querySelectorAll('button:not([hidden])')].map(box),
      keyButtons: keys.querySelectorAll('button[data-code]').length,
      tools: [...keys.querySelectorAll('button[data-tool]')].map((b) => b.dataset.tool),
    };
  })()`);
}

// The picture takes the largest 640:380 rectangle of the page beside the keys, the keys lie
// inside the page, apart from the picture and large enough for a finger, and the other side
// would leave the picture no larger.
async function laidOut(what) {
  const until = Date.now() + patienceMs;
  let problem;
  for (;;) {
    const r = await rects();
    const [width, height] = r.viewport;
    problem = null;
    if (!r.keys) {
      problem = 'the on-screen keys do not show';
    } else {
      const below = r.side === 'below';
      const area = below ? [width, height - r.keys.height] : [width - r.keys.width, height];
      const scale = Math.min(area[0] / 640, area[1] / 380);
      const other = below ? Math.min((width - 200) / 640, height / 380)
                          : Math.min(width / 640, (height - 280) / 380);
      const p = r.picture;
      const k = r.keys;
      const apart = below ? p.y + p.height <= k.y + 0.5 : p.x + p.width <= k.x + 0.5;
      const inside = (b) => b.x >= -0.5 && b.y >= -0.5 && b.x + b.width <= width + 0.5 &&
                            b.y + b.height <= height + 0.5;
      if (Math.abs(p.width - 640 * scale) > 1 || Math.abs(p.width / p.height - 640 / 380) > 0.01) {
        problem = `the picture is ${p.width}x${p.height}, not ${640 * scale} wide`;
      } else if (other > scale + 1e-9) {
        problem = `the keys ${r.side} the picture leave it smaller than the other side would`;
      } else if (!apart || !inside(p) || !inside(k)) {
        problem = `the picture ${JSON.stringify(p)} and the keys ${JSON.stringify(k)} overlap ` +
                  'or leave the page';
      } else if (r.keyButtons !== 20 || !r.tools.includes('save') ||
                 r.buttons.some((b) => b.width < 40 || b.height < 40)) {
        problem = `keys too small for a finger: ${JSON.stringify(r.buttons)}`;
      }
    }
    if (!problem) {
      return r;
    }
    if (Date.now() > until) {
      fail(`${what}: ${problem}`);
    }
    await sleep(50);
  }
}

// A whole dialogue by touch: the mode answer, an x-y entry with every key, the animation, a
// pause, new values, the end message and the ended notice.
async function touchDialogue(device) {
  await openPage({ ...device, touch: true });
  await laidOut(`at ${device.width}x${device.height}`);
  await tap(touchEntry);
  const displayed = reference(touchEntry, '=20');
  const rgb = await shows('the parameter display after the touch entry', displayed.rgb, panel);
  await moves('the animation', rgb, crt);
  await tap('p');
  const paused = await settles('the pause', 500);
  await tap('5');
  await moves('the animation after the pause', paused, crt);
  await tap('g');
  await shows('the first prompt after g', reference(touchEntry, '+200', 'p5g').rgb, panel);
  await tap(secondEntry);
  await moves('the second animation', await canvas(), crt);
  await tap('q');
  const end = reference(touchEntry, '+200', 'p5g', secondEntry, '+200', 'q');
  await shows('the end message', end.rgb, bottomRow);
  await tap('7');
  await endedNotice();
  const log = await keyLog();
  if (log.some((e) => e.trusted)) {
    fail('a key event came from elsewhere than the on-screen keys');
  }
  if (log.length !== [...touchEntry, 'p', '5', 'g', ...secondEntry, 'q', '7'].length ||
      log.some((e) => !e.prevented)) {
    fail(`the program did not take every tapped key: ${JSON.stringify(log)}`);
  }
}

// The ended notice shows, announced, with its button holding the focus; the keys are gone.
async function endedNotice() {
  const until = Date.now() + patienceMs;
  for (;;) {
    const state = await page.evaluate(`(() => {
      const notice = document.getElementById('notice');
      return { shown: !notice.hidden, focus: document.activeElement === notice.querySelector('button'),
               keys: document.getElementById('keys').hidden };
    })()`);
    if (state.shown && state.focus && state.keys) {
      break;
    }
    if (Date.now() > until) {
      fail(`the ended notice: ${JSON.stringify(state)}`);
    }
    await sleep(50);
  }
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const alert = nodes.find((n) => !n.ignored && n.role?.value === 'alert');
  const button = nodes.find((n) => n.role?.value === 'button' && n.name?.value === 'Pokreni ponovo');
  const focused = button?.properties?.find((p) => p.name === 'focused')?.value.value;
  if (!alert || !button || !focused) {
    fail('assistive technology has no announced notice with its button in focus: ' +
         JSON.stringify({ alert: Boolean(alert), button: Boolean(button), focused }));
  }
}

// CPU time of the browser and every process it started, in seconds.
function browserCpuSeconds() {
  const ticks = 100;
  const parents = new Map();
  const times = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
  }
  const root = browser.child.pid;
  let total = 0;
  for (const [pid, time] of times) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === root) {
        total += time;
        break;
      }
    }
  }
  return total;
}

async function cpuOver(ms) {
  const before = browserCpuSeconds();
  await sleep(ms);
  return (browserCpuSeconds() - before) / (ms / 1000);
}

const checks = [
  ['on a desktop the page is as it was: no keys on the screen, the picture at its own size', async () => {
    await openPage({ width: 1000, height: 600 });
    const r = await rects();
    const p = r.picture;
    if (r.keys || p.x !== 180 || p.y !== 110 || p.width !== 640 || p.height !== 380) {
      fail(`at 1000x600 with a mouse: ${JSON.stringify({ keys: r.keys, picture: p })}`);
    }
  }],

  ['the page says it is Serbian in Latin script, and its icon is the program\'s', async () => {
    let stop;
    const failed = [];
    stop = page.on('Network.responseReceived', (e) => {
      if (e.response.status >= 400) {
        failed.push(`${e.response.url}: ${e.response.status}`);
      }
    });
    const stopFailed = page.on('Network.loadingFailed', (e) => failed.push(e.errorText));
    await page.send('Network.enable');
    await page.navigate(url);
    await shows('the first screen', reference('').rgb);
    await startKeyLog();
    // The browser asks for the icon once the page has loaded.
    await sleep(500);
    stop();
    stopFailed();
    await page.send('Network.disable');
    if (failed.length) {
      fail(`requests failed: ${failed.join(', ')}`);
    }
    const page_ = await page.evaluate(`(async () => {
      const link = document.querySelector('link[rel="icon"]');
      const reply = link && await fetch(link.href);
      return { lang: document.documentElement.lang, type: reply?.headers.get('content-type'),
               status: reply?.status, body: reply ? Array.from(new Uint8Array(await reply.arrayBuffer())) : null };
    })()`);
    if (page_.lang !== 'sr-Latn') {
      fail(`the page's language is ${JSON.stringify(page_.lang)}`);
    }
    if (page_.status !== 200 || !page_.type?.startsWith('image/svg+xml') ||
        Buffer.compare(Buffer.from(page_.body ?? []), icon) !== 0) {
      fail(`the page's icon is not the program's: ${page_.status} ${page_.type}`);
    }
  }],

  ['the browser\'s shortcuts and Tab stay the browser\'s, and type or erase nothing', async () => {
    await page.evaluate(`keyLog.length = 0`);
    await page.press('g');
    const typed = reference('g');
    await shows('the answer g', typed.rgb);
    const shortcuts = [
      { key: 'F6', code: 'F6' }, { key: 'F1', code: 'F1' }, { key: 'F3', code: 'F3' },
      { key: 'd', code: 'KeyD', altKey: true }, { key: 'f', code: 'KeyF', altKey: true },
      { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true },
      { key: 'ArrowRight', code: 'ArrowRight', altKey: true },
      ...'fpsdhuac'.split('').map((l) => ({ key: l, code: `Key${l.toUpperCase()}`, ctrlKey: true })),
      { key: 'Backspace', code: 'Backspace', ctrlKey: true },
      { key: 'm', code: 'KeyM', ctrlKey: true },
      { key: 'l', code: 'KeyL', metaKey: true },
    ];
    for (const init of shortcuts) {
      const left = await page.evaluate(`window.dispatchEvent(new KeyboardEvent('keydown',
          Object.assign({ bubbles: true, cancelable: true }, ${JSON.stringify(init)})))`);
      if (!left) {
        fail(`the page keeps ${JSON.stringify(init)} from the browser`);
      }
    }
    // Tab from the keyboard, forwards and back, moves the focus out of the page's body.
    await page.press('Tab');
    await page.press('Tab', ['shift']);
    const tabs = (await keyLog()).filter((e) => e.code === 'Tab');
    if (tabs.length !== 2 || tabs.some((e) => e.prevented)) {
      fail(`the page takes Tab: ${JSON.stringify(tabs)}`);
    }
    await sleep(300);
    await shows('the answer g, untouched by the shortcuts', typed.rgb);
  }],

  ['assistive technology reads the prompt and the typed value at each step of a dialogue', async () => {
    await openPage({ width: 800, height: 600 });
    const canvasNode = (await readerText()).nodes.find((n) => n.role?.value === 'image');
    if (canvasNode?.name?.value !== 'Osciloskop') {
      fail(`the picture is not named: ${JSON.stringify(canvasNode?.name)}`);
    }
    await reads('the mode question', reference('').rows, 'Da li se na osciloskopu posmatra:');
    // Each value's keys, then Enter, with a prompt the core's rows must hold afterwards.
    const prompts = ['Ux(j)=', 'Ux(n)=', 'tetax=', 'fx=', 'Uy(j)=', 'Uy(n)=', 'tetay=', 'fy=',
                     'Brzina animacije (0-1000):', 'Broj tacaka za jedan ciklus:'];
    const values = xyEntry.split('\r').slice(0, -1);
    let typed = '';
    for (let i = 0; i < values.length; ++i) {
      const value = values[i];
      if (value) {
        await page.type(value);
        typed += value;
        await reads(`the typed ${JSON.stringify(value)}`, reference(typed).rows, value);
      }
      await page.press('Enter');
      typed += '\r';
      const last = i === values.length - 1;
      const wanted = last ? 'Uy(n)= .8' : prompts[i];
      await reads(last ? 'the parameter display' : `the prompt after ${JSON.stringify(value)}`,
                  reference(typed, ...(last ? ['=20'] : [])).rows, wanted);
    }
    await page.press('q');
    await reads('the end message', reference(xyEntry, '+200', 'q').rows,
                'Press any key to continue');
    await page.press('x');
    await endedNotice();
  }],

  ['a whole dialogue by touch alone on a phone held upright', async () => {
    await touchDialogue({ width: 390, height: 844, ratio: 3 });
  }],

  ['a whole dialogue by touch alone on a tablet', async () => {
    await touchDialogue({ width: 820, height: 1180, ratio: 2 });
  }],

  ['on a phone, what the page says when the program\'s script is missing shows, and no key ' +
   'covers it', async () => {
    const phones = [{ width: 320, height: 568, ratio: 2 }, { width: 568, height: 320, ratio: 2 },
                    { width: 844, height: 390, ratio: 3 }];
    for (const phone of phones) {
      await openPage({ ...phone, touch: true, blocked: ['*oscilloscope.js'] });
      const what = `at ${phone.width}x${phone.height}`;
      const until = Date.now() + patienceMs;
      let state;
      for (;;) {
        state = await page.evaluate(`(() => {
          const problem = document.getElementById('problem');
          const r = problem.getBoundingClientRect();
          // The element on top at points across the message, each a fifth of it apart.
          const tops = [];
          for (let i = 1; i < 5; ++i) {
            for (let j = 1; j < 5; ++j) {
              const top = document.elementFromPoint(r.x + r.width * i / 5, r.y + r.height * j / 5);
              tops.push(top === problem || problem.contains(top) ? '' : top?.id || top?.tagName);
            }
          }
          return { text: problem.hidden ? '' : problem.textContent,
                   keys: !document.getElementById('keys').hidden,
                   inside: r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 &&
                           r.right <= innerWidth,
                   covered: tops.filter((t) => t) };
        })()`);
        if (state.text.includes('oscilloscope.js')) {
          break;
        }
        if (Date.now() > until) {
          fail(`${what} the page does not say that the script is missing: ${JSON.stringify(state)}`);
        }
        await sleep(50);
      }
      // A touch shows the keys while the program runs, and must not here.
      await page.send('Input.dispatchTouchEvent', {
        type: 'touchStart', touchPoints: [{ x: phone.width / 2, y: 10 }],
      });
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(200);
      const keys = await page.evaluate(`!document.getElementById('keys').hidden`);
      if (state.keys || keys || !state.inside || state.covered.length) {
        fail(`${what} the message is covered or off the page: ${JSON.stringify({ ...state, keys })}`);
      }
    }
    // The refused script is the browser's own report.
    page.problems.length = 0;
  }],

  ['a copy saved on a phone after the end opens as a fresh start, with its keys', async () => {
    const phone = { width: 390, height: 844, ratio: 3, touch: true };
    await openPage(phone);
    await page.typeInBursts(xyEntry);
    await moves('the animation', await shows('the parameter display',
                                             reference(xyEntry, '=20').rgb, panel), crt);
    await page.press('q');
    await shows('the end message', reference(xyEntry, '+200', 'q').rgb, bottomRow);
    await page.press('x');
    await endedNotice();
    const copy = await writeSavedCopy(await page.evaluate(snapshotScript));
    await openPage({ ...phone, at: copy });
    const state = await page.evaluate(freshStateScript);
    if (state.loading || state.problem || state.unstarted || state.notice || !state.keys ||
        state.rows !== 27) {
      fail(`the copy is no fresh start with its keys: ${JSON.stringify(state)}`);
    }
    await laidOut('the copy');
    await tap('g\r');
    await shows('the first prompt by touch', reference('g\r').rgb);
  }],

  ['the keys and the picture fit a phone held sideways and a tablet on its side', async () => {
    for (const device of [{ width: 844, height: 390, ratio: 3 }, { width: 1180, height: 820, ratio: 2 }]) {
      await openPage({ ...device, touch: true });
      await laidOut(`at ${device.width}x${device.height}`);
      await tap('g\r');
      await shows('the first prompt by touch', reference('g\r').rgb);
    }
  }],

  ['a hidden page rests, and the animation goes on from where it was when it shows', async () => {
    await openPage({ width: 800, height: 600 });
    await page.typeInBursts(xyEntry);
    await moves('the animation', await shows('the parameter display',
                                             reference(xyEntry, '=20').rgb, panel), crt);
    const shown = await cpuOver(2000);
    // Another tab in front hides this one.
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    try {
      const until = Date.now() + patienceMs;
      while ((await page.evaluate('document.visibilityState')) !== 'hidden') {
        if (Date.now() > until) {
          fail('the page does not become hidden behind another tab');
        }
        await sleep(50);
      }
      // A hidden page's timers fire at most once a second, so the last drawing before it hid
      // may show a moment later.
      const hiddenPicture = await settles('the hidden page', 1500);
      const hidden = await cpuOver(2000);
      const still = differences(await canvas(), hiddenPicture, whole).count;
      console.log(`        CPU while the animation shows: ${(shown * 100).toFixed(0)} % of a ` +
                  `core; hidden: ${(hidden * 100).toFixed(1)} %`);
      if (still !== 0) {
        fail(`the animation went on in the hidden page: ${still} pixels changed`);
      }
      if (!(hidden < 0.1 && hidden * 5 < shown)) {
        fail(`the hidden page uses ${(hidden * 100).toFixed(1)} % of a core, against ` +
             `${(shown * 100).toFixed(1)} % shown`);
      }
      await page.send('Page.bringToFront');
      const moved = await moves('the animation once the page shows again', hiddenPicture, crt);
      // Going on, not starting again: the trace drawn before the page hid is still there.
      let lost = 0;
      for (let i = 0; i < moved.length; i += 3) {
        const lit = (rgb) => rgb[i] !== 0 || rgb[i + 1] !== 0 || rgb[i + 2] !== 0xaa;
        const y = Math.floor(i / 3 / pictureWidth);
        const x = (i / 3) % pictureWidth;
        if (x > crt.x + 4 && x < crt.x + crt.width - 4 && y > crt.y + 4 &&
            y < crt.y + crt.height - 4 && lit(hiddenPicture) && !lit(moved)) {
          ++lost;
        }
      }
      if (lost > 50) {
        fail(`once shown, the animation lost ${lost} pixels of its trace: ` +
             `${save('before', hiddenPicture)}, ${save('after', moved)}`);
      }
    } finally {
      await browser.send('Target.closeTarget', { targetId });
    }
  }],
];

browser = await launchChromium();
let status = 0;
try {
  status = await runChecks(checks, () => page?.problems ?? [], 'browser checks for every user');
} finally {
  await browser.close();
  removeSavedCopies();
}
process.exit(status);
