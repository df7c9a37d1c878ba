// What the web page costs, in a headless Chromium: a benchmark that prints figures and
// checks no budget.
//
//   node web_bench.mjs URL STEP_RATE [--smoke]
//
// URL serves the page built with -DOSC_BUILD_BENCH=ON (scripts/web-bench.sh does all of it),
// STEP_RATE is bench/step_rate.cpp built natively. It prints:
// - one animation step at delay 0 in each mode, natively and in the page (the same program on
//   the page's thread, giving the page's event loop its turns as the page's simulator does),
//   and the page's rate as a share of the native one; OSC_BENCH_COMPARE=NAME=PATH sets the
//   benchmark page that another build put at PATH under URL beside it, named NAME;
// - for the page itself, in each state it rests in and while it animates at delay 0: the
//   processor time of the page's main thread (the task time the browser counts for it) and of
//   the page's whole renderer process (its main thread, the simulator's thread and the
//   browser's own threads for the page), each as a share of one core, and the frames the page
//   put on its canvas per second.
// --smoke makes every run short, to show only that it all still works.

import { execFileSync } from 'node:child_process';
import { launchChromium, sleep } from '../tests/web/devtools.mjs';

const [url, stepRate, mode] = process.argv.slice(2);
if (!url || !stepRate) {
  console.error('usage: web_bench.mjs URL STEP_RATE [--smoke]');
  process.exit(2);
}
const smoke = mode === '--smoke';
const steps = smoke ? 2000 : 50000;
const rounds = smoke ? 1 : 5;
const restSeconds = smoke ? 1 : 10;
const patienceMs = 60000;

function parseSteps(text) {
  const figures = {};
  for (const match of text.matchAll(/^step (\S+) ([0-9.]+) ns$/gm)) {
    figures[match[1]] = Number(match[2]);
  }
  if (!figures['x-y'] || !figures.time) {
    throw new Error(`no step figures in: ${text}`);
  }
  return figures;
}

async function pageSteps(browser, path = 'bench/') {
  const page = await browser.newPage();
  let output = '';
  const done = new Promise((resolve, reject) => {
    page.on('Runtime.consoleAPICalled', (e) => {
      const line = e.args.map((a) => a.value).join(' ');
      if (line.startsWith('exit ')) {
        (line === 'exit 0' ? resolve : reject)(new Error(`the page's benchmark: ${line}`));
      } else {
        output += `${line}\n`;
      }
    });
    page.on('Runtime.exceptionThrown', (e) => reject(new Error(e.exceptionDetails.text)));
  });
  await page.navigate(`${url}${path}?args=${steps}+${rounds}`);
  await Promise.race([done, sleep(patienceMs * 5).then(() => {
    throw new Error('the page\'s benchmark did not end');
  })]);
  return parseSteps(output);
}

// The page, with every frame it puts on its canvas counted.
async function openPage(browser) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.framesPut = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        ++window.framesPut;
        return put.apply(this, args);
      };`,
  });
  await page.send('Performance.enable', { timeDomain: 'timeTicks' });
  await page.setViewport(800, 600);
  await page.navigate(url);
  return page;
}

async function rendererCpuSeconds(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

async function mainThreadSeconds(page) {
  const { metrics } = await page.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Waits until the page puts no frame for a second.
async function still(page) {
  const until = Date.now() + patienceMs;
  let last = await page.evaluate('window.framesPut');
  for (;;) {
    await sleep(1000);
    const now = await page.evaluate('window.framesPut');
    if (now === last && now > 0) {
      return;
    }
    if (Date.now() > until) {
      throw new Error('the page does not come to rest');
    }
    last = now;
  }
}

async function measure(browser, page, state) {
  const start = Date.now();
  const main = await mainThreadSeconds(page);
  const renderer = await rendererCpuSeconds(browser);
  const frames = await page.evaluate('window.framesPut');
  await sleep(restSeconds * 1000);
  const seconds = (Date.now() - start) / 1000;
  const mainShare = ((await mainThreadSeconds(page)) - main) / seconds;
  const rendererShare = ((await rendererCpuSeconds(browser)) - renderer) / seconds;
  const framesPerSecond = ((await page.evaluate('window.framesPut')) - frames) / seconds;
  const percent = (share) => `${(share * 100).toFixed(2)}%`;
  console.log(`${state.padEnd(28)} main thread ${percent(mainShare).padStart(7)}, ` +
              `renderer ${percent(rendererShare).padStart(7)}, ` +
              `${framesPerSecond.toFixed(1).padStart(5)} frames a second`);
}

const native = parseSteps(execFileSync(stepRate, [String(steps), String(rounds)],
                                       { encoding: 'utf8' }));
const browser = await launchChromium();
try {
  const inPage = await pageSteps(browser);
  // Another build of the benchmark page under the served folder, to set beside this one.
  const [compareName, comparePath] = (process.env.OSC_BENCH_COMPARE || '').split('=');
  const compared = comparePath ? await pageSteps(browser, comparePath) : null;
  console.log(`One animation step at delay 0 (fastest of ${rounds} runs of ${steps} steps):`);
  for (const name of ['x-y', 'time']) {
    console.log(`  ${name.padEnd(5)} native ${native[name].toFixed(1)} ns, page ` +
                `${inPage[name].toFixed(1)} ns: the page at ` +
                `${(100 * native[name] / inPage[name]).toFixed(0)}% of the native rate`);
    if (compared) {
      console.log(`  ${''.padEnd(5)} ${compareName} ${compared[name].toFixed(1)} ns: at ` +
                  `${(100 * native[name] / compared[name]).toFixed(0)}% of the native rate`);
    }
  }

  console.log(`The page, over ${restSeconds} s in each state (shares of one core):`);
  const page = await openPage(browser);
  await still(page);
  await measure(browser, page, 'mode question');
  await page.type('g\r');
  await still(page);
  await measure(browser, page, 'number prompt');
  await page.typeInBursts('0\r.8\r0\r1\r0\r.8\r90\r2\r0\r1000\r');
  await sleep(1000);
  await measure(browser, page, 'animating at delay 0');
  await page.press('p');
  await still(page);
  await measure(browser, page, 'pause');
  await page.type('xq');
  await still(page);
  await measure(browser, page, 'end message');
  await page.press('x');
  await still(page);
  await measure(browser, page, 'ended');
} finally {
  await browser.close();
}
// Timers of the runs above may still wait.
process.exit(0);
