// The web page in Chromium, where what a page may be asked is the widest: real key events, the
// canvas's real pixels, real viewports at any device-pixel ratio, full screen, a flood of keys.
// Each picture is compared with the one the headless core draws after the same keys, so a page
// that shows anything but the program's own pixels fails. What every engine is checked for
// (the dialogue, the keys the page takes, the end and starting again) is in engine_tests.mjs.
//
//   node page_tests.mjs URL REFERENCE_PICTURE ARTEFACTS
//
// URL serves the page, REFERENCE_PICTURE is tests/web/reference_picture built natively, and
// pictures of a failure go to the folder ARTEFACTS. The checks run in order on one page, each
// going on from where the last one left it; the first failure ends the run with status 1.

import {
  canvasRgb, decodePng, launchChromium, pictureHeight, pictureWidth, readCanvasScript, sleep,
} from './devtools.mjs';
import {
  differences, fail, panel, patienceMs, pictureChecks, runChecks, whole,
} from './picture_checks.mjs';

const [url, referenceTool, artefacts] = process.argv.slice(2);
if (!url || !referenceTool || !artefacts) {
  console.error('usage: page_tests.mjs URL REFERENCE_PICTURE ARTEFACTS');
  process.exit(2);
}

let page;
let browser;
const pictures = pictureChecks({
  referenceTool, artefacts, canvasPixels: () => page.canvasPixels(),
});
const { reference, save, shows, settles } = pictures;

// From now on the page's downloads are caught as they are made: the file a download link
// points to, its name and its type.
async function catchDownloads() {
  await page.evaluate(`(() => {
    window.caught = [];
    if (!window.catching) {
      window.catching = true;
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function() {
        if (this.download && this.href.startsWith('blob:')) {
          const name = this.download;
          fetch(this.href).then((r) => r.blob()).then((blob) => new Promise((resolve) => {
            const reader = new FileReader();
            reader.onload = () => resolve({ name, type: blob.type,
                                            base64: reader.result.split(',')[1] });
            reader.readAsDataURL(blob);
          })).then((file) => window.caught.push(file));
          return;
        }
        return click.call(this);
      };
    }
    return true;
  })()`);
}

