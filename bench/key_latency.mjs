// How soon a key shows in the web page, and how evenly its frames come while the beam moves,
// in a headless Chromium: a measurement that prints figures and checks no budget.
//
//   node key_latency.mjs URL [KEYS [PAUSES [SECONDS]]]   (default 100 100 5)
//
// URL serves the page (scripts/measure-key-latency.sh does it all). The keys go in through the
// DevTools protocol; the page notes the moment each key-down event reaches it and every frame
// it puts on its canvas, with the time and a hash of the pixels. A key's latency is the time
// from its key-down event to the first frame that shows the picture the key leads to: the
// picture the canvas holds once it has stood still again, or, for a key that ends the pause,
// the first frame that differs from the paused picture. As on the desktop (key_latency.cpp):
// KEYS keys at the first number prompt ("1" and Backspace in turn), the frame intervals while
// an x-y figure animates at delay 0 over SECONDS, both in time and in the browser's frames
// (animation frames counted beside them), and PAUSES times `p` and a key that ends the pause.

import { launchChromium, sleep } from '../tests/web/devtools.mjs';

const [url, keysArg, pausesArg, secondsArg] = process.argv.slice(2);
if (!url) {
  console.error('usage: key_latency.mjs URL [KEYS [PAUSES [SECONDS]]]');
  process.exit(2);
}
const keys = Number(keysArg || 100);
const pauses = Number(pausesArg || 100);
const seconds = Number(secondsArg || 5);
const stillMs = 150;
const patienceMs = 10000;

// Runs in the page before its own script: the notes the measurement reads.
const notes = `
  window.keyDowns = [];
  window.framesPut = [];
  window.hashFrames = true;
  window.browserFrames = 0;
  window.countBrowserFrames = (on) => {
    window.counting = on;
    const count = () => {
      if (window.counting) {
        ++window.browserFrames;
        requestAnimationFrame(count);
      }
    };
    if (on) {
      requestAnimationFrame(count);
    }
  };
  addEventListener('keydown', () => window.keyDowns.push(performance.now()), true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    const at = performance.now();
    let hash = 0;
    if (window.hashFrames) {
      const words = new Uint32Array(image.data.buffer);
      hash = 2166136261;
      for (let i = 0; i < words.length; ++i) {
        hash = Math.imul(hash ^ words[i], 16777619);
      }
      hash >>>= 0;
    }
    window.framesPut.push({ at, hash, browserFrame: window.browserFrames });
    return put.call(this, image, ...rest);
  };`;

async function take(page) {
  return page.evaluate(`(() => {
    const taken = { keyDowns: window.keyDowns, frames: window.framesPut };
    window.keyDowns = [];
    window.framesPut = [];
    return taken;
  })()`);
}

// The frames put since the last take, once none has come for `stillMs`.
async function framesUntilStill(page) {
  const until = Date.now() + patienceMs;
  let count = -1;
  for (;;) {
    await sleep(stillMs);
    const now = await page.evaluate('window.framesPut.length');
    if (now === count && now > 0) {
      return take(page);
    }
    if (Date.now() > until) {
      throw new Error('the picture did not stand still after a key');
    }
    count = now;
  }
}

// The time from the key to the first frame that shows the picture it led to.
function latency({ keyDowns, frames }, isShown) {
  if (keyDowns.length !== 1 || frames.length === 0) {
    throw new Error(`${keyDowns.length} key-down events and ${frames.length} frames after a key`);
  }
  const shown = frames.find(isShown);
  if (!shown) {
    throw new Error('no frame showed what the key led to');
  }
  return shown.at - keyDowns[0];
}

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(fraction * (sorted.length - 1))];
}

