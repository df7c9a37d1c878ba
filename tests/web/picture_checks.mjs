// What the page's checks share: the keys of their dialogues, the picture's regions, the
// headless core's pictures to compare the canvas with, and the waits for the canvas to show
// one, to move and to stand still. Every picture is RGB rows of the 640x380 picture.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { encodePng, pictureHeight, pictureWidth, sleep } from './devtools.mjs';

// Far longer than anything here takes: a bound on a hang, not on speed.
export const patienceMs = 30000;

// The x-y entry of the end-to-end tests, a Lissajous figure at delay 0.
export const xyEntry = 'g\r0\r.8\r0\r1\r0\r.8\r90\r2\r0\r100\r';
// The second entry, after g.
export const secondEntry = '0\r.5\r0\r1\r0\r.5\r0\r1\r0\r100\r';

// Regions of the picture: the CRT area where the beam draws, the panel below it (jacks, mode
// switch, parameter box) and the bottom text row.
export const whole = { x: 0, y: 0, width: pictureWidth, height: pictureHeight };
export const crt = { x: 25, y: 15, width: 311, height: 231 };
export const panel = { x: 0, y: 252, width: 380, height: 112 };
export const bottomRow = { x: 0, y: 364, width: pictureWidth, height: 14 };

export const ended = 'Program je završen.';
export const restart = 'Pokreni ponovo';

// A check's failure, told without a stack: the message says what the page did.
export class CheckFailed extends Error {}

export function fail(message) {
  throw new CheckFailed(message);
}

// Pixels of `region` that differ between two pictures of width `width`, and the first one.
export function differences(a, b, region, width = pictureWidth) {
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

// The checks' pictures. `referenceTool` is tests/web/reference_picture built natively,
// `artefacts` the folder for the pictures of a failure, and `canvasPixels()` reads the page's
// canvas now as { rgb, opaque }, before the first frame an empty picture that is not opaque.
export function pictureChecks({ referenceTool, artefacts, canvasPixels }) {
  mkdirSync(artefacts, { recursive: true });
  const references = new Map();
  let saved = 0;

  const checks = {
    // Put before the names of the pictures saved from now on.
    prefix: '',

    // The headless core after `items`, made once: its picture, how it stopped, the window's
    // title and the text of its 27 rows. An item is keys, '+N' to let N polls pass before the
    // next key, or '=N' to stop N polls after the last one (see reference_picture.cpp).
    reference(...items) {
      const key = JSON.stringify(items);
      if (!references.has(key)) {
        const file = join(artefacts, 'reference.rgb');
        const lines = execFileSync(referenceTool, [file, ...items], { encoding: 'utf8' })
          .split('\n');
        references.set(key, {
          rgb: readFileSync(file), outcome: lines[0], title: lines[1], rows: lines.slice(2, 29),
        });
      }
      return references.get(key);
    },

    save(name, rgb, width = pictureWidth, height = pictureHeight) {
      const file = join(artefacts, `${++saved}-${checks.prefix}${name}.png`);
      writeFileSync(file, encodePng(rgb, width, height));
      return file;
    },

    // The canvas now, which must be opaque.
    async canvas() {
      const { rgb, opaque } = await canvasPixels();
      if (!opaque) {
        fail('the canvas has pixels that are not opaque');
      }
      return rgb;
    },

    // Waits until the canvas shows `wanted` in `region`.
    async shows(what, wanted, region = whole) {
      const until = Date.now() + patienceMs;
      for (;;) {
        const { rgb, opaque } = await canvasPixels();
        const diff = differences(rgb, wanted, region);
        if (opaque && diff.count === 0) {
          return rgb;
        }
        if (Date.now() > until) {
          fail(`${what}: ${opaque ? '' : 'the canvas is not opaque, and '}${diff.count} pixels ` +
               `differ from the headless core's, the first at ${diff.first}; the page: ` +
               `${checks.save('page', rgb)}, the core: ${checks.save('core', wanted)}`);
        }
        await sleep(100);
      }
    },

    // Waits until the canvas changes in `region` from `before`.
    async moves(what, before, region) {
      const until = Date.now() + patienceMs;
      for (;;) {
        const rgb = await checks.canvas();
        if (differences(rgb, before, region).count > 0) {
          return rgb;
        }
        if (Date.now() > until) {
          fail(`${what}: the picture stands still: ${checks.save('still', rgb)}`);
        }
        await sleep(100);
      }
    },

    // Waits until the canvas stays the same for `stillMs`.
    async settles(what, stillMs) {
      const until = Date.now() + patienceMs;
      let last = await checks.canvas();
      for (;;) {
        await sleep(stillMs);
        const rgb = await checks.canvas();
        if (differences(rgb, last, whole).count === 0) {
          return rgb;
        }
        if (Date.now() > until) {
          fail(`${what}: the picture keeps changing: ${checks.save('changing', rgb)}`);
        }
        last = rgb;
      }
    },
  };
  return checks;
}

// Runs `checks`, pairs of a name and a check, in order until one fails; a check after which
// `problems()` holds what the page reported fails too. Prints a line a check and how many of
// them passed (`what` names them), and returns the process's status: 1 when a check failed or
// none passed.
export async function runChecks(checks, problems, what) {
  let passed = 0;
  let status = 0;
  for (const [name, check] of checks) {
    try {
      await check();
      const reported = problems();
      if (reported.length) {
        fail(`the page reported: ${reported.join('\n')}`);
      }
      ++passed;
      console.log(`ok      ${name}`);
    } catch (error) {
      console.log(`FAILED  ${name}\n        ${error instanceof CheckFailed ? error.message : error.stack}`);
      status = 1;
      break;
    }
  }
  console.log(`${passed} of ${checks.length} ${what} passed`);
  return passed === 0 ? 1 : status;
}