async function downloads(count) {
  const until = Date.now() + patienceMs;
  for (;;) {
    const caught = await page.evaluate('window.caught');
    if (caught.length >= count) {
      return caught;
    }
    if (Date.now() > until) {
      fail(`${caught.length} downloads of ${count}`);
    }
    await sleep(100);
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
    // The picture's tools stand in the black beside it, off the picture.
    const tools = await page.evaluate(`(() => {
      const r = document.getElementById('tools').getBoundingClientRect();
      return { left: Math.floor(r.left), top: Math.floor(r.top), right: Math.ceil(r.right),
               bottom: Math.ceil(r.bottom) };
    })()`);
    if (tools.left < 820 || tools.right > 1000 || tools.top < 0 || tools.bottom > 600 ||
        tools.bottom <= tools.top) {
      fail(`the tools are at ${JSON.stringify(tools)}, not beside the picture`);
    }
    const onTools = (x, y) => x >= tools.left && x < tools.right && y >= tools.top &&
                              y < tools.bottom;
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
        } else if (!onTools(x, y) && (shot.rgb[i] || shot.rgb[i + 1] || shot.rgb[i + 2])) {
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
      // At a whole ratio each picture pixel is a sharp block of display pixels.
      { viewport: [1000, 600, 2], rect: [180, 110, 640, 380], rendering: 'pixelated' },
      { viewport: [1000, 600, 3], rect: [180, 110, 640, 380], rendering: 'pixelated' },
      // 1500x900 display pixels: 1500x890 of them, 5 rows down.
      { viewport: [1000, 600, 1.5], rect: [0, 10 / 3, 1000, 890 / 1.5], rendering: 'auto' },
      { viewport: [320, 190, 2], rect: [0, 0, 320, 190], rendering: 'pixelated' },
    ];
    for (const c of cases) {
      await page.setViewport(...c.viewport);
      // A ratio that changes alone changes nothing drawn, and a headless browser then makes no
      // frame, in which the page would hear of it; a screenshot asks for one.
      await page.screenshot();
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
      // The picture's tools never lie over it: beside it, or out of sight where the page
      // leaves them no room.
      const tools = await page.evaluate(`(() => {
        const bar = document.getElementById('tools');
        const r = bar.getBoundingClientRect();
        return { seen: !bar.hidden && getComputedStyle(bar).visibility === 'visible',
                 left: r.left, bottom: r.bottom };
      })()`);
      if (tools.seen && tools.left < c.rect[0] + c.rect[2] && tools.bottom > c.rect[1]) {
        fail(`at ${c.viewport.join('x')} (ratio last) the tools lie over the picture: ` +
             `${JSON.stringify(tools)}`);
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

  ['the save control downloads a PNG equal to the canvas', async () => {
    await catchDownloads();
    await page.evaluate(`document.querySelector('#tools [data-tool="save"]').click()`);
    const [file] = await downloads(1);
    if (!/^osciloskop-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(file.name) || file.type !== 'image/png') {
      fail(`the download is ${JSON.stringify({ name: file.name, type: file.type })}`);
    }
    const png = decodePng(Buffer.from(file.base64, 'base64'));
    const canvas = await pictures.canvas();
    const diff = differences(png.rgb, canvas, whole);
    if (png.width !== pictureWidth || png.height !== pictureHeight || diff.count) {
      fail(`the PNG (${png.width}x${png.height}) differs from the canvas in ${diff.count} pixels`);
    }
  }],

  ['the copied address of a typed figure, opened in a new page, reaches the same figure', async () => {
    await page.navigate(url);
    await shows('the first screen', reference('').rgb);
    const share = '#tools [data-tool="share"]';
    if (!(await page.evaluate(`document.querySelector('${share}').disabled`))) {
      fail('there is an address to copy before anything was typed');
    }
    const typed = 'g\r0\r.5\r45\r3\r0\r.5\r0\r2\r0\r60\r';
    await page.typeInBursts(typed);
    const figure = reference(typed, '=20').rgb;
    await shows('the parameter display', figure, panel);
    await page.evaluate(`document.querySelector('${share}').click()`);
    let address = '';
    const until = Date.now() + patienceMs;
    while (!address && Date.now() < until) {
      await sleep(50);
      address = await page.evaluate(`document.querySelector('#remark input')?.value ?? ''`);
    }
    if (!address.endsWith('#odgovori=g,0,.5,45,3,0,.5,0,2,0,60')) {
      fail(`the address copied is ${JSON.stringify(address)}`);
    }
    const other = await browser.newPage();
    try {
      await other.setViewport(800, 600);
      await other.navigate(address);
      const untilShown = Date.now() + patienceMs;
      for (;;) {
        const { rgb } = canvasRgb(await other.evaluate(readCanvasScript));
        if (differences(rgb, figure, panel).count === 0) {
          break;
        }
        if (Date.now() > untilShown) {
          fail(`the new page does not show the figure: ${save('new-page', rgb)}`);
        }
        await sleep(100);
      }
    } finally {
      // Nothing more runs there, and the first page is in front again.
      await other.navigate('about:blank');
      await page.send('Page.bringToFront');
    }
  }],

  ['the record control records the moving beam as a video and stops at the second press', async () => {
    await catchDownloads();
    await page.evaluate(`document.querySelector('#tools [data-tool="record"]').click()`);
    await sleep(1500);
    const pressed = await page.evaluate(
        `document.querySelector('#tools [data-tool="record"]').getAttribute('aria-pressed')`);
    await page.evaluate(`document.querySelector('#tools [data-tool="record"]').click()`);
    const [file] = await downloads(1);
    const bytes = Buffer.from(file.base64, 'base64');
    // Every WebM file begins with the EBML header's identifier.
    if (pressed !== 'true' || !/^video\/webm/.test(file.type) || !/\.webm$/.test(file.name) ||
        bytes.length < 100 || bytes.readUInt32BE(0) !== 0x1A45DFA3) {
      fail(`the recording: ${JSON.stringify({ pressed, name: file.name, type: file.type, size: bytes.length })}`);
    }
    // The checks after this one begin at the first screen.
    await page.navigate('about:blank');
    await page.navigate(url);
    await loadFirstScreen('the first screen again');
  }],

  ['a flood of 2000 keys at a prompt leaves the page responsive, and Backspace restores it', async () => {
    const question = reference('').rgb;
    await startKeyLog();
    const printable = [];
    for (let c = 32; c < 127; ++c) {
      printable.push(String.fromCharCode(c));
    }
    const specials = ['Backspace', 'Escape', 'ArrowUp', 'ArrowDown'];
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

];

browser = await launchChromium();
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
  status = await runChecks(checks, () => problems, 'browser checks');
} finally {
  await browser.close();
}
process.exit(status);
