// Saves a picture of the web page in headless Chromium, as the README shows it: a Lissajous
// figure, paused, in a page somewhat larger than the picture.
//
//   node screenshot.mjs URL OUT.png

import { writeFileSync } from 'node:fs';
import { launchChromium, sleep } from './devtools.mjs';

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: screenshot.mjs URL OUT.png');
  process.exit(2);
}
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport(760, 460);
  await page.navigate(url);
  await sleep(2000);
  await page.typeInBursts('g\r0\r.9\r90\r3\r0\r.9\r0\r2\r0\r300\r');
  // Long enough for the beam to have drawn the whole figure many times over.
  await sleep(3000);
  await page.press('p');
  await sleep(1000);
  writeFileSync(out, await page.screenshot());
} finally {
  await browser.close();
}
process.exit(0);
