// What the page says where the program cannot run, and while it loads, in headless Chromium:
// a browser without WebAssembly, the program's script or the page's own blocked, a slow
// network. Each check on a
// fresh page of its own, the page served plainly.
//
//   node message_tests.mjs PAGE_DIR

import { resolve } from 'node:path';
import { launchChromium, sleep, withinLimit } from './devtools.mjs';
import { serve } from './serve.mjs';

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: message_tests.mjs PAGE_DIR');
  process.exit(2);
}

const patienceMs = 30000;

class CheckFailed extends Error {}

function fail(message) {
  throw new CheckFailed(message);
}

// What the page's lines say now: '' for one that is hidden or not yet there, as in a page
// that the browser has only partly received.
function lines(page) {
  return page.evaluate(`(() => {
    const text = (id) => {
      const line = document.getElementById(id);
      return !line || line.hidden ? '' : line.textContent;
    };
    const picture = document.getElementById('picture');
    const unstarted = document.getElementById('unstarted');
    return { loading: text('loading'), problem: text('problem'),
             unstarted: unstarted && unstarted.getClientRects().length > 0 ? unstarted.textContent : '',
             picture: picture ? getComputedStyle(picture).visibility : 'not there' };
  })()`);
}

// Waits until what the page says is `wanted`. A page that is still loading may replace its
// document between two looks, which ends a look with an error: the next look tells.
async function says(page, what, wanted) {
  const until = Date.now() + patienceMs;
  let now;
  for (;;) {
    try {
      now = await lines(page);
      if (wanted(now)) {
        return now;
      }
    } catch (error) {
      now = error.message;
    }
    if (Date.now() > until) {
      fail(`${what}: the page says ${JSON.stringify(now)}`);
    }
    await sleep(50);
  }
}

const checks = [
  ['without WebAssembly the page says that this browser cannot run the program', async (page, url) => {
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.WebAssembly;' });
    await page.navigate(url);
    await says(page, 'without WebAssembly', (l) => l.problem.includes('ne podržava WebAssembly') &&
                                                     !l.loading);
  }],

  ['a script the browser blocks: the page says which file and what to do', async (page, url) => {
    await page.send('Network.enable');
    await page.send('Network.setBlockedURLs', { urls: ['*oscilloscope.js'] });
    await page.navigate(url);
    await says(page, 'with the script blocked', (l) => l.problem.includes('oscilloscope.js') &&
                                                         l.problem.includes('oscilloscope.html') &&
                                                         !l.loading);
  }],

  ['the page\'s own script blocked: the page says in words that its script never ran', async (page, url) => {
    await page.send('Network.enable');
    await page.send('Network.setBlockedURLs', { urls: ['*index.js'] });
    await page.navigate(url);
    await says(page, 'with the page\'s script blocked',
               (l) => l.unstarted.includes('nije pokrenuo skriptu ove stranice') &&
                      l.unstarted.includes('index.js') && !l.loading && !l.problem);
  }],

  ['over a slow network the page says that the program loads, until its picture shows', async (page, url) => {
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: 400, downloadThroughput: 100000, uploadThroughput: 100000,
    });
    const loaded = new Promise((done) => {
      const stop = page.on('Page.loadEventFired', () => {
        stop();
        done();
      });
    });
    await page.send('Page.navigate', { url });
    await says(page, 'while the program loads', (l) => l.loading === 'Program se učitava…' &&
                                                         l.picture === 'hidden' && !l.problem);
    await withinLimit(loaded, 'the load over a slow network');
    await says(page, 'once the program runs', (l) => !l.loading && !l.problem &&
                                                       l.picture === 'visible');
  }],
];

const server = await serve(resolve(pageDir), { isolated: false });
const browser = await launchChromium();
let status = 0;
let passed = 0;
try {
  for (const [name, check] of checks) {
    const page = await browser.newPage();
    try {
      await check(page, server.url);
      ++passed;
      console.log(`ok      ${name}`);
    } catch (error) {
      console.log(`FAILED  ${name}\n        ${error instanceof CheckFailed ? error.message : error.stack}`);
      status = 1;
    }
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(`${passed} of ${checks.length} message checks passed`);
process.exit(passed === 0 ? 1 : status);