function printLatencies(what, values) {
  console.log(`${what.padEnd(34)} ${String(values.length).padStart(3)} keys: median ` +
              `${percentile(values, 0.5).toFixed(1).padStart(5)} ms, 99th percentile ` +
              `${percentile(values, 0.99).toFixed(1).padStart(5)} ms, largest ` +
              `${Math.max(...values).toFixed(1).padStart(5)} ms`);
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: notes });
  await page.setViewport(800, 600);
  await page.navigate(url);
  await page.waitUntilStill(500, patienceMs);
  await page.type('g\r');
  await page.waitUntilStill(stillMs, patienceMs);
  await take(page);

  const atPrompt = [];
  let inBetween = 0;
  let before = null;
  for (let i = 0; i < keys; ++i) {
    await page.press(i % 2 === 0 ? '1' : 'Backspace');
    const taken = await framesUntilStill(page);
    const after = taken.frames[taken.frames.length - 1].hash;
    atPrompt.push(latency(taken, (f) => f.hash === after));
    if (before !== null) {
      inBetween += taken.frames.filter((f) => f.hash !== before && f.hash !== after).length;
    }
    before = after;
  }

  await page.typeInBursts('0\r1\r0\r1\r0\r1\r90\r1\r0\r1000\r');
  await sleep(1000);
  await page.evaluate('window.hashFrames = false; window.countBrowserFrames(true)');
  await take(page);
  await sleep(seconds * 1000);
  const { frames: animated } = await take(page);
  await page.evaluate('window.hashFrames = true; window.countBrowserFrames(false)');
  const intervals = [];
  const browserFrames = new Map();
  for (let i = 1; i < animated.length; ++i) {
    intervals.push(animated[i].at - animated[i - 1].at);
    const apart = animated[i].browserFrame - animated[i - 1].browserFrame;
    browserFrames.set(apart, (browserFrames.get(apart) || 0) + 1);
  }

  const pausing = [];
  const ending = [];
  for (let i = 0; i < pauses; ++i) {
    await sleep(100 + Math.floor(Math.random() * 200));
    await take(page);
    await page.press('p');
    const taken = await framesUntilStill(page);
    const paused = taken.frames[taken.frames.length - 1].hash;
    pausing.push(latency(taken, (f) => f.hash === paused));
    await page.press('a');
    const until = Date.now() + patienceMs;
    let going;
    do {
      await sleep(20);
      going = await page.evaluate('({ keyDowns: window.keyDowns, frames: window.framesPut })');
      if (Date.now() > until) {
        throw new Error('the key that ends the pause brought no frame');
      }
    } while (going.keyDowns.length === 0 || !going.frames.some((f) => f.hash !== paused));
    ending.push(latency(going, (f) => f.hash !== paused));
  }

  console.log('Key to picture, from the key-down event to the frame put on the canvas:');
  printLatencies('a key at a number prompt', atPrompt);
  console.log(`${''.padEnd(34)} ${String(inBetween).padStart(3)} frames in between`);
  if (pauses > 0) {
    printLatencies('p while the beam moves', pausing);
    printLatencies('a key that ends the pause', ending);
  }
  if (intervals.length === 0) {
    throw new Error('no frames while animating');
  }
  const span = animated[animated.length - 1].at - animated[0].at;
  console.log(`Frames while animating at delay 0: ${animated.length} in ` +
              `${(span / 1000).toFixed(1)} s, ${(intervals.length * 1000 / span).toFixed(1)} a ` +
              `second; intervals: median ${percentile(intervals, 0.5).toFixed(1)} ms, 1st ` +
              `percentile ${percentile(intervals, 0.01).toFixed(1)} ms, 99th percentile ` +
              `${percentile(intervals, 0.99).toFixed(1)} ms, shortest ` +
              `${Math.min(...intervals).toFixed(1)} ms, longest ` +
              `${Math.max(...intervals).toFixed(1)} ms`);
  const apart = [...browserFrames.entries()].sort((a, b) => a[0] - b[0])
    .map(([frames, count]) => `${count} after ${frames}`).join(', ');
  console.log(`  in the browser's frames (${(browserFramesPerSecond(animated, span))}): ${apart}`);
} finally {
  await browser.close();
}
process.exit(0);

function browserFramesPerSecond(frames, span) {
  const counted = frames[frames.length - 1].browserFrame - frames[0].browserFrame;
  return `${(counted * 1000 / span).toFixed(1)} a second`;
}
